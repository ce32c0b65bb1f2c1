// Bytes from a machine tool (noise, wrong parity, half blocks, a control that
// never stops) into every reader of serial input: the receive window's
// standard, HEIDENHAIN and Mazak byte handlers, the transmit side's
// HEIDENHAIN and Mazak request handlers, the standard-mode sender's XON/XOFF
// following, the terminal and the code tables. The port is a fake in memory;
// the receive file and the program sent live in a folder in memory when the
// system has one (/dev/shm).
//
// Input: byte 0 picks the reader (modulo 7), byte 1 the setup (code, end of
// block, start and end characters), byte 2 the line errors the port reports
// (for the standard-mode sender: its XON mode, handshake, chunk size,
// lead-in and start offset instead); the rest arrives in ticks, each tick one
// length byte and that many bytes.
//
// Any crash, hang or sanitizer report is a fault, and so is a broken promise
// checked below.
#include "platform/core/serial_port.h"
#include "serial/receive_session.h"
#include "serial/serial_codes.h"
#include "serial/serial_session_report.h"
#include "serial/standard_transmit.h"
#include "serial/terminal_session.h"
#include "serial/transmit_session.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using namespace ovra;

constexpr std::size_t kMaxTicks = 64;
// A well-behaved session writes a few answers a tick; more is a runaway.
constexpr std::size_t kMaxWrittenPerTick = 4096;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

class MemoryLine final : public SerialLine {
public:
    std::string_view arriving;  // this tick's bytes not yet read
    std::uint32_t errors = 0;
    std::size_t written = 0;
    bool closed = false;

    SerialLineStatus QueryStatus() override
    {
        SerialLineStatus status;
        status.errors = errors;
        status.inQueue = arriving.size();
        return status;
    }
    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, arriving.size());
        arriving.copy(buffer, count);
        arriving.remove_prefix(count);
        return count;
    }
    void Write(std::string_view bytes) override { written += bytes.size(); }
    void FlushWrites() override {}
    void Purge() override { arriving = {}; }
    std::uint32_t ModemStatus() override { return 0; }
    void SetDtr(bool) override {}
    void SetRts(bool) override {}
    void Close(SerialCloseMode) override { closed = true; }
};

class QuietReport final : public SerialSessionReport {
public:
    void ShowStatus(std::string_view) override {}
    void ShowLines(const std::deque<std::string>& lines) override { Require(lines.size() <= 13); }
    void ShowLineCount(std::string_view) override {}
    void ShowPercent(int percent) override { Require(percent >= 0 && percent <= 100); }
    void TransferOver(std::string_view) override { ++over; }
    int over = 0;
};

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error)) {
            const char* home = std::getenv("OVRADNC_HOME");
            base = home != nullptr ? home : std::filesystem::temp_directory_path();
        }
        std::filesystem::path made = base / ("ovra-serial-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        // The program a control asks for, block by block or line by line.
        std::ofstream(made / "O1000.NC", std::ios::binary)
            << "%O1000\r\nN10 G0 X0 Y0\r\nN20 p1 M3 S1000_\r\nN30 G1 X10. F100\r\n%\r\n";
        return made;
    }();
    return folder;
}

SerialSetup SetupFrom(std::uint8_t options, std::uint8_t mode)
{
    SerialSetup setup;
    setup.Code = options & 3;                              // ISO, EIA, BIN and "any other"
    setup.Eob = (options >> 2) & 3;
    setup.RxStartChar = options & 0x10 ? OptionalSerialChar('%') : std::nullopt;
    setup.RxEndChar = options & 0x20 ? OptionalSerialChar('%') : std::nullopt;
    setup.XonMode = mode;
    setup.MazakDelay = false;  // the delay follows the clock: a fuzz run must not
    return setup;
}

template <class Session>
void RunTicks(Session& session, MemoryLine& line, std::string_view& rest)
{
    for (std::size_t tick = 0; tick < kMaxTicks && !rest.empty() && !session.Over(); ++tick) {
        const std::size_t length = static_cast<std::uint8_t>(rest[0]);
        line.arriving = rest.substr(1, length);
        rest.remove_prefix(1 + line.arriving.size());
        const std::size_t before = line.written;
        session.Tick();
        Require(line.written - before <= kMaxWrittenPerTick);
    }
}

// The program the standard-mode sender sends: a few chunks of 1000 bytes,
// many of the small-buffer mode's 10.
const std::string& StandardProgram()
{
    static const std::string program = [] {
        std::string text = "%\r\nO2000\r\n";
        for (int line = 1; text.size() < 2300; ++line)
            text += "N" + std::to_string(line * 10) + " G01 X" + std::to_string(line % 97) + ".5 Y-2. F300\r\n";
        return text + "M30\r\n%\r\n";
    }();
    return program;
}

// The standard-mode sender as SerialConnection drives it, one write or
// pacing wait in flight at a time, finishing at the next tick; the control
// answers with XON, XOFF and noise in reads of up to 256 bytes. Whatever it
// sends, the line must carry the lead-in, the program from its offset and
// the end character exactly once each, in order, once an XON lets it go on.
void StandardSend(std::uint8_t options, std::uint8_t mode, MemoryLine& line, std::string_view rest)
{
    SerialSetup setup = SetupFrom(options, static_cast<std::uint8_t>(mode % 3));
    setup.HardwareHandshake = mode & 0x04;
    setup.SmallBuffer = mode & 0x08;
    setup.TxNullCount = (mode >> 4) & 3;
    setup.TxStartChar = options & 0x40 ? OptionalSerialChar('\x12') : std::nullopt;
    setup.TxEndChar = options & 0x80 ? OptionalSerialChar('%') : std::nullopt;
    const std::size_t offset = mode & 0x40 ? StandardProgram().size() - 7 : mode & 0x80 ? 1500 : 0;

    StandardTransmit transmit(setup);
    transmit.SetProgram(std::make_unique<std::istringstream>(StandardProgram().substr(offset)));
    std::string sent;
    std::string chunk;
    std::size_t in_flight = 0;  // bytes of the write in flight; 0: idle
    const auto send_next = [&] {
        if (transmit.ClearToSend() && transmit.NextChunk(chunk)) {
            line.Write(chunk);
            sent += chunk;
            in_flight = chunk.size();
        }
    };
    const auto finish_write = [&] {
        if (in_flight == 0)
            return;
        transmit.Sent(in_flight);
        in_flight = 0;
        send_next();
    };
    send_next();
    for (std::size_t tick = 0; tick < kMaxTicks && !rest.empty(); ++tick) {
        const std::size_t length = static_cast<std::uint8_t>(rest[0]);
        line.arriving = rest.substr(1, length);
        rest.remove_prefix(1 + line.arriving.size());
        finish_write();
        char buffer[256];
        for (std::size_t count; (count = line.Read(buffer, sizeof buffer)) > 0;) {
            const bool held = !transmit.ClearToSend();
            const bool resumed = transmit.FollowInput(std::string_view(buffer, count));
            Require(resumed == (held && transmit.ClearToSend()));
            if (resumed && in_flight == 0)
                send_next();
        }
    }
    // The control lets it go on: the rest goes out, then nothing more.
    const char xon = kXon;
    if (transmit.FollowInput(std::string_view(&xon, 1)) && in_flight == 0)
        send_next();
    Require(transmit.ClearToSend());
    std::size_t writes = 0;
    while (in_flight != 0) {
        Require(++writes < StandardProgram().size() / kSerialSmallChunk + 4);
        finish_write();
    }
    std::string expected(static_cast<std::size_t>(setup.TxNullCount), '\0');
    if (setup.TxStartChar)
        expected += *setup.TxStartChar;
    expected += StandardProgram().substr(offset);
    if (setup.TxEndChar)
        expected += *setup.TxEndChar;
    EncodeSerialString(setup.Code, expected);
    Require(sent == expected && transmit.BytesSent() == sent.size() && transmit.ProgramDone());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t reader = data[0] % 7;
    const std::uint8_t options = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    MemoryLine line;
    line.errors = data[2] & 1 ? SerialErrorParity : data[2] & 2 ? SerialErrorFrame : 0;
    QuietReport report;

    for (std::size_t i = 0; i < 3 && i < rest.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(rest[i]);
        const std::uint8_t decoded = DecodeSerialByte(options & 3, byte);
        if ((options & 3) == CodeIso)
            Require(decoded < 0x80);
    }

    const std::filesystem::path received = Folder() / "received.nc";
    switch (reader) {
    case 0:
    case 1:
    case 2: {
        static constexpr std::uint8_t kModes[] = {XonOn, XonHeidenhain, XonMazak};
        ReceiveSession session(SetupFrom(options, kModes[reader]), received, line, report);
        session.Start();
        RunTicks(session, line, rest);
        break;
    }
    case 3:
    case 4: {
        TransmitSession session(SetupFrom(options, reader == 3 ? XonHeidenhain : XonMazak), Folder() / "O1000.NC", 0,
                                line, report);
        RunTicks(session, line, rest);
        break;
    }
    case 6:
        StandardSend(options, data[2], line, rest);
        break;
    default: {
        TerminalSession session(SetupFrom(options, XonOn), line);
        session.Start();
        for (std::size_t tick = 0; tick < kMaxTicks && !rest.empty(); ++tick) {
            const std::size_t length = static_cast<std::uint8_t>(rest[0]);
            line.arriving = rest.substr(1, length);
            rest.remove_prefix(1 + line.arriving.size());
            session.Tick();
            Require(session.Lines().size() <= TerminalSession::kListLines + 1);
        }
        break;
    }
    }
    Require(report.over <= 1);
    return 0;
}
