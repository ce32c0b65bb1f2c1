#pragma once

#include "platform/core/tty_system.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ovra {

// The serial port layer: what the receive, terminal and protocol windows use
// in place of the Windows communications API, and what the serial worker
// thread uses to open its ports. Devices come from the COM-index map
// (serial_device_map.h); an open port is raw, non-blocking and locked with
// flock, so a second station process cannot share the line.

enum class SerialParity : std::uint8_t { none, even };

// The line settings a port is opened with.
struct SerialLineSettings {
    int baud = 9600;                           // one of the twelve rates of the baud table
    int dataBits = 8;                          // 7 or 8
    SerialParity parity = SerialParity::none;  // even parity goes with 7 data bits
    int stopBits = 2;                          // 1 or 2
    bool ctsFlow = false;                      // CTS output flow control with RTS as handshake (CRTSCTS)
    // Driver XON/XOFF (0x11/0x13), one flag a direction. Output: a received
    // XOFF holds our output until XON, and the driver takes both bytes out of
    // the input, so a line whose data may hold them (EIA '3' is 0x13) must
    // keep it off. Input: the driver sends XOFF and XON to pace the peer as
    // its input queue fills and empties.
    bool xonOutput = false;                    // IXON
    bool xonInput = false;                     // IXOFF

    bool operator==(const SerialLineSettings&) const = default;
};

// Why a port could not be opened; each has the text the windows show.
enum class SerialOpenFailure : std::uint8_t {
    none,
    open,          // no such device, not a device we may use, or in use
    get_settings,  // not a terminal (e.g. /dev/null)
    set_settings,  // a rate outside the table, or settings the device refuses
};

// "Could not open COM port", "Could not retrieve RS232 parameters", "Could not set COM port".
std::string_view SerialOpenFailureText(SerialOpenFailure failure);

// True for the rates a port accepts: the twelve of the baud table. Anything
// else is refused, since B0 would hang up the line and other rates are not
// what the setup meant.
bool IsSupportedSerialRate(int baud);

// Line-error bits of SerialLineStatus::errors (the values of the Windows CE_ bits).
enum SerialLineError : std::uint32_t {
    SerialErrorOverrun = 0x0002,
    SerialErrorParity = 0x0004,
    SerialErrorFrame = 0x0008,
    SerialErrorDeviceIo = 0x0400,  // the device failed a read or write (unplugged, hung up)
};

// Input lines of ModemStatus (the values of the Windows MS_ bits).
enum SerialModemLine : std::uint32_t {
    SerialModemCts = 0x0010,
    SerialModemDsr = 0x0020,
    SerialModemRing = 0x0040,
    SerialModemDcd = 0x0080,
};

struct SerialLineStatus {
    std::uint32_t errors = 0;    // SerialLineError bits since the previous query
    std::size_t inQueue = 0;     // bytes received and not yet read
    std::size_t outQueue = 0;    // bytes written and not yet on the line (ours and the driver's)
};

enum class SerialCloseMode : std::uint8_t {
    drain,  // normal end: let written bytes reach the line, within a deadline
    abort,  // discard both directions at once
};

// One open port. Never blocks: a tick reads what has arrived, queues what it
// writes, and the queue goes out as the driver takes it. Single-threaded use.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    // The line errors since the last query (clearing them) and the queue counts.
    virtual SerialLineStatus QueryStatus() = 0;

    // Up to `size` bytes that have arrived; 0 when none.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;

    // Queues `bytes` and writes as much of the queue as the driver takes now.
    virtual void Write(std::string_view bytes) = 0;

    // Writes as much of the queue as the driver takes now; call on every tick.
    virtual void FlushWrites() = 0;

    // Discards what is queued in both directions, ours included.
    virtual void Purge() = 0;

    // SerialModemLine bits of the input lines; 0 where the device has none.
    virtual std::uint32_t ModemStatus() = 0;

    // Drives the output lines; ignored where the device has none.
    virtual void SetDtr(bool on) = 0;
    virtual void SetRts(bool on) = 0;

    // Drains (bounded) or discards, drops RTS and DTR, releases the device.
    // Later calls do nothing; the destructor aborts a port still open.
    virtual void Close(SerialCloseMode mode) = 0;
};

struct SerialLineOpen {
    std::unique_ptr<SerialLine> line;                    // null on failure
    SerialOpenFailure failure = SerialOpenFailure::none;
    int error = 0;                                       // errno of the failed step
};

// Opens COM port `portIndex` (0-9) with `settings`: the device is configured
// raw, both queues are purged, and DTR and RTS are raised.
SerialLineOpen OpenSerialLine(int portIndex, const SerialLineSettings& settings, TtySystem& system = SystemTty());

// The same opening without the SerialLine around it: a configured, locked,
// non-blocking descriptor for code that drives the port itself (the Asio
// sender). The caller owns the descriptor and ends it with CloseSerialDevice.
struct SerialDeviceOpen {
    int fd = -1;
    SerialOpenFailure failure = SerialOpenFailure::none;
    int error = 0;
};
SerialDeviceOpen OpenSerialDevice(int portIndex, const SerialLineSettings& settings,
                                  TtySystem& system = SystemTty());

// Applies `settings` to an open terminal in raw mode; false (errno set) when
// the rate is not supported or the device refuses them.
bool ApplySerialLineSettings(int fd, const SerialLineSettings& settings, TtySystem& system = SystemTty());

// Discards the input and whatever output is still pending, and drops RTS and
// DTR (where the device has them), so that closing the descriptor does not
// wait: a Linux tty with output pending holds close() for up to 30 s. After a
// drain that emptied the output, `drained` keeps the output side alone (a
// pty's output already sits in its peer's input, which a flush would cut).
void PrepareSerialDeviceClose(int fd, TtySystem& system = SystemTty(), bool drained = false);

// PrepareSerialDeviceClose, then close.
void AbortSerialDevice(int fd, TtySystem& system = SystemTty());

// The deadline a drain gets for `pendingBytes` at `settings`: twice the time
// on the wire plus a margin, at most two seconds (a line held by CTS must not
// freeze the window that closes it).
std::chrono::microseconds SerialDrainBudget(std::size_t pendingBytes, const SerialLineSettings& settings);

}  // namespace ovra
