#pragma once

#include "platform/core/serial_port.h"
#include "serial/serial_display_list.h"
#include "serial/serial_session_report.h"
#include "serial/serial_setup.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ovra {

// What the transmit window does at each tick in the block modes, without the
// window: XON mode 3 serves a HEIDENHAIN control block by block, mode 4
// answers the requests of a Mazak control. The window opens the port and
// calls Tick every 10 ms; the standard modes go through SerialConnection.
class TransmitSession {
public:
    // `startOffset` is the byte offset the transfer starts from (0, or the
    // start of the line a transmit-from-line began at).
    TransmitSession(const SerialSetup& setup, std::filesystem::path file, std::int64_t startOffset,
                    SerialLine& line, SerialSessionReport& report);

    // One tick in the setup's mode; nothing once the transfer is over.
    void Tick();

    void TickHeidenhain();
    void TickMazak();

    bool Over() const { return over_; }
    std::int64_t StartOffset() const { return startOffset_; }
    int Percent() const { return percent_; }
    const TransmitDisplay& Display() const { return display_; }

private:
    std::size_t ReadArrived();
    void End(std::string_view message);
    void Send(std::string_view bytes);
    void ShowProgress(std::int64_t position, std::FILE* file);

    bool SendHeidenhainHeader();
    void SendNextHeidenhainLine();
    void HandleHeidenhainByte(std::uint8_t c);

    void RunMazakCommand(std::uint8_t command);
    void AnswerMazak(std::string_view answer);
    void AnswerMazakLine();
    void AnswerMazakSearch(std::string_view key);

    SerialSetup setup_;
    std::filesystem::path file_;
    std::int64_t startOffset_;
    SerialLine& line_;
    SerialSessionReport& report_;
    TransmitDisplay display_;
    std::string readBuffer_;

    std::uint8_t state_ = 255;
    std::uint8_t blockCheck_ = 0;
    std::string programName_;
    bool programNameTooLong_ = false;
    std::string block_;  // the last HEIDENHAIN block sent, for a repeat
    int percent_ = 0;
    bool over_ = false;
};

}  // namespace ovra
