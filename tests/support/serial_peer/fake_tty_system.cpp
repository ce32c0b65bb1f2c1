/*
 * Plays a serial device in memory: each call checks the descriptor, then the scripted error, and
 * only then touches the public fields a test sets and inspects. Written bytes go to both the
 * `written` record and the `outQueue` count, so the last `outQueue` bytes of `written` are those
 * still waiting in the driver. Only SleepFor drains that queue, so code that waits for output must
 * sleep through this object to see progress.
 */
#include "tests/support/serial_peer/fake_tty_system.h"

#include <algorithm>
#include <cstring>
#include <sys/ioctl.h>

namespace ovra::test {

int FakeTtySystem::Open(const char* devicePath, int flags)
{
    // Recorded before the scripted error, so a test can also inspect an open that failed.
    path = devicePath;
    openFlags = flags;
    if (openError != 0)
        return Fail(openError);
    open = true;
    return kFd;
}

int FakeTtySystem::Close(int fd)
{
    if (Bad(fd))
        return Fail(EBADF);
    calls.push_back("close");
    open = false;
    return 0;
}

int FakeTtySystem::Lock(int fd)
{
    if (Bad(fd))
        return Fail(EBADF);
    return lockError != 0 ? Fail(lockError) : 0;
}

int FakeTtySystem::GetAttributes(int fd, termios& out)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (getAttributesError != 0)
        return Fail(getAttributesError);
    out = attributes;
    return 0;
}

int FakeTtySystem::SetAttributes(int fd, const termios& in)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (setAttributesError != 0)
        return Fail(setAttributesError);
    attributes = in;
    return 0;
}

int FakeTtySystem::Flush(int fd, int queueSelector)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (queueSelector == TCIFLUSH || queueSelector == TCIOFLUSH)
        input.clear();
    if (queueSelector == TCOFLUSH || queueSelector == TCIOFLUSH) {
        // The waiting bytes are the tail of the record: with 10 bytes written and 4 queued, the
        // first 6 stay.
        written.resize(written.size() - outQueue);  // never reached the wire
        outQueue = 0;
    }
    calls.push_back(queueSelector == TCIOFLUSH ? "flush both" : "flush");
    return 0;
}

ssize_t FakeTtySystem::Read(int fd, void* buffer, std::size_t size)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (readError != 0)
        return Fail(readError);
    // An empty input acts like a non-blocking read with no data, not like end of file.
    if (input.empty())
        return Fail(EAGAIN);
    const std::size_t n = std::min(size, input.size());
    std::memcpy(buffer, input.data(), n);
    input.erase(0, n);
    return static_cast<ssize_t>(n);
}

ssize_t FakeTtySystem::Write(int fd, const void* bytes, std::size_t size)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (writeError != 0)
        return Fail(writeError);
    // Takes only what fits, as a real driver may: with a capacity of 8 and 5 bytes queued, a write
    // of 10 returns 3. The comparison keeps the unsigned subtraction from wrapping when a test
    // lowers the capacity below the queue.
    const std::size_t room = driverCapacity > outQueue ? driverCapacity - outQueue : 0;
    const std::size_t n = std::min(size, room);
    if (n == 0)
        return Fail(EAGAIN);
    written.append(static_cast<const char*>(bytes), n);
    outQueue += n;
    return static_cast<ssize_t>(n);
}

int FakeTtySystem::InputQueue(int fd, int& count)
{
    if (Bad(fd))
        return Fail(EBADF);
    count = static_cast<int>(input.size());
    return 0;
}

int FakeTtySystem::OutputQueue(int fd, int& count)
{
    if (Bad(fd))
        return Fail(EBADF);
    count = static_cast<int>(outQueue);
    return 0;
}

int FakeTtySystem::GetModemBits(int fd, int& bits)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (!hasModemLines)
        return Fail(ENOTTY);
    // Merges the device's inputs with the lines driven by the caller, as TIOCMGET reports both in
    // one word.
    bits = modemInputs | outputLines;
    return 0;
}

int FakeTtySystem::SetModemBits(int fd, int bits)
{
    if (Bad(fd))
        return Fail(EBADF);
    // Logged before the ENOTTY check, so the attempt shows up even on a device without modem
    // lines.
    calls.push_back("raise lines " + std::to_string(bits));
    if (!hasModemLines)
        return Fail(ENOTTY);
    outputLines |= bits;
    return 0;
}

int FakeTtySystem::ClearModemBits(int fd, int bits)
{
    if (Bad(fd))
        return Fail(EBADF);
    calls.push_back("drop lines " + std::to_string(bits));
    if (!hasModemLines)
        return Fail(ENOTTY);
    outputLines &= ~bits;
    return 0;
}

int FakeTtySystem::GetErrorCounters(int fd, TtyErrorCounters& out)
{
    if (Bad(fd))
        return Fail(EBADF);
    if (!hasCounters)
        return Fail(ENOTTY);
    out = counters;
    return 0;
}

void FakeTtySystem::SleepFor(std::chrono::microseconds duration)
{
    now_ += duration;
    // Drains no more than is queued, so the unsigned count stops at zero.
    outQueue -= std::min(outQueue, drainPerSleep);
}

}  // namespace ovra::test
