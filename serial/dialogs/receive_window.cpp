#include "serial/dialogs/receive_window.h"

#include "platform/core/log_font.h"
#include "platform/core/serial_port.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/font_conversion.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "serial/dialogs/serial_list_lines.h"
#include "serial/receive_session.h"
#include "serial/serial_port_settings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace ovra {

CReceive::CReceive(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Receive"));
    setModal(false);

    list_ = NewSerialList(*this, kListId);

    status_ = new QLabel(QStringLiteral(" "), this);
    SetControlId(status_, kStatusId);
    status_->setTextFormat(Qt::PlainText);
    status_->setMinimumWidth(1);

    line_count_ = new QLabel(QStringLiteral("Line: 0"), this);
    SetControlId(line_count_, kLineCountId);
    line_count_->setTextFormat(Qt::PlainText);

    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, 1);
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, &CReceive::OnExit);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(line_count_, 1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(bottom);
    resize(520, 340);
}

CReceive::~CReceive()
{
    // A window deleted without CloseWindow (its owner went first).
    pending_lines_ = nullptr;
    session_.reset();
    if (line_)
        line_->Close(SerialCloseMode::abort);
    LeaveSerialWindowTable();
}

bool CReceive::Start(std::filesystem::path file, const SerialSetup& setup, const LogFont& font, TtySystem& system)
{
    file_ = std::move(file);
    setup_ = setup;
    if (!OnInitDialog(font, system))
        return false;
    show();
    return true;
}

bool CReceive::OnInitDialog(const LogFont& font, TtySystem& system)
{
    setWindowTitle(Utf8ToQString(fmt::format("Receive: {} using setup: {}", file_.string(), setup_.Name)));
    SerialLineOpen opened = OpenSerialLine(setup_.Port, PortSettingsFor(setup_, SerialPortVariant::receive), system);
    if (!opened.line) {
        ShowMessageBox(Utf8ToQString(SerialOpenFailureText(opened.failure)));
        CloseWindow();
        return false;
    }
    line_ = std::move(opened.line);
    session_ = std::make_unique<ReceiveSession>(setup_, file_, *line_, *this);
    session_->Start();
    line_->FlushWrites();  // the XON of modes 1 and 2 goes now, not a tick later
    UpdateDisplay();
    list_->setFont(ToQFont(font));
    return true;
}

void CReceive::Tick()
{
    if (closing_ || !session_)
        return;
    // The session reads its own state after a TransferOver: the window, and
    // with it the session, goes only after this tick (deleteLater).
    session_->Tick();
    UpdateDisplay();
}

void CReceive::UpdateDisplay()
{
    if (pending_lines_ != nullptr) {
        const std::deque<std::string>* lines = pending_lines_;
        pending_lines_ = nullptr;
        ShowListLines(*list_, *lines);
    }
    if (count_pending_) {
        count_pending_ = false;
        line_count_->setText(Utf8ToQString(pending_count_));
    }
}

void CReceive::ShowStatus(std::string_view text)
{
    status_->setText(Utf8ToQString(text));
}

void CReceive::ShowLines(const std::deque<std::string>& lines)
{
    pending_lines_ = &lines;
}

void CReceive::ShowLineCount(std::string_view text)
{
    pending_count_.assign(text);
    count_pending_ = true;
}

void CReceive::TransferOver(std::string_view message)
{
    if (closing_)
        return;
    // The engine has closed the port. The port's slot is free for the next
    // command at once; the window goes when the tick that ended it has
    // returned.
    closing_ = true;
    UpdateDisplay();
    LeaveSerialWindowTable();
    if (!message.empty())
        ShowMessageBox(Utf8ToQString(message), MessageButtons::Ok, MessageIcon::Warning);
    hide();
    deleteLater();
}

void CReceive::OnExit()
{
    if (closed_)
        return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Warning"), MessageIcon::Warning,
                  this))
        return;
    CloseWindow();
}

void CReceive::CloseWithoutAsking()
{
    CloseWindow();
}

void CReceive::reject()
{
    OnExit();
}

void CReceive::closeEvent(QCloseEvent* event)
{
    // The title bar's close button asks as Exit does; the window goes
    // through CloseWindow, never through the event.
    event->ignore();
    OnExit();
}

void CReceive::CloseWindow()
{
    if (closed_)
        return;
    closed_ = true;
    closing_ = true;
    if (line_)
        line_->Close(SerialCloseMode::abort);
    LeaveSerialWindowTable();
    hide();
    deleteLater();
}

}  // namespace ovra
