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
    // The file the document was opened from.
    const std::filesystem::path& PathName() const { return path_; }

    // Runs when the user closes the frame, before it goes (COVRADNCApp::EndCompare).
    void SetCloseHook(std::function<void()> hook) { close_hook_ = std::move(hook); }
    // Runs at the start of the destructor, while the document still exists:
    // the document template forgets the frame there.
    void SetDestroyHook(std::function<void(CChildFrame*)> hook) { destroy_hook_ = std::move(hook); }

    // The caption: the document's full path, or its title without a path.
    void OnUpdateFrameTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<TextEditDocument> document_;
    std::filesystem::path path_;
    TextEditView* view_;  // child widget; destroyed before the document
    std::function<void()> close_hook_;
    std::function<void(CChildFrame*)> destroy_hook_;
};

}  // namespace ovra
