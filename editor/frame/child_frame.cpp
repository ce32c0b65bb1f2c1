#include "editor/frame/child_frame.h"

#include "editor/frame/document_commands.h"
#include "editor/frame/editor_document_template.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/qt_text.h"

#include <QCloseEvent>
#include <QStyle>

namespace ovra {

CChildFrame::CChildFrame(std::unique_ptr<TextEditDocument> document, std::filesystem::path path, QWidget* parent)
    : QMdiSubWindow(parent), document_(std::move(document)), path_(std::move(path)),
      view_(new TextEditView(*document_, this))
{
    setObjectName(QStringLiteral("ChildFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    OnUpdateFrameTitle();
}

CChildFrame::~CChildFrame()
{
    if (destroy_hook_)
        destroy_hook_(this);
    // The view observes the document: it goes first.
    delete view_;
    view_ = nullptr;
}

void CChildFrame::OnUpdateFrameTitle()
{
    setWindowTitle(path_.empty() ? QString::fromUtf8(EditorDocumentTemplate::DocumentName().data(),
                                                     static_cast<qsizetype>(EditorDocumentTemplate::DocumentName().size()))
                                 : PathToQString(path_));
}

void CChildFrame::SetPathName(std::filesystem::path path)
{
    path_ = std::move(path);
    OnUpdateFrameTitle();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (close_hook_)
        close_hook_();
    if (!SaveModified(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace ovra
