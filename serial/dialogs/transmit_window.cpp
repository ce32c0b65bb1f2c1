#include "serial/dialogs/transmit_window.h"

#include "platform/core/log_font.h"
#include "platform/core/serial_port.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/font_conversion.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "serial/dialogs/progress_bar.h"
#include "serial/dialogs/serial_list_lines.h"
#include "serial/serial_connection.h"
#include "serial/serial_connection_manager.h"
#include "serial/serial_port_settings.h"
#include "serial/transmit_session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <system_error>

namespace ovra {
namespace {

bool IsBlockMode(const SerialSetup& setup)
{
    return setup.XonMode == XonHeidenhain || setup.XonMode == XonMazak;
}

// The progress of a standard transfer: over the whole file, in unsigned
// 64-bit arithmetic; a total of 1 or less divides by 1.
int PercentOf(std::uint64_t sent, std::int64_t total)
{
    const std::uint64_t divisor = total > 1 ? static_cast<std::uint64_t>(total) : 1;
    const std::uint64_t percent = sent > UINT64_MAX / 100 ? UINT64_MAX / divisor : sent * 100 / divisor;
    return static_cast<int>(std::min<std::uint64_t>(percent, INT_MAX));
}

}  // namespace

CTransmit::CTransmit(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Transmit"));
    setModal(false);

    list_ = NewSerialList(*this, kListId);

    status_ = new QLabel(this);
    SetControlId(status_, kStatusId);
    status_->setTextFormat(Qt::PlainText);
    status_->setMinimumWidth(1);

    progress_ = new CStatus(this);
    SetControlId(progress_, kProgressId);
    progress_->setMinimumHeight(22);

    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, 1);
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, &CTransmit::OnExit);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(progress_, 1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(bottom);
    resize(460, 320);
}

CTransmit::~CTransmit()
{
    // A window deleted without CloseWindow (its owner went first).
    if (const auto connection = connection_.lock())
        connection->Close();
    session_.reset();
    if (line_)
        line_->Close(SerialCloseMode::abort);
    LeaveSerialWindowTable();
}

bool CTransmit::Start(std::shared_ptr<SerialConnectionManager> manager, std::filesystem::path file,
                      const SerialSetup& setup, const LogFont& font)
{
    manager_ = std::move(manager);
    file_ = std::move(file);
    setup_ = setup;
    start_offset_ = std::max<std::int64_t>(TxStartOffset(), 0);
    if (!OnInitDialog(font))
        return false;
    show();
    return true;
}

bool CTransmit::OnInitDialog(const LogFont& font)
{
    setWindowTitle(Utf8ToQString(fmt::format("Transmit: {} using setup: {}", file_.string(), setup_.Name)));
    list_->setFont(ToQFont(font));

    if (IsBlockMode(setup_)) {
        SerialLineOpen opened = OpenSerialLine(setup_.Port, PortSettingsFor(setup_, SerialPortVariant::transmit));
        if (!opened.line) {
            ShowMessageBox(Utf8ToQString(SerialOpenFailureText(opened.failure)));
            CloseWindow(false);
            return false;
        }
        line_ = std::move(opened.line);
        session_ = std::make_unique<TransmitSession>(setup_, file_, start_offset_, *line_, *this);
    } else {
        try {
            if (!manager_)
                throw std::runtime_error("the serial worker thread is not running");
            connection_status_ = std::make_shared<SerialConnectionStatus>();
            const auto connection = MakeSerialConnection(manager_->MakeStrand(), setup_, connection_status_);
            connection->AsyncOpen();
            connection_ = connection;
        } catch (const std::exception& error) {
            ShowMessageBox(Utf8ToQString(fmt::format("Cannot connect to serial port: {}", error.what())));
        }
        // Without a port the open fails on the worker thread, and such a
        // window has no slot, so its tick never comes to show it.
        if (setup_.Port < 0 || setup_.Port >= kSerialPortCount)
            status_->setText(Utf8ToQString(SerialOpenFailureText(SerialOpenFailure::open)));
    }

    list_->clear();
    percent_ = 0;
    progress_->SetPercent(0);
    return true;
}

std::shared_ptr<SerialConnection> CTransmit::Connection() const
{
    return connection_.lock();
}

void CTransmit::Tick()
{
    if (closing_)
        return;
    if (session_) {
        // The session reads its own state after a TransferOver: the window,
        // and with it the session, goes only after this tick (deleteLater).
        session_->Tick();
        return;
    }
    TickStandard();
}

void CTransmit::TickStandard()
{
    ShowConnectionFailure();
    const std::shared_ptr<SerialConnection> connection = connection_.lock();
    if (!connection)
        return;
    if (const std::optional<std::uint64_t> sent = connection->GetBytesSent()) {
        percent_ = PercentOf(*sent, total_);
        progress_->SetPercent(percent_);
        return;
    }
    // The first tick hands the file over. The total counts the whole file
    // (a transfer from a line ends below 100 %) and the lead-in NULs the
    // connection sends.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    const std::int64_t file_size = error || size > static_cast<std::uintmax_t>(INT64_MAX / 2)
                                       ? -1
                                       : static_cast<std::int64_t>(size);
    total_ = file_size + ClampTxNullCount(setup_.TxNullCount);
    connection->SendFile(file_, static_cast<std::uint64_t>(start_offset_));
}

void CTransmit::ShowConnectionFailure()
{
    if (!connection_status_)
        return;
    const std::string failure = connection_status_->Failure();
    if (failure.empty())
        return;
    const QString text = Utf8ToQString(failure);
    if (status_->text() != text)
        status_->setText(text);
}

void CTransmit::ShowStatus(std::string_view text)
{
    status_->setText(Utf8ToQString(text));
}

void CTransmit::ShowLines(const std::deque<std::string>& lines)
{
    ShowListLines(*list_, lines);
}

void CTransmit::ShowPercent(int percent)
{
    percent_ = percent;
    progress_->SetPercent(percent);
}

void CTransmit::TransferOver(std::string_view message)
{
    if (closing_)
        return;
    // The port is free for the next command at once; the window goes when
    // the tick that ended it has returned.
    closing_ = true;
    LeaveSerialWindowTable();
    hide();
    if (!message.empty())
        ShowMessageBox(Utf8ToQString(message));
    deleteLater();
}

void CTransmit::OnExit()
{
    if (closing_)
        return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Warning"), MessageIcon::Warning,
                  this))
        return;
    CloseWindow(true);
}

void CTransmit::CloseWithoutAsking()
{
    CloseWindow(true);
}

void CTransmit::reject()
{
    OnExit();
}

void CTransmit::closeEvent(QCloseEvent* event)
{
    // The title bar's close button asks as Exit does; the window goes
    // through CloseWindow, never through the event.
    event->ignore();
    OnExit();
}

void CTransmit::CloseWindow(bool purge)
{
    if (closed_)
        return;
    closed_ = true;
    closing_ = true;
    // The write in flight finishes; nothing after it is sent.
    if (const auto connection = connection_.lock())
        connection->Close();
    connection_.reset();
    if (line_) {
        if (purge)
            line_->Purge();
        line_->Close(SerialCloseMode::abort);
    }
    LeaveSerialWindowTable();
    hide();
    deleteLater();
}

}  // namespace ovra
