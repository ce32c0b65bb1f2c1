// The termios implementation of the serial port layer.

#include "platform/core/serial_device_map.h"
#include "platform/core/serial_port.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace ovra {
namespace {

struct RateSpeed {
    int baud;
    speed_t speed;
};

constexpr std::array<RateSpeed, 12> kRates{{
    {110, B110}, {150, B150}, {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400},
    {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
}};

constexpr std::chrono::microseconds kDrainPoll{5000};
constexpr std::chrono::microseconds kMaxDrain{2'000'000};

bool SpeedOf(int baud, speed_t& speed)
{
    for (const RateSpeed& rate : kRates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

// Modem-line calls fail on devices without lines (a pty answers ENOTTY or
// EINVAL); the line simply has none, which is not an error of the port.
void IgnoreModemFailure(int) {}

void SetOutputLines(int fd, bool on, TtySystem& system)
{
    const int bits = TIOCM_DTR | TIOCM_RTS;
    IgnoreModemFailure(on ? system.SetModemBits(fd, bits) : system.ClearModemBits(fd, bits));
}

class TermiosSerialLine final : public SerialLine {
public:
    TermiosSerialLine(int fd, const SerialLineSettings& settings, TtySystem& system)
        : fd_(fd), settings_(settings), system_(system)
    {
        haveCounters_ = system_.GetErrorCounters(fd_, counters_) == 0;
    }

    ~TermiosSerialLine() override { Close(SerialCloseMode::abort); }

    SerialLineStatus QueryStatus() override
    {
        SerialLineStatus status;
        if (fd_ < 0)
            return status;
        status.errors = stickyErrors_;
        stickyErrors_ = 0;
        TtyErrorCounters now;
        if (haveCounters_ && system_.GetErrorCounters(fd_, now) == 0) {
            if (now.frame != counters_.frame)
                status.errors |= SerialErrorFrame;
            if (now.parity != counters_.parity)
                status.errors |= SerialErrorParity;
            if (now.overrun != counters_.overrun)
                status.errors |= SerialErrorOverrun;
            counters_ = now;
        }
        int count = 0;
        if (system_.InputQueue(fd_, count) == 0 && count > 0)
            status.inQueue = static_cast<std::size_t>(count);
        status.outQueue = QueuedBytes() + DriverOutput();
        return status;
    }

    std::size_t Read(char* buffer, std::size_t size) override
    {
        if (fd_ < 0 || size == 0)
            return 0;
        for (;;) {
            const ssize_t n = system_.Read(fd_, buffer, size);
            if (n > 0)
                return static_cast<std::size_t>(n);
            if (n < 0 && errno == EINTR)
                continue;
            // With VMIN 1 an empty line answers EAGAIN; 0 means the line was
            // hung up, which is as final as an I/O error.
            if (n == 0 || errno != EAGAIN)
                stickyErrors_ |= SerialErrorDeviceIo;
            return 0;
        }
    }

    void Write(std::string_view bytes) override
    {
        if (fd_ < 0)
            return;
        pending_.append(bytes);
        FlushWrites();
    }

    void FlushWrites() override
    {
        while (fd_ >= 0 && sent_ < pending_.size()) {
            const ssize_t n = system_.Write(fd_, pending_.data() + sent_, pending_.size() - sent_);
            if (n > 0) {
                sent_ += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                // The device is gone; what is queued can never go out.
                stickyErrors_ |= SerialErrorDeviceIo;
                DropQueue();
            }
            break;
        }
        if (sent_ == pending_.size())
            DropQueue();
        else if (sent_ > 64 * 1024 && sent_ > pending_.size() / 2)
            pending_.erase(0, std::exchange(sent_, 0));
    }

    void Purge() override
    {
        DropQueue();
        if (fd_ >= 0)
            system_.Flush(fd_, TCIOFLUSH);
    }

    std::uint32_t ModemStatus() override
    {
        int bits = 0;
        if (fd_ < 0 || system_.GetModemBits(fd_, bits) != 0)
            return 0;
        std::uint32_t status = 0;
        if (bits & TIOCM_CTS)
            status |= SerialModemCts;
        if (bits & TIOCM_DSR)
            status |= SerialModemDsr;
        if (bits & TIOCM_RNG)
            status |= SerialModemRing;
        if (bits & TIOCM_CAR)
            status |= SerialModemDcd;
        return status;
    }

    void SetDtr(bool on) override { SetLine(TIOCM_DTR, on); }
    void SetRts(bool on) override { SetLine(TIOCM_RTS, on); }

    void Close(SerialCloseMode mode) override
    {
        if (fd_ < 0)
            return;
        const bool drained = mode == SerialCloseMode::drain && Drain();
        DropQueue();
        const int fd = std::exchange(fd_, -1);
        PrepareSerialDeviceClose(fd, system_, drained);
        system_.Close(fd);
    }

private:
    std::size_t QueuedBytes() const { return pending_.size() - sent_; }

    std::size_t DriverOutput()
    {
        int count = 0;
        return system_.OutputQueue(fd_, count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
    }

    void DropQueue()
    {
        pending_.clear();
        sent_ = 0;
    }

    void SetLine(int bit, bool on)
    {
        if (fd_ >= 0)
            IgnoreModemFailure(on ? system_.SetModemBits(fd_, bit) : system_.ClearModemBits(fd_, bit));
    }

    // Polls instead of tcdrain, which has no deadline and would wait for
    // ever on a line that CTS holds.
    // True when everything went out before the deadline.
    bool Drain()
    {
        FlushWrites();
        const auto deadline = system_.Now() + SerialDrainBudget(QueuedBytes() + DriverOutput(), settings_);
        for (;;) {
            FlushWrites();
            if (QueuedBytes() == 0 && DriverOutput() == 0)
                return true;
            if (fd_ < 0 || system_.Now() >= deadline)
                return false;
            system_.SleepFor(kDrainPoll);
        }
    }

    int fd_;
    SerialLineSettings settings_;
    TtySystem& system_;
    std::string pending_;        // bytes written by the caller ...
    std::size_t sent_ = 0;       // ... of which this many are with the driver
    std::uint32_t stickyErrors_ = 0;
    bool haveCounters_ = false;  // the device counts line errors (a pty does not)
    TtyErrorCounters counters_;
};

}  // namespace

std::string_view SerialOpenFailureText(SerialOpenFailure failure)
{
    switch (failure) {
    case SerialOpenFailure::none:
        return {};
    case SerialOpenFailure::open:
        return "Could not open COM port";
    case SerialOpenFailure::get_settings:
        return "Could not retrieve RS232 parameters";
    case SerialOpenFailure::set_settings:
        return "Could not set COM port";
    }
    return {};
}

bool IsSupportedSerialRate(int baud)
{
    speed_t speed = 0;
    return SpeedOf(baud, speed);
}

bool ApplySerialLineSettings(int fd, const SerialLineSettings& settings, TtySystem& system)
{
    speed_t speed = 0;
    if (!SpeedOf(settings.baud, speed) || (settings.dataBits != 7 && settings.dataBits != 8) ||
        (settings.stopBits != 1 && settings.stopBits != 2)) {
        errno = EINVAL;
        return false;
    }
    termios t{};
    if (system.GetAttributes(fd, t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | (settings.dataBits == 7 ? CS7 : CS8);
    if (settings.stopBits == 2)
        t.c_cflag |= CSTOPB;
    // Parity errors are counted and reported through the status query; the
    // byte itself is passed on unchanged (no INPCK), as the windows expect.
    if (settings.parity == SerialParity::even)
        t.c_cflag |= PARENB;
    if (settings.ctsFlow)
        t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK | ISTRIP);
    if (settings.xonOutput)
        t.c_iflag |= IXON;
    if (settings.xonInput)
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // The descriptor is non-blocking, so reads never wait either way; VMIN 1
    // makes an empty read fail with EAGAIN instead of returning 0, which Asio
    // (and anyone else) would take for the end of the file.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (system.SetAttributes(fd, t) != 0)
        return false;
    // tcsetattr succeeds when any part was taken; read the rate back. (The
    // framing is not checked: a pseudo-terminal always reports 8 bits.)
    termios check{};
    if (system.GetAttributes(fd, check) != 0)
        return false;
    if (::cfgetospeed(&check) != speed) {
        errno = EINVAL;
        return false;
    }
    return true;
}

SerialDeviceOpen OpenSerialDevice(int portIndex, const SerialLineSettings& settings, TtySystem& system)
{
    SerialDeviceOpen result;
    const auto device = SerialDevicePath(portIndex);
    if (!device) {
        result.failure = SerialOpenFailure::open;
        result.error = ENOENT;
        return result;
    }
    const int fd = system.Open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.failure = SerialOpenFailure::open;
        result.error = errno;
        return result;
    }
    auto fail = [&](SerialOpenFailure failure) {
        result.failure = failure;
        result.error = errno;
        system.Close(fd);
        return result;
    };
    // TIOCEXCL would not stop root; a lock does, and dies with the process.
    if (system.Lock(fd) != 0)
        return fail(SerialOpenFailure::open);
    termios current{};
    if (system.GetAttributes(fd, current) != 0)
        return fail(SerialOpenFailure::get_settings);
    if (!ApplySerialLineSettings(fd, settings, system))
        return fail(SerialOpenFailure::set_settings);
    // DTR and RTS on: DTR has no handshake form in termios, and with CRTSCTS
    // the driver takes RTS over from here.
    SetOutputLines(fd, true, system);
    system.Flush(fd, TCIOFLUSH);
    result.fd = fd;
    return result;
}

SerialLineOpen OpenSerialLine(int portIndex, const SerialLineSettings& settings, TtySystem& system)
{
    SerialLineOpen result;
    const SerialDeviceOpen device = OpenSerialDevice(portIndex, settings, system);
    result.failure = device.failure;
    result.error = device.error;
    if (device.fd >= 0)
        result.line = std::make_unique<TermiosSerialLine>(device.fd, settings, system);
    return result;
}

void PrepareSerialDeviceClose(int fd, TtySystem& system, bool drained)
{
    if (fd < 0)
        return;
    system.Flush(fd, drained ? TCIFLUSH : TCIOFLUSH);
    SetOutputLines(fd, false, system);
}

void AbortSerialDevice(int fd, TtySystem& system)
{
    if (fd < 0)
        return;
    PrepareSerialDeviceClose(fd, system);
    system.Close(fd);
}

std::chrono::microseconds SerialDrainBudget(std::size_t pendingBytes, const SerialLineSettings& settings)
{
    const int bitsPerChar = 1 + settings.dataBits + (settings.parity == SerialParity::none ? 0 : 1) +
                            settings.stopBits;
    const long long baud = std::max(settings.baud, 1);
    const long long onWire =
        static_cast<long long>(std::min<std::size_t>(pendingBytes, 1u << 20)) * bitsPerChar * 1'000'000 / baud;
    return std::min(std::chrono::microseconds(2 * onWire + 100'000), kMaxDrain);
}

}  // namespace ovra
