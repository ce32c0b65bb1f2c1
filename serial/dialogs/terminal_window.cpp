/*
 * Connects one COM port to a small window through a TerminalSession. Start opens the line, builds
 * the session on it and shows the window. After that, incoming text is drawn from Tick, and
 * outgoing text reaches the session from the edit's change signal. Exit, Esc and the title bar's
 * close all end in CloseWindow, whose closed_ flag stops ticks and typing until the object is
 * deleted.
 */
#include "serial/dialogs/terminal_window.h"

#include "platform/core/log_font.h"
#include "platform/core/serial_port.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/font_conversion.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "serial/dialogs/serial_list_lines.h"
#include "serial/serial_port_settings.h"
#include "serial/terminal_session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

namespace ovra {

CViewRS::CViewRS(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("View"));
    setModal(false);

    list_ = NewSerialList(*this, kListId);

    outgoing_ = new QLineEdit(this);
    SetControlId(outgoing_, kOutgoingId);
    connect(outgoing_, &QLineEdit::textChanged, this, &CViewRS::OnOutgoingChange);

    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, 1);
    // Enter in the outgoing edit must not close the terminal.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &CViewRS::CloseWindow);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Incoming data:"), this));
    layout->addWidget(list_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Outgoing data:"), this));
    layout->addWidget(outgoing_);
    layout->addLayout(bottom);
    resize(520, 300);
}

// The session works on the line, so it is destroyed before the line is closed. After a normal
// close the slot is already free, and LeaveSerialWindowTable then does nothing.
CViewRS::~CViewRS()
{
    // A window deleted without CloseWindow (its owner went first).
    session_.reset();
    if (line_)
        line_->Close(SerialCloseMode::abort);
    LeaveSerialWindowTable();
}

bool CViewRS::Start(const SerialSetup& setup, const LogFont& font, TtySystem& system)
{
    // Copied before anything else, because the title, the port settings and the session are all
    // taken from setup_.
    setup_ = setup;
    if (!OnInitDialog(font, system))
        return false;
    show();
    outgoing_->setFocus();
    return true;
}

bool CViewRS::OnInitDialog(const LogFont& font, TtySystem& system)
{
    setWindowTitle(Utf8ToQString("Terminal mode using setup: " + setup_.Name));
    SerialLineOpen opened = OpenSerialLine(setup_.Port, PortSettingsFor(setup_, SerialPortVariant::terminal), system);
    // A null line means the open failed. The message is shown first; CloseWindow then schedules
    // the deletion, so the caller must not keep the window after Start returns false.
    if (!opened.line) {
        ShowMessageBox(Utf8ToQString(SerialOpenFailureText(opened.failure)));
        CloseWindow();
        return false;
    }
    // The window takes the line over before the session is built, since the session is given a
    // reference to it.
    line_ = std::move(opened.line);
    session_ = std::make_unique<TerminalSession>(setup_, *line_);
    session_->Start();
    ShowLines();
    const QFont qfont = ToQFont(font);
    outgoing_->setFont(qfont);
    list_->setFont(qfont);
    return true;
}

void CViewRS::Tick()
{
    if (closed_ || !session_)
        return;
    // The list is touched only when the session's step returns true, so a quiet port costs no
    // redraw.
    if (session_->Tick())
        ShowLines();
}

void CViewRS::ShowLines()
{
    ShowListLines(*list_, session_->Lines());
}

void CViewRS::OnOutgoingChange()
{
    // The edit exists before the session does and remains until the deferred deletion, so a change
    // can come when there is nothing to send it to.
    if (closed_ || !session_)
        return;
    // The view below points into this string's buffer, so the string needs a name that lasts
    // through the call. The session gets the whole content of the edit, not just the new
    // character.
    const QString text = outgoing_->text();
    session_->OnOutgoingChange(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

void CViewRS::closeEvent(QCloseEvent* event)
{
    // Qt must not close the window itself; CloseWindow does the hiding and the deletion.
    event->ignore();
    CloseWindow();
}

void CViewRS::CloseWindow()
{
    // Closing can be asked for again before the deletion happens; only the first call does the
    // work.
    if (closed_)
        return;
    closed_ = true;
    if (line_)
        line_->Close(SerialCloseMode::abort);
    LeaveSerialWindowTable();
    hide();
    // Deferred, because the call may come from the Exit button's own signal or from an event of
    // this window, which still needs the object on return.
    deleteLater();
}

}  // namespace ovra
