#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

class QLocalSocket;

namespace ovra {

// A later start's end of the hand-over socket (hand_over_protocol.h). Every
// wait is bounded, so a first instance that hangs cannot keep a later start
// from ending.
class HandOverClient {
public:
    static constexpr std::chrono::milliseconds kWait{10000};

    explicit HandOverClient(std::chrono::milliseconds wait = kWait);
    ~HandOverClient();  // disconnects
    HandOverClient(const HandOverClient&) = delete;
    HandOverClient& operator=(const HandOverClient&) = delete;

    // False when nobody listens there: the first instance does not listen
    // yet, or it is gone.
    bool Connect(const std::filesystem::path& socket);
    // Sends one message and waits for its answer. False when the answer did
    // not come within the wait, or the connection ended first.
    bool Send(unsigned message);
    void Disconnect();

private:
    std::chrono::milliseconds wait_;
    std::unique_ptr<QLocalSocket> socket_;
};

}  // namespace ovra
