#include "platform/core/tty_system.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace ovra {
namespace {

// A device that cannot frame 7 bits with parity (a pseudo-terminal, some USB
// adapters) takes every other setting and stays at 8 bits without parity;
// glibc then reports EINVAL. That line still carries the same bits: the ISO
// encoder sets the parity bit itself and the decoder strips it. So a refusal
// of exactly this kind is not a failure.
bool KeptEightBitsOnly(const termios& wanted, const termios& now)
{
    constexpr tcflag_t framing = CSIZE | PARENB | PARODD;
    return (now.c_cflag & framing) == CS8 && (wanted.c_cflag & ~framing) == (now.c_cflag & ~framing) &&
           wanted.c_iflag == now.c_iflag && wanted.c_oflag == now.c_oflag && wanted.c_lflag == now.c_lflag &&
           ::cfgetospeed(&wanted) == ::cfgetospeed(&now);
}

class RealTtySystem final : public TtySystem {
public:
    int Open(const char* path, int flags) override { return ::open(path, flags); }
    int Close(int fd) override { return ::close(fd); }
    int Lock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB); }
    int GetAttributes(int fd, termios& attributes) override { return ::tcgetattr(fd, &attributes); }
    int SetAttributes(int fd, const termios& attributes) override
    {
        if (::tcsetattr(fd, TCSANOW, &attributes) == 0)
            return 0;
        const int error = errno;
        termios now{};
        if (error == EINVAL && ::tcgetattr(fd, &now) == 0 && KeptEightBitsOnly(attributes, now))
            return 0;
        errno = error;
        return -1;
    }
    int Flush(int fd, int queueSelector) override { return ::tcflush(fd, queueSelector); }
    ssize_t Read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override { return ::write(fd, bytes, size); }
    int InputQueue(int fd, int& count) override { return ::ioctl(fd, FIONREAD, &count); }
    int OutputQueue(int fd, int& count) override { return ::ioctl(fd, TIOCOUTQ, &count); }
    int GetModemBits(int fd, int& bits) override { return ::ioctl(fd, TIOCMGET, &bits); }
    int SetModemBits(int fd, int bits) override { return ::ioctl(fd, TIOCMBIS, &bits); }
    int ClearModemBits(int fd, int bits) override { return ::ioctl(fd, TIOCMBIC, &bits); }

    int GetErrorCounters(int fd, TtyErrorCounters& counters) override
    {
        serial_icounter_struct raw{};
        if (::ioctl(fd, TIOCGICOUNT, &raw) != 0)
            return -1;
        counters.frame = raw.frame;
        counters.parity = raw.parity;
        counters.overrun = raw.overrun + raw.buf_overrun;
        return 0;
    }

    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
    void SleepFor(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

TtySystem& SystemTty()
{
    static RealTtySystem system;
    return system;
}

}  // namespace ovra
