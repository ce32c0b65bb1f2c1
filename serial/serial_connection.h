#pragma once

#include "serial/serial_codes.h"
#include "serial/serial_connection_manager.h"
#include "serial/serial_setup.h"
#include "serial/standard_transmit.h"

#include <boost/asio/serial_port.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ovra {

// What a connection tells the window that started it about its port, on a
// record both hold: the connection may be gone (a failed open ends it) by the
// time the window's tick looks. Written on the worker thread, read on the UI
// thread.
class SerialConnectionStatus {
public:
    // Empty while the port opened or is still opening.
    std::string Failure() const
    {
        std::lock_guard lock(mutex_);
        return failure_;
    }
    void SetFailure(std::string text)
    {
        std::lock_guard lock(mutex_);
        failure_ = std::move(text);
    }

private:
    mutable std::mutex mutex_;
    std::string failure_;
};

// One standard-mode transmission (XON modes 0, 1 and 2): opens the setup's
// port on the serial worker thread, writes the lead-in NULs, the start
// character, the file from its start offset and the end character, each
// encoded by the setup's character code, and follows XON/XOFF from the input
// in software. Made only by MakeSerialConnection; pending operations hold it
// alive, the transmit window only a weak reference.
class SerialConnection : public std::enable_shared_from_this<SerialConnection> {
    struct Token {};

public:
    SerialConnection(Token, SerialExecutor executor, const SerialSetup& setup,
                     std::shared_ptr<SerialConnectionStatus> status);
    ~SerialConnection();
    SerialConnection(const SerialConnection&) = delete;
    SerialConnection& operator=(const SerialConnection&) = delete;

    // Opens and configures the port on the worker thread; returns at once.
    // A failure is logged ("Error opening serial port: ...") and written to
    // the status record, and nothing is sent.
    void AsyncOpen();

    // Hands over the file to send from `startOffset` (UI thread, once).
    // Sending starts when both this and the opening are done. A file that
    // cannot be read sends as an empty one: lead-in and end character.
    void SendFile(const std::filesystem::path& file, std::uint64_t startOffset);

    // Bytes written so far from the start offset on (lead-in, data, end
    // character); empty before SendFile.
    std::optional<std::uint64_t> GetBytesSent() const;

    // True once the end character (or the last chunk) has been written.
    bool IsFileDone() const;

    // True while XOFF (in mode 2 also the wait for the first XON) holds the
    // sender and no write or pacing wait is in flight: the bytes sent cannot
    // change until an XON comes.
    bool IsPausedByXoff() const;

    // Ends the transmission without waiting (UI thread): pending operations
    // end quietly; a completed file is drained (bounded) before the port
    // closes, an unfinished one is discarded.
    void Close();

private:
    friend std::shared_ptr<SerialConnection> MakeSerialConnection(SerialExecutor executor, const SerialSetup& setup,
                                                                  std::shared_ptr<SerialConnectionStatus> status);

    // All run on the strand with mutex_ held.
    void Open();
    void ReportOpenFailure(const std::string& reason);
    void StartRead();
    void OnRead(const boost::system::error_code& error, std::size_t count);
    void SendNext(const boost::system::error_code& error);
    void WriteChunk();
    void OnWrite(const boost::system::error_code& error, std::size_t count);
    void OnError(const boost::system::error_code& error);
    void ShutDownPort(bool drain);
    void PollDrain(std::chrono::steady_clock::time_point deadline);
    void ClosePortNow(bool drained);

    SerialExecutor executor_;
    boost::asio::serial_port port_;
    boost::asio::steady_timer timer_;     // small-chunk pacing, then the drain at close
    std::array<char, 256> readBuffer_{};
    const SerialSetup setup_;
    const std::shared_ptr<SerialConnectionStatus> status_;  // may be null

    mutable std::mutex mutex_;
    StandardTransmit transmit_;           // what goes out next, and whether XOFF holds it
    std::string chunk_;                   // the write in flight; reused
    bool portOpen_ = false;
    bool busy_ = false;                   // a write or a pacing wait is in flight
    bool closeWhenIdle_ = false;          // Close came while the last write was in flight
    std::atomic<bool> closing_{false};
};

// `status`, when given, receives the reason a failed open gives.
std::shared_ptr<SerialConnection> MakeSerialConnection(SerialExecutor executor, const SerialSetup& setup,
                                                       std::shared_ptr<SerialConnectionStatus> status = nullptr);

}  // namespace ovra
