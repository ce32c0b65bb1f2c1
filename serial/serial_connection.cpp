/*
 * Sends one file over a serial port as a chain of asynchronous steps on a strand. Opening starts a
 * read loop and the first chunk; a successful write leads to the next chunk from transmit_,
 * directly or after a pacing wait, and the chain rests when there is none or XOFF holds it. The
 * read loop feeds the input to transmit_ and can restart a resting chain. mutex_ guards the state
 * the UI thread's calls share with the handlers, and busy_ keeps a second chain from starting.
 * Closing either drops the output or polls the driver until it has drained or a deadline passes.
 */
#include "serial/serial_connection.h"

#include "platform/core/serial_device_map.h"
#include "platform/core/serial_port.h"
#include "serial/serial_codes.h"
#include "serial/serial_log.h"
#include "serial/serial_port_settings.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace ovra {
namespace {

constexpr std::chrono::milliseconds kDrainPoll{10};

// The reason starts as the system's text for the error. A failed settings query keeps that text
// behind a plainer one, while an unsupported baud rate replaces it, so that the message names the
// rate.
std::string DescribeOpenFailure(const SerialSetup& setup, const SerialDeviceOpen& opened)
{
    const auto device = SerialDevicePath(setup.Port);
    const std::string port = setup.Port < 0 ? std::string("no COM port") : FormatComPortName(setup.Port);
    const std::string where = device ? fmt::format("{} ({})", port, device->string()) : port;
    std::string reason = std::generic_category().message(opened.error);
    if (opened.failure == SerialOpenFailure::get_settings)
        reason = fmt::format("not a serial device: {}", reason);
    else if (opened.failure == SerialOpenFailure::set_settings && !IsSupportedSerialRate(setup.Baud))
        reason = fmt::format("baud rate {} is not supported", setup.Baud);
    return fmt::format("{}: {}: {}", where, SerialOpenFailureText(opened.failure), reason);
}

}  // namespace

std::shared_ptr<SerialConnection> MakeSerialConnection(SerialExecutor executor, const SerialSetup& setup,
                                                       std::shared_ptr<SerialConnectionStatus> status)
{
    return std::make_shared<SerialConnection>(SerialConnection::Token{}, std::move(executor), setup,
                                              std::move(status));
}

SerialConnection::SerialConnection(Token, SerialExecutor executor, const SerialSetup& setup,
                                   std::shared_ptr<SerialConnectionStatus> status)
    : executor_(std::move(executor)),
      port_(executor_),
      timer_(executor_),
      setup_(setup),
      status_(std::move(status)),
      transmit_(setup)
{
    chunk_.reserve(kSerialChunk);
}

SerialConnection::~SerialConnection()
{
    // The port member closes the descriptor after this; nothing may be left
    // for close() to wait on.
    if (port_.is_open())
        PrepareSerialDeviceClose(port_.native_handle());
}

void SerialConnection::AsyncOpen()
{
    boost::asio::post(executor_, [self = shared_from_this()] {
        std::lock_guard lock(self->mutex_);
        self->Open();
    });
}

void SerialConnection::Open()
{
    // Close may have been called before this posted step ran; the port is then left untouched.
    if (closing_ || portOpen_)
        return;
    const SerialDeviceOpen opened = OpenSerialDevice(setup_.Port, ConnectionSettingsFor(setup_));
    if (opened.fd < 0) {
        ReportOpenFailure(DescribeOpenFailure(setup_, opened));
        return;
    }
    boost::system::error_code error;
    // Until assign succeeds the descriptor has no owner but this function, so the failure path
    // disposes of it; afterwards port_ owns it.
    port_.assign(opened.fd, error);
    if (error) {
        AbortSerialDevice(opened.fd);
        ReportOpenFailure(fmt::format("{}: {}", FormatComPortName(setup_.Port), error.message()));
        return;
    }
    portOpen_ = true;
    StartRead();
    // A file handed over while the port was still closed starts here, because the step posted by
    // SendFile does nothing when portOpen_ is false. In the other order that step starts the
    // sending.
    SendNext({});
}

void SerialConnection::ReportOpenFailure(const std::string& reason)
{
    LogSerialError(fmt::format("Error opening serial port: {}", reason));
    if (status_)
        status_->SetFailure(reason);
}

void SerialConnection::SendFile(const std::filesystem::path& file, std::uint64_t startOffset)
{
    auto stream = std::make_unique<std::ifstream>(file, std::ios::binary);
    // A stream offset is signed: a start offset of 2^63 or more would turn negative, so it is held
    // at INT64_MAX.
    if (*stream && startOffset > 0)
        stream->seekg(static_cast<std::streamoff>(std::min<std::uint64_t>(startOffset, INT64_MAX)));
    std::lock_guard lock(mutex_);
    transmit_.SetProgram(std::move(stream));
    boost::asio::post(executor_, [self = shared_from_this()] {
        std::lock_guard lock(self->mutex_);
        if (self->portOpen_ && !self->busy_)
            self->SendNext({});
    });
}

std::optional<std::uint64_t> SerialConnection::GetBytesSent() const
{
    std::lock_guard lock(mutex_);
    return transmit_.BytesSent();
}

bool SerialConnection::IsFileDone() const
{
    std::lock_guard lock(mutex_);
    return transmit_.ProgramDone();
}

bool SerialConnection::IsPausedByXoff() const
{
    std::lock_guard lock(mutex_);
    return !transmit_.ClearToSend() && !busy_;
}

void SerialConnection::Close()
{
    std::lock_guard lock(mutex_);
    if (closing_.exchange(true))
        return;
    // The port is only ever touched on the strand; the UI thread returns now.
    boost::asio::post(executor_, [self = shared_from_this()] {
        std::lock_guard lock(self->mutex_);
        // The end character may still be on its way: let it finish first.
        const bool done = self->transmit_.ProgramDone();
        if (done && self->busy_)
            self->closeWhenIdle_ = true;
        else
            self->ShutDownPort(done);
    });
}

void SerialConnection::StartRead()
{
    port_.async_read_some(boost::asio::buffer(readBuffer_),
                          [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
                              std::lock_guard lock(self->mutex_);
                              self->OnRead(error, count);
                          });
}

void SerialConnection::OnRead(const boost::system::error_code& error, std::size_t count)
{
    if (error) {
        OnError(error);
        return;
    }
    // Only an idle sender is resumed: a write or pacing wait in flight
    // continues by itself, and a second one would double the data.
    if (transmit_.FollowInput(std::string_view(readBuffer_.data(), count)) && !busy_)
        SendNext({});
    if (closing_)
        return;
    StartRead();
}

void SerialConnection::SendNext(const boost::system::error_code& error)
{
    if (error || !transmit_.ClearToSend() || closing_ || !portOpen_)
        return;
    // Without a chunk the chain ends here with busy_ false, which lets OnRead start it again.
    if (transmit_.NextChunk(chunk_))
        WriteChunk();
}

void SerialConnection::WriteChunk()
{
    // The write refers to chunk_ without copying it, so the string must stay unchanged until
    // OnWrite. OnRead and the step posted by SendFile therefore test busy_ before they call
    // SendNext.
    busy_ = true;
    boost::asio::async_write(port_, boost::asio::buffer(chunk_),
                             [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
                                 std::lock_guard lock(self->mutex_);
                                 self->OnWrite(error, count);
                             });
}

void SerialConnection::OnWrite(const boost::system::error_code& error, std::size_t count)
{
    busy_ = false;
    if (!error)
        transmit_.Sent(count);
    // This comes before the error check because closing_ is already set here and OnError would
    // return without shutting the port. The output is drained if the last write succeeded and
    // dropped if it failed.
    if (closeWhenIdle_) {
        ShutDownPort(!error);
        return;
    }
    if (error) {
        OnError(error);
        return;
    }
    if (!setup_.SmallBuffer) {
        SendNext({});
        return;
    }
    // The wait counts as busy: an XON arriving during it must not start a second chain beside the
    // one the timer resumes.
    busy_ = true;
    timer_.expires_after(kSerialSmallChunkPause);
    timer_.async_wait([self = shared_from_this()](const boost::system::error_code& waitError) {
        std::lock_guard lock(self->mutex_);
        self->busy_ = false;
        if (self->closeWhenIdle_) {
            self->ShutDownPort(true);
            return;
        }
        self->SendNext(waitError);
    });
}

void SerialConnection::OnError(const boost::system::error_code& error)
{
    // The cancel in ShutDownPort completes the pending read with operation_aborted; that is the
    // normal end of a close and is not logged.
    if (closing_ || error == boost::asio::error::operation_aborted)
        return;
    if (error)
        LogSerialError(fmt::format("Serial port closed: {}", error.message()));
    closing_ = true;
    ShutDownPort(false);
}

void SerialConnection::ShutDownPort(bool drain)
{
    closeWhenIdle_ = false;
    if (!portOpen_)
        return;
    portOpen_ = false;
    boost::system::error_code ignored;
    // Both cancels come before PollDrain, which uses timer_ again: cancelling later would cut its
    // first wait short.
    port_.cancel(ignored);
    timer_.cancel();
    if (!drain) {
        ClosePortNow(false);
        return;
    }
    int pending = 0;
    SystemTty().OutputQueue(port_.native_handle(), pending);
    // The deadline is set once and handed from poll to poll, so a stalled line cannot extend it. A
    // negative count becomes 0 first, since as a size_t it would be huge.
    PollDrain(std::chrono::steady_clock::now() +
              SerialDrainBudget(static_cast<std::size_t>(std::max(pending, 0)), ConnectionSettingsFor(setup_)));
}

// The end of a complete file is let out before the port closes, polling the
// driver's queue on the strand instead of blocking the worker thread.
void SerialConnection::PollDrain(std::chrono::steady_clock::time_point deadline)
{
    int pending = 0;
    // A queue that cannot be queried is treated like an empty one, as there is nothing left to
    // measure; running into the deadline closes as not drained.
    if (!port_.is_open() || SystemTty().OutputQueue(port_.native_handle(), pending) != 0 || pending <= 0) {
        ClosePortNow(true);
        return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
        ClosePortNow(false);
        return;
    }
    timer_.expires_after(kDrainPoll);
    timer_.async_wait([self = shared_from_this(), deadline](const boost::system::error_code&) {
        std::lock_guard lock(self->mutex_);
        self->PollDrain(deadline);
    });
}

void SerialConnection::ClosePortNow(bool drained)
{
    if (!port_.is_open())
        return;
    // The preparation needs the descriptor, so it has to precede the close that gives it up.
    PrepareSerialDeviceClose(port_.native_handle(), SystemTty(), drained);
    boost::system::error_code ignored;
    port_.close(ignored);  // a failed close must not end the worker thread
}

}  // namespace ovra
