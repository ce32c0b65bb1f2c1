/*
 * Runs the far end of a pseudo-terminal on its own thread. Run polls the master and a wake pipe,
 * appends what it reads to `received_`, sends the script steps that have become due and then
 * notifies the waiting test. The mutex guards the record, the script and the flags; calls that
 * change a flag also write a byte to the pipe, so that the thread notices at once. Only the thread
 * closes the pair during a hang-up, and the destructor joins it before closing the remaining
 * descriptors.
 */
#include "tests/support/serial_peer/pty_peer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace ovra::test {

PtyPeer::PtyPeer(int portIndex) : portIndex_(portIndex)
{
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slavePath_ = ::ptsname(master_);
    // Raw from the start, so nothing the peer sends is echoed or translated
    // before the station configures the line.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    // Index 0 becomes OVRADNC_COM1: the variable counts ports from one.
    variable_ = "OVRADNC_COM" + std::to_string(portIndex_ + 1);
    ::setenv(variable_.c_str(), slavePath_.c_str(), 1);
    // Started last, because Run uses the descriptors set up above.
    thread_ = std::thread([this] { Run(); });
}

PtyPeer::~PtyPeer()
{
    {
        std::lock_guard lock(mutex_);
        // Set before the wake byte is written, so the thread finds the flag when it wakes.
        stop_ = true;
    }
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(wake_[1], &byte, 1);
    thread_.join();
    ::unsetenv(variable_.c_str());
    // After a hang-up the master and slave are already closed and hold -1, which is skipped here.
    for (int fd : {master_, slave_, wake_[0], wake_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void PtyPeer::Script(std::vector<Step> steps)
{
    std::lock_guard lock(mutex_);
    steps_ = std::move(steps);
    nextStep_ = 0;
    // Steps already due are sent here on the calling thread. The count covers all bytes since
    // construction, not since this call: with 10 bytes received, steps at 0 and 5 go out now and
    // one at 12 waits for two more.
    RunDueSteps();
}

void PtyPeer::Send(std::string_view bytes)
{
    std::lock_guard lock(mutex_);
    std::size_t done = 0;
    // The master is non-blocking, so a full pty gives EAGAIN and the write is tried again; a short
    // write continues at `done`.
    while (done < bytes.size() && !hungUp_) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
}

bool PtyPeer::WaitForBytes(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::size_t PtyPeer::WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Each arrival starts a new quiet period: with a quiet time of 100 ms and a last byte at
        // 80 ms, the wait ends at about 180 ms. The deadline is checked only after a wait, and on
        // reaching it the returned count may still be growing.
        const std::size_t before = received_.size();
        arrived_.wait_for(lock, quiet, [&] { return received_.size() != before; });
        if (received_.size() == before || std::chrono::steady_clock::now() >= end)
            return received_.size();
    }
}

std::string PtyPeer::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t PtyPeer::ReceivedCount() const
{
    std::lock_guard lock(mutex_);
    return received_.size();
}

std::vector<std::chrono::steady_clock::time_point> PtyPeer::ArrivalTimes() const
{
    std::lock_guard lock(mutex_);
    return arrivals_;
}

termios PtyPeer::SlaveSettings() const
{
    termios settings{};
    std::lock_guard lock(mutex_);
    ::tcgetattr(master_, &settings);
    return settings;
}

void PtyPeer::PauseReading(bool paused)
{
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(wake_[1], &byte, 1);
}

void PtyPeer::HangUp()
{
    // The peer thread closes the ends itself, between two polls: a poll in
    // progress on the master would hold it open, delaying the hang-up the
    // station is meant to see by a whole poll period or more.
    std::unique_lock lock(mutex_);
    hangUpAsked_ = true;
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(wake_[1], &byte, 1);
    // Waiting releases the mutex, which the thread needs to do the closing. `stop_` also ends the
    // wait, in case the thread has given up after a poll error.
    arrived_.wait(lock, [&] { return hungUp_ || stop_; });
}

void PtyPeer::RunDueSteps()
{
    // One read can make several steps due: 8 bytes arriving at once release steps at 3 and 5, in
    // order. A step whose count is lower than its predecessor's still waits for its turn.
    while (nextStep_ < steps_.size() && received_.size() >= steps_[nextStep_].whenReceived && !hungUp_) {
        const std::string& bytes = steps_[nextStep_++].send;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
    }
}

void PtyPeer::Run()
{
    char buffer[4096];
    for (;;) {
        int master;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            if (hangUpAsked_ && !hungUp_) {
                hungUp_ = true;
                ::close(std::exchange(slave_, -1));
                ::close(std::exchange(master_, -1));
                arrived_.notify_all();
            }
            // Copied under the lock, because the poll below runs without it; -1 leaves the master
            // out of the poll.
            master = hungUp_ || paused_ ? -1 : master_;
        }
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {master, POLLIN, 0}};
        // The 50 ms limit lets the flags be seen even without a wake byte.
        if (::poll(fds, master >= 0 ? 2 : 1, 50) < 0 && errno != EINTR) {
            std::lock_guard lock(mutex_);
            stop_ = true;  // nobody waits for a hang-up that will not come
            arrived_.notify_all();
            return;
        }
        if (fds[0].revents != 0) {
            char drain[16];
            // Empties the non-blocking pipe, or the next poll would return at once.
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (master < 0 || (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        std::lock_guard lock(mutex_);
        // Reading may have been paused while the lock was free, so the flags are checked again
        // before bytes are taken.
        if (hungUp_ || paused_)
            continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            // EIO: no slave open; the peer holds one, so this is transient.
            continue;
        }
        received_.append(buffer, static_cast<std::size_t>(n));
        // Bytes from one read share one time stamp, which keeps `arrivals_` as long as
        // `received_`.
        arrivals_.insert(arrivals_.end(), static_cast<std::size_t>(n), std::chrono::steady_clock::now());
        RunDueSteps();
        arrived_.notify_all();
    }
}

}  // namespace ovra::test
