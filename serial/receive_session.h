#pragma once

#include "foundation/time_ticks.h"
#include "platform/core/serial_port.h"
#include "serial/serial_display_list.h"
#include "serial/serial_session_report.h"
#include "serial/serial_setup.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace ovra {

// What the receive window does at each tick, without the window: takes the
// bytes that have arrived on an open port and stores them in the receive
// file, in the standard modes by the setup's code and end-of-block form, in
// XON mode 3 by the HEIDENHAIN block protocol, in mode 4 by the Mazak
// exchange. The window opens the port, calls Start once and Tick every 10 ms.
class ReceiveSession {
public:
    // Bytes the Mazak delay lets through in one tick, at most: the rest waits
    // in the driver for the next ticks.
    static constexpr std::size_t kMazakDelayBytesPerTick = 4;
    // The time the Mazak delay leaves between two handled bytes.
    static constexpr Ticks kMazakDelay = 6 * 10'000;  // 6 ms

    ReceiveSession(const SerialSetup& setup, std::filesystem::path file, SerialLine& line,
                   SerialSessionReport& report);

    // The window's set-up after the port opened: the display reset and, in
    // XON modes 1 and 2, one XON to the machine.
    void Start();

    // One tick in the setup's mode; nothing once the transfer is over.
    void Tick();

    void TickStandard();
    void TickHeidenhain();
    void TickMazak();

    bool Over() const { return over_; }
    const ReceiveDisplay& Display() const { return display_; }

private:
    // The line-error text of this tick, when one was shown.
    bool ReportLineErrors(const SerialLineStatus& status);
    // Reads up to `limit` waiting bytes into readBuffer_; a read that failed
    // is reported unless a line error already was.
    std::size_t ReadWaiting(const SerialLineStatus& status, std::size_t limit, bool lineErrorShown);
    void ResetFileOnce();
    // Appends `bytes` to the receive file; false (status shown) when it
    // cannot be opened or written.
    bool AppendToFile(std::string_view bytes);
    void End(std::string_view message);

    void HandleStandardByte(std::uint8_t raw, std::FILE* file, bool& writeFailed);
    void HandleHeidenhainByte(std::uint8_t c);
    // Stores and acknowledges the block just checked; false (NAK sent) when
    // it could not be stored.
    bool CompleteHeidenhainLine();
    void HandleMazakByte(std::uint8_t c);
    void EndMazakRecord();

    SerialSetup setup_;
    std::filesystem::path file_;
    SerialLine& line_;
    SerialSessionReport& report_;
    ReceiveDisplay display_;
    std::string readBuffer_;

    std::uint8_t startChar_ = 0;
    std::uint8_t endChar_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool fileReset_ = false;
    bool over_ = false;

    std::uint8_t state_ = 255;
    std::uint8_t blockCheck_ = 0;
    bool headerBlock_ = false;  // the HEIDENHAIN block being read opened with SOH
    std::string record_;  // HEIDENHAIN line, Mazak record
    bool recordTooLong_ = false;
    bool recording_ = false;
    std::string exchangeText_;  // Mazak bytes since the previous EOT, for the display
    std::string pending_;       // Mazak bytes read and not yet handled (delay)
    Ticks lastHandled_ = 0;
    bool anyHandled_ = false;
};

}  // namespace ovra
