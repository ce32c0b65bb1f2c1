#pragma once

#include "serial/serial_setup.h"

#include <QPointer>

class QWidget;

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace ovra {

class CChildFrame;
class CMainFrame;
class CRS232Wnd;
class CTransmit;
class SerialConnectionManager;
class SerialWindow;
class SerialWindowTable;
struct LogFont;

// The main frame's side of the RS-232 link: the 10 ms tick of the serial
// windows, which runs from the frame's creation to its close, and the
// serial commands (32931 "&Transmit", 32771 the Edit toolbar's transmit
// with the current setup, 32936 "Tran&smit/REPOS" and message 30016 from the
// repositioning window; 32932 "&Receive", 32770 the Edit toolbar's receive;
// 32933 "&Terminal mode"). What the windows need of the shell (the
// connection manager, the RS232 port font, the frame) is handed to them here.
//
// Each command checks IsPortBusy, creates and starts its window and hands it
// to EnterWindow; the tick then reaches it in its port's slot. UI thread only.
class FrameSerialLink {
public:
    explicit FrameSerialLink(CMainFrame& frame, SerialWindowTable& table);
    ~FrameSerialLink();
    FrameSerialLink(const FrameSerialLink&) = delete;
    FrameSerialLink& operator=(const FrameSerialLink&) = delete;

    CRS232Wnd& Tick() const { return *tick_; }
    SerialWindowTable& Windows() const { return table_; }
    // The frame's close: the tick stops and the open serial windows close
    // without asking (nothing would move them any more).
    void Stop();

    // The application's manager unless one is set here (a frame on its own).
    void SetConnectionManager(std::shared_ptr<SerialConnectionManager> manager) { manager_ = std::move(manager); }

    // 32931 (false: CSelect first) and 32771 (true: the current setup).
    void OnTransmit(bool use_current_setup);
    // 32936: a program into the editor and the repositioning window.
    void OnTransmitRepos();
    // Message 30016: wParam 1418 transmits the repositioning document from its
    // caret's line, 1419 closes it.
    void OnMsgTransmitFromLine(std::uintptr_t w_param);
    // 32932 (false: CSelect first) and 32770 (true: the current setup): a
    // receive file in the setup's receive folder and the receive window.
    void OnReceive(bool use_current_setup);
    // 32933: the terminal window for the setup chosen in CSelect (no
    // settings password).
    void OnTerminalMode();
    // The document opened for a transmit from a line, while its frame lives.
    CChildFrame* ReposFrame() const;

    // "Selected COM port is already busy" when the setup's port has a
    // window; true when it has (a port outside 0-9 never does).
    bool IsPortBusy(const SerialSetup& setup) const;
    // Enters a started window in its port's slot and moves it by `offset`
    // pixels right and down.
    void EnterWindow(const SerialSetup& setup, SerialWindow& window, QWidget& widget, int offset);
    // A transmit window for `file` from TxStartOffset(); null when it could
    // not be set up.
    CTransmit* StartTransmitWindow(const SerialSetup& setup, const std::filesystem::path& file);

private:
    std::filesystem::path SetupFolder() const;
    std::shared_ptr<SerialConnectionManager> Manager() const;
    LogFont Rs232Font() const;
    // The setup a command works with: the settings password when asked for,
    // CSelect unless the current setup will do, then the busy test. Nothing
    // when one of them ends the command.
    std::optional<SerialSetup> ChooseFreeSetup(bool ask_password, bool use_current_setup);
    CChildFrame* FrameOfActiveDocument() const;

    CMainFrame& frame_;
    SerialWindowTable& table_;
    std::unique_ptr<CRS232Wnd> tick_;
    std::shared_ptr<SerialConnectionManager> manager_;
    QPointer<CChildFrame> repos_frame_;
    bool repos_open_ = false;  // a transmit-from-line document was kept (even if its frame went since)
};

}  // namespace ovra
