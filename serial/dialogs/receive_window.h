#pragma once

#include "platform/core/tty_system.h"
#include "serial/dialogs/serial_window.h"
#include "serial/serial_session_report.h"
#include "serial/serial_setup.h"

#include <QDialog>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

class QLabel;
class QListWidget;

namespace ovra {

class ReceiveSession;
class SerialLine;
struct LogFont;

// "Receive": takes an NC program from a machine over one COM port into one
// file, one step per 10 ms tick. The window opens the port itself and runs a
// ReceiveSession on the UI thread: in the standard modes it stays open until
// the user leaves it (after the end character it only stops storing); in
// HEIDENHAIN mode the control's ETX closes it.
//
// The engine reports every display line as it goes (thousands in one burst);
// the window keeps the latest list and line count and puts them on screen
// once, at the end of the tick.
//
// Modeless, without a parent; deletes itself when it closes (deleteLater, so
// that a window ending inside its own tick outlives that tick). The slot of
// its port is freed at once. UI thread only.
class CReceive final : public QDialog, public SerialWindow, public SerialSessionReport {
    Q_OBJECT

public:
    static constexpr int kListId = 1305;
    static constexpr int kLineCountId = 1306;
    static constexpr int kStatusId = 1307;

    explicit CReceive(QWidget* owner = nullptr);
    ~CReceive() override;

    // Takes copies of `file` and `setup`, opens the port, starts the engine
    // and shows the window. False when the port could not be opened: the
    // failure has been shown and the window is on its way out (never enter
    // it in the table then).
    bool Start(std::filesystem::path file, const SerialSetup& setup, const LogFont& font,
               TtySystem& system = SystemTty());

    // --- SerialWindow ---
    void Tick() override;
    unsigned TickMessage() const override { return WM_RS232_RX_TICK; }
    void CloseWithoutAsking() override;

    // --- SerialSessionReport ---
    void ShowStatus(std::string_view text) override;
    void ShowLines(const std::deque<std::string>& lines) override;
    void ShowLineCount(std::string_view text) override;
    void ShowPercent(int) override {}
    // The engine is over (HEIDENHAIN ETX, or the receive file could not be
    // opened). A message is shown before the window goes, so the user learns
    // that what arrived was not stored.
    void TransferOver(std::string_view message) override;

    // "Exit" and Esc: asks first; Yes closes the port and the window.
    void OnExit();

    bool IsClosing() const { return closing_; }
    const ReceiveSession* Session() const { return session_.get(); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnInitDialog(const LogFont& font, TtySystem& system);
    // The list and line count as the engine left them in this tick.
    void UpdateDisplay();
    // Closes the port, frees the slot, hides the window and deletes it once
    // the current event (a tick) is over.
    void CloseWindow();

    SerialSetup setup_;
    std::filesystem::path file_;
    std::unique_ptr<SerialLine> line_;         // outlives the session
    std::unique_ptr<ReceiveSession> session_;
    bool closing_ = false;  // no more ticks
    bool closed_ = false;   // the port let go, the window on its way out

    // What the engine reported in this tick and is not yet on screen. The
    // lines live in the engine's display, which outlives every tick.
    const std::deque<std::string>* pending_lines_ = nullptr;
    std::string pending_count_;
    bool count_pending_ = false;

    QListWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* line_count_ = nullptr;
};

}  // namespace ovra
