#pragma once

#include "platform/core/tty_system.h"

#include <cerrno>
#include <string>
#include <vector>

namespace ovra::test {

// A scripted serial device behind the TtySystem seam, for what a pty cannot
// show: modem lines, line-error counters, a device that refuses its settings,
// output held back by CTS. One device, whatever path is opened. Time is
// virtual: SleepFor advances Now() and lets the driver send `drainPerSleep`
// bytes of its output queue. Single-threaded.
class FakeTtySystem final : public TtySystem {
public:
    // Script: errno values make the matching call fail (0 = succeed).
    int openError = 0;
    int lockError = 0;
    int getAttributesError = 0;
    int setAttributesError = 0;
    bool hasModemLines = true;       // false: modem ioctls fail with ENOTTY, as on a pty
    bool hasCounters = true;         // false: TIOCGICOUNT fails with ENOTTY
    int modemInputs = 0;             // TIOCM_CTS, TIOCM_DSR, ... as the device reports them
    TtyErrorCounters counters;       // cumulative, as the driver counts
    std::string input;               // bytes that have arrived, not yet read
    int readError = 0;               // errno for the next reads (EIO after a hang-up)
    int writeError = 0;
    std::size_t driverCapacity = 1 << 20; // the driver's output buffer: writes beyond it get EAGAIN
    std::size_t drainPerSleep = 0;   // bytes leaving the output queue per SleepFor (0: CTS held low)

    // Observed state.
    std::string path;                // last path opened
    int openFlags = 0;
    termios attributes{};            // what the device holds
    int outputLines = 0;             // TIOCM_DTR | TIOCM_RTS as driven
    std::string written;             // every byte the driver took
    std::size_t outQueue = 0;        // of those, bytes not yet on the wire
    bool open = false;
    std::vector<std::string> calls;  // flush, set lines, clear lines, close: in order

    static constexpr int kFd = 42;

    int Open(const char* devicePath, int flags) override;
    int Close(int fd) override;
    int Lock(int fd) override;
    int GetAttributes(int fd, termios& out) override;
    int SetAttributes(int fd, const termios& in) override;
    int Flush(int fd, int queueSelector) override;
    ssize_t Read(int fd, void* buffer, std::size_t size) override;
    ssize_t Write(int fd, const void* bytes, std::size_t size) override;
    int InputQueue(int fd, int& count) override;
    int OutputQueue(int fd, int& count) override;
    int GetModemBits(int fd, int& bits) override;
    int SetModemBits(int fd, int bits) override;
    int ClearModemBits(int fd, int bits) override;
    int GetErrorCounters(int fd, TtyErrorCounters& out) override;
    std::chrono::steady_clock::time_point Now() override { return now_; }
    void SleepFor(std::chrono::microseconds duration) override;

    std::chrono::microseconds Elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(now_ - std::chrono::steady_clock::time_point{});
    }

private:
    int Fail(int error)
    {
        errno = error;
        return -1;
    }
    bool Bad(int fd) const { return !open || fd != kFd; }

    std::chrono::steady_clock::time_point now_{};
};

}  // namespace ovra::test
