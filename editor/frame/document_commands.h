#pragma once

#include <filesystem>

namespace ovra {

class CChildFrame;

// The framework's File commands as they act on the active editor frame. The
// main frame routes its commands here with the active CChildFrame:
//   57602 "&Close"    CloseDocument
//   57603 "&Save"     SaveDocument
//   57604 "Save &As"  SaveDocumentAs
inline constexpr int kIdFileClose = 57602;
inline constexpr int kIdFileSave = 57603;
inline constexpr int kIdFileSaveAs = 57604;

// Saves to the document's file (Save As for a document without one). A
// failure shows the document's message and leaves the modified flag set.
// True when saved.
bool SaveDocument(CChildFrame& frame);
// Asks for a file name and saves there; the frame then shows that file.
// False when cancelled or failed.
bool SaveDocumentAs(CChildFrame& frame);
// Saves to `path` and, when it worked, makes it the frame's file.
bool SaveDocumentTo(CChildFrame& frame, const std::filesystem::path& path);
// The question before a modified document goes: "Save changes to <name>?"
// Yes saves (a failed save keeps it), No discards, Cancel keeps it. True
// when the document may close.
bool SaveModified(CChildFrame& frame);
// Closes the frame, asking first about a modified document; true when it
// closed.
bool CloseDocument(CChildFrame& frame);

}  // namespace ovra
