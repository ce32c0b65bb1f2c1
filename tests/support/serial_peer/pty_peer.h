#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>
#include <vector>

namespace ovra::test {

// How long a test waits for something the peer or the station's threads
// make happen: generous, because a loaded machine can stall a thread for
// seconds; a wait that succeeds returns as soon as its condition holds.
inline constexpr std::chrono::seconds kPeerWait{30};

// The far end of a serial line: a pseudo-terminal pair whose slave becomes
// COM port `portIndex` (OVRADNC_COM{n} points at it while the peer lives).
// A thread on the master reads everything the station sends and answers by
// script; tests may also send at any time and read the slave's settings back.
// Make the peer before the threads that open the port start.
class PtyPeer {
public:
    // When `whenReceived` bytes have arrived in total, send `send`.
    struct Step {
        std::size_t whenReceived = 0;
        std::string send;
    };

    explicit PtyPeer(int portIndex);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

    // Steps run in order on the peer thread, each once, right after the read
    // that reaches its count.
    void Script(std::vector<Step> steps);

    void Send(std::string_view bytes);

    // Waits until at least `count` bytes have arrived; false on timeout.
    bool WaitForBytes(std::size_t count, std::chrono::milliseconds timeout);

    // Waits until nothing has arrived for `quiet`; returns the count then.
    std::size_t WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

    std::string Received() const;
    std::size_t ReceivedCount() const;

    // When each received byte arrived, in the order received.
    std::vector<std::chrono::steady_clock::time_point> ArrivalTimes() const;

    // The slave's settings as the station left them (tcgetattr on the master).
    termios SlaveSettings() const;

    // Stops or resumes reading: while stopped the pty fills up and the
    // station's writes stay in flight, as on a slow line.
    void PauseReading(bool paused);

    // Closes both ends as a machine that is switched off: the station's next
    // read or write on the slave fails. Returns once both ends are closed.
    void HangUp();

private:
    void Run();
    void RunDueSteps();  // with mutex_ held

    int portIndex_;
    int master_ = -1;
    int slave_ = -1;  // held open so the line stays up between the station's opens
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    std::string variable_;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    bool stop_ = false;
    bool hangUpAsked_ = false;
    bool hungUp_ = false;
    bool paused_ = false;
    std::thread thread_;
};

}  // namespace ovra::test
