#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QMdiArea;

namespace ovra {

class CChildFrame;
class TextEditDocument;
class TextEditPlot;
class TextEditView;

// A place in the template's list of open documents: true while a document
// is left to read. Made by GetFirstDocPosition, moved on by GetNextDoc.
struct DocumentPosition {
    std::size_t index = 0;
    bool valid = false;
    explicit operator bool() const { return valid; }
};

// The editor's multiple-document template: every open NC program is a
// TextEditDocument in a CChildFrame (with its TextEditView) inside the main
// frame's MDI area, listed in the order the programs were opened.
//
// UI thread only. Frames may close (and delete themselves) at any time; the
// list forgets them as they go.
class EditorDocumentTemplate {
public:
    // Fields, split at "\n": window title, document name, new-file name,
    // filter name, filter extension, file type id, file type name.
    static constexpr std::string_view kDocString =
        "\nOvraDNC LT\nOvraDNC LT\n\n\nOvraDNC LT.Document\nOvraDNC LT Document";
    // The document name, the title of a document without a file.
    static std::string_view DocumentName();

    EditorDocumentTemplate() = default;
    ~EditorDocumentTemplate();
    EditorDocumentTemplate(const EditorDocumentTemplate&) = delete;
    EditorDocumentTemplate& operator=(const EditorDocumentTemplate&) = delete;

    // Where the frames go: the main frame's MDI area, known once the frame
    // exists. Until then nothing can be opened.
    void SetMdiArea(QMdiArea* area) { area_ = area; }

    // Opens the file in a new child frame, or, when it is open already (the
    // same file under any name), activates that document's frame. Null when
    // there is no MDI area or the file cannot be read; a file that cannot be
    // read is reported in a message box.
    TextEditDocument* OpenDocumentFile(const std::filesystem::path& path);

    // A new empty document without a file (File New) in a new child frame,
    // named "OvraDNC LT1", "OvraDNC LT2", ...; null without an MDI area.
    TextEditDocument* NewDocument();
    DocumentPosition GetFirstDocPosition() const;
    // The document at `position`, which then moves to the next one.
    TextEditDocument* GetNextDoc(DocumentPosition& position) const;
    std::size_t CountDocuments() const { return frames_.size(); }

    CChildFrame* FrameOf(const TextEditDocument& document) const;
    // The document's edit view, or null when it is not open here.
    TextEditView* GetEditView(const TextEditDocument& document) const;
    // The document's backplot pane, or null when it is not open here.
    TextEditPlot* GetPlotView(const TextEditDocument& document) const;

    // Moves every edit view's top line by `lines` (a signed 16-bit count),
    // the caller's view included.
    void ScrollAllEditorViews(int lines) const;
    // Sends message 30010 with `top_line` to every edit view but `sender`;
    // each has scrolled when this returns.
    void BroadcastVScroll(const TextEditView* sender, int top_line) const;

    // Runs whenever a child frame is closed by the user (ending compare mode).
    void SetFrameCloseHook(std::function<void()> hook) { frame_close_hook_ = std::move(hook); }

private:
    CChildFrame* FindOpenFile(const std::filesystem::path& path, const std::filesystem::path& canonical) const;
    CChildFrame& AddFrame(std::unique_ptr<TextEditDocument> document, std::filesystem::path path);
    void PlaceNewFrame(CChildFrame& frame, std::size_t index) const;
    void Forget(CChildFrame* frame);

    QMdiArea* area_ = nullptr;
    std::vector<CChildFrame*> frames_;  // in opening order; each frame removes itself as it goes
    std::function<void()> frame_close_hook_;
    int untitled_count_ = 0;  // untitled documents made so far
};

}  // namespace ovra
