#pragma once

#include "editor/host/editor_host.h"
#include "nc/text_position.h"

#include <cstdint>

namespace ovra {

class COVRADNCApp;
class TextEditDocument;
class TextEditPlot;
struct BackplotColors;
struct EditorColors;
struct LogFont;

// The application as the editor's host: what the views ask of it go to the
// document template (scrolling every view) and to the main frame (the active
// document). The application makes one and installs it while it lives.
class AppEditorHost final : public EditorHost {
public:
    explicit AppEditorHost(COVRADNCApp& app) : app_(app) {}

    void ScrollAllEditorViews(int lines) override;
    void BroadcastVScroll(TextEditView* sender, int top_line) override;
    // Shows the caret, counted from 0, as "Ln {line}, Col {column}" counted
    // from 1 in the main frame's caret pane (nothing without a frame).
    void ShowCaretPosition(std::size_t line, std::size_t column) override;
    TextEditDocument* GetActiveEditorDocument() override;
    // The main frame's compare mode; nothing to end until it has one.
    void EndCompare() override;
    TextEditDocument* OpenEditorDocument(const std::filesystem::path& path, int line) override;

private:
    COVRADNCApp& app_;
};

// Programs the editor refuses: a last name ending ".EXE", ".COM" or ".DLL" in
// any case. A name of "." or ".." has no extension.
bool IsNonEditableProgramFile(const std::filesystem::path& path);
inline constexpr const char* kNonEditableProgramMessage = ".EXE, .COM, and .DLL files cannot be edited";

// Where a document opened at `line` (0 = the first) puts its caret: the
// start of that line, held to the text; a line at or past the last one,
// when the last line is empty or the line is past it, gives the end of the
// text, so a caret is never put on a line that does not exist.
TextPosition OpenCaretPosition(const TextEditDocument& document, std::int64_t line);

// The station's editor settings into the document's edit view: colours, the
// editor and printer fonts, the view options and the print block; then the
// view measures again and repaints.
void ApplySettingsToDocument(COVRADNCApp& app, TextEditDocument& document);
// The colours and the block-skip setting into one document's plot; a plot
// that shows a path is repainted, rebuilt and shown in full.
void ApplySettingsToPlot(TextEditPlot& plot, const BackplotColors& colors, bool block_skip);
// The colours, or both fonts, into every open edit view, each repainted.
void ApplyEditorColors(COVRADNCApp& app, const EditorColors& colors);
void ApplyEditorFonts(COVRADNCApp& app, const LogFont& editor_font, const LogFont& printer_font);

// Asks about every open document whose file another program changed since it
// was opened or saved: Yes reloads it, No records the file's new state so the
// same change is not asked about again. True when anything was asked. A call
// made while its own questions are open (their boxes activate the program
// again) does nothing.
bool CheckChangedDocuments(COVRADNCApp& app);

// Puts every open editor view in insert or overwrite mode (the Insert key).
void SetOverwriteInAllViews(COVRADNCApp& app, bool overwrite);

// The block-skip setting into every open plot, each that shows a path
// rebuilt and shown in full.
void ApplyBlockSkipToPlots(COVRADNCApp& app, bool block_skip);

}  // namespace ovra
