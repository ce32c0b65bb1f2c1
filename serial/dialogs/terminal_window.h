#pragma once

#include "platform/core/tty_system.h"
#include "serial/dialogs/serial_window.h"
#include "serial/serial_setup.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;

namespace ovra {

class SerialLine;
class TerminalSession;
struct LogFont;

// "View": the terminal. Shows what arrives on one COM port as text (list
// 1310, the last eight lines) and sends each character the user types into
// the outgoing edit (1309) as it is typed. The window opens the port itself
// with the terminal's line settings and runs a TerminalSession on the UI
// thread, one step per 10 ms tick. Exit and Esc close it without a question.
//
// Modeless, without a parent; deletes itself when it closes (deleteLater).
// The slot of its port is freed at once. UI thread only.
class CViewRS final : public QDialog, public SerialWindow {
    Q_OBJECT

public:
    static constexpr int kOutgoingId = 1309;
    static constexpr int kListId = 1310;

    explicit CViewRS(QWidget* owner = nullptr);
    ~CViewRS() override;

    // Takes a copy of `setup`, opens the port, sends the opening XON and
    // shows the window. False when the port could not be opened: the failure
    // has been shown and the window is on its way out (never enter it in the
    // table then).
    bool Start(const SerialSetup& setup, const LogFont& font, TtySystem& system = SystemTty());

    // --- SerialWindow ---
    void Tick() override;
    unsigned TickMessage() const override { return WM_RS232_VIEW_TICK; }
    void CloseWithoutAsking() override { CloseWindow(); }

    const TerminalSession* Session() const { return session_.get(); }
    QLineEdit* OutgoingEdit() const { return outgoing_; }

    // Exit (IDOK) and Esc (IDCANCEL) close without asking.
    void reject() override { CloseWindow(); }
    void accept() override { CloseWindow(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnInitDialog(const LogFont& font, TtySystem& system);
    void OnOutgoingChange();
    void ShowLines();
    // Closes the port, frees the slot, hides the window and deletes it once
    // the current event is over.
    void CloseWindow();

    SerialSetup setup_;
    std::unique_ptr<SerialLine> line_;  // outlives the session
    std::unique_ptr<TerminalSession> session_;
    bool closed_ = false;

    QListWidget* list_ = nullptr;
    QLineEdit* outgoing_ = nullptr;
};

}  // namespace ovra
