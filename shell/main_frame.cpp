#include "shell/main_frame.h"

#include "platform/ui/qt_text.h"
#include "platform/ui/window_message.h"
#include "shell/application_title.h"
#include "shell/frame_messages.h"
#include "shell/frame_tick/command_file.h"
#include "shell/startup/pending_open_set.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

namespace ovra {

namespace {

bool HasLocalFiles(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), mdi_area_(new QMdiArea(this)), messages_(new WindowMessageMap(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setCentralWidget(mdi_area_);
    resize(1024, 768);
    messages_->On(kMsgClose, this, &CMainFrame::OnMsgClose);
    messages_->On(kMsgOpenDroppedFiles, this, &CMainFrame::OnMsgOpenDroppedFiles);
}

void CMainFrame::SetPendingOpenSet(PendingOpenSet* pending, std::filesystem::path drop_in_file)
{
    pending_open_ = pending;
    drop_in_file_ = std::move(drop_in_file);
}

void CMainFrame::OnMsgClose(std::uintptr_t, std::intptr_t)
{
    close();
}

void CMainFrame::OnMsgOpenDroppedFiles(std::uintptr_t, std::intptr_t)
{
    if (drop_in_file_.empty())
        return;
    // "DROPIN.TXT" holds one name a line, as "COMMAND.TXT" does: one reader for both.
    for (std::string& name : TakeCommandFile(drop_in_file_, pending_open_ != nullptr))
        pending_open_->Add(std::move(name));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (pending_open_ != nullptr && HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (pending_open_ == nullptr || !HasLocalFiles(event->mimeData()))
        return;
    // Dropped files take the road of handed-over ones: opened at the next idle pass.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            pending_open_->Add(QStringToPath(url.toLocalFile()).native());
    }
    event->acceptProposedAction();
    activateWindow();
}

}  // namespace ovra
