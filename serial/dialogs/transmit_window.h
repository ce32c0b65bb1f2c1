#pragma once

#include "serial/dialogs/serial_window.h"
#include "serial/serial_session_report.h"
#include "serial/serial_setup.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>

class QLabel;
class QListWidget;

namespace ovra {

class CStatus;
class SerialConnection;
class SerialConnectionManager;
class SerialConnectionStatus;
class SerialLine;
class TransmitSession;
struct LogFont;

// "Transmit": sends one NC program file over one COM port with one serial
// setup, one step per 10 ms tick. In XON modes 0-2 a SerialConnection on the
// serial worker thread writes the bytes and the window shows the share of
// the file sent; it stays open after the end until the user leaves it. In
// mode 3 (HEIDENHAIN) and 4 (Mazak) the window opens the port and runs the
// protocol's TransmitSession on the UI thread; the window closes when the
// protocol ends.
//
// Modeless, without a parent; deletes itself when it closes (deleteLater,
// so that a window ending inside its own tick outlives that tick). The slot
// of its port is freed at once. UI thread only.
class CTransmit final : public QDialog, public SerialWindow, public SerialSessionReport {
    Q_OBJECT

public:
    static constexpr int kListId = 1301;
    static constexpr int kStatusId = 1302;
    static constexpr int kProgressId = 1303;
    static constexpr int kListLines = 13;

    explicit CTransmit(QWidget* owner = nullptr);
    ~CTransmit() override;

    // Takes a copy of `setup`, sets the window up and shows it. The start
    // offset is TxStartOffset() as it stands now. False when a block-mode
    // port could not be opened: the failure has been shown and the window is
    // on its way out (never enter it in the table then).
    bool Start(std::shared_ptr<SerialConnectionManager> manager, std::filesystem::path file,
               const SerialSetup& setup, const LogFont& font);

    // --- SerialWindow ---
    void Tick() override;
    unsigned TickMessage() const override { return WM_RS232_TX_TICK; }
    void CloseWithoutAsking() override;

    // --- SerialSessionReport (the block-mode engines) ---
    void ShowStatus(std::string_view text) override;
    void ShowLines(const std::deque<std::string>& lines) override;
    void ShowLineCount(std::string_view) override {}
    void ShowPercent(int percent) override;
    void TransferOver(std::string_view message) override;

    // "Exit" and Esc: asks first; Yes purges the port and closes.
    void OnExit();

    int Percent() const { return percent_; }
    std::int64_t Total() const { return total_; }
    bool IsClosing() const { return closing_; }
    CStatus* ProgressBar() const { return progress_; }
    // The connection of a standard-mode transfer while it lives.
    std::shared_ptr<SerialConnection> Connection() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnInitDialog(const LogFont& font);
    void TickStandard();
    void ShowConnectionFailure();
    // Closes the connection or the port, frees the slot, hides the window and
    // deletes it once the current event (a tick) is over.
    void CloseWindow(bool purge);

    std::shared_ptr<SerialConnectionManager> manager_;
    std::weak_ptr<SerialConnection> connection_;
    std::shared_ptr<SerialConnectionStatus> connection_status_;
    SerialSetup setup_;
    std::filesystem::path file_;
    std::int64_t start_offset_ = 0;
    std::unique_ptr<SerialLine> line_;          // block modes; outlives the session
    std::unique_ptr<TransmitSession> session_;  // block modes
    bool closing_ = false;  // no more ticks: the transfer is over or the window going
    bool closed_ = false;   // the connection or port let go, the window on its way out
    int percent_ = 0;
    std::int64_t total_ = 0;

    QListWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    CStatus* progress_ = nullptr;
};

}  // namespace ovra
