#pragma once

#include <QMdiSubWindow>

#include <filesystem>
#include <functional>
#include <memory>

namespace ovra {

class TextEditDocument;
class TextEditView;

// The editor's MDI child frame: one open NC program with its edit view. The
// frame owns the document; closing the frame deletes both.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    // `document` has been read from `path` (absolute).
    CChildFrame(std::unique_ptr<TextEditDocument> document, std::filesystem::path path, QWidget* parent = nullptr);
    ~CChildFrame() override;

    TextEditDocument& GetDocument() const { return *document_; }
    TextEditView* GetEditView() const { return view_; }
    // The document's file: where it was opened from or last saved as.
    const std::filesystem::path& PathName() const { return path_; }
    // After a Save As: the frame shows the new file.
    void SetPathName(std::filesystem::path path);

    // Runs when the user closes the frame, before it goes (COVRADNCApp::EndCompare).
    void SetCloseHook(std::function<void()> hook) { close_hook_ = std::move(hook); }
    // Runs at the start of the destructor, while the document still exists:
    // the document template forgets the frame there.
    void SetDestroyHook(std::function<void(CChildFrame*)> hook) { destroy_hook_ = std::move(hook); }

    // The caption: the document's full path, or its title without a path.
    void OnUpdateFrameTitle();

protected:
    // Ends compare mode, then asks about a modified document (Save, Discard,
    // Cancel); Cancel and a failed save keep the frame open.
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<TextEditDocument> document_;
    std::filesystem::path path_;
    TextEditView* view_;  // child widget; destroyed before the document
    std::function<void()> close_hook_;
    std::function<void(CChildFrame*)> destroy_hook_;
};

}  // namespace ovra
