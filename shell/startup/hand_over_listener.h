#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace ovra {

// The first instance's end of the hand-over socket (hand_over_protocol.h),
// on the UI thread. It admits the user's own processes only (the socket and
// its folder are the user's alone) and takes exactly two requests, 30017 and
// 30018; anything else, a line too long, or a connection that says nothing
// for `request_wait` is dropped unanswered.
class HandOverListener {
public:
    struct Handlers {
        // A later start handed over (with or without a file): bring the frame up.
        std::function<void()> raise;
        // 30017 or 30018; the message counts as handled when this returns.
        std::function<void(unsigned)> message;
    };

    static constexpr std::chrono::milliseconds kRequestWait{5000};

    explicit HandOverListener(Handlers handlers, std::chrono::milliseconds request_wait = kRequestWait);
    ~HandOverListener();
    HandOverListener(const HandOverListener&) = delete;
    HandOverListener& operator=(const HandOverListener&) = delete;

    // Listens on the socket path (see SingleInstance::SocketPath). False when
    // it cannot; the program then runs without taking hand-overs.
    bool Listen(const std::filesystem::path& socket);
    bool IsListening() const;

private:
    struct Connection;

    void Accept();
    void Read(QLocalSocket* socket, const std::shared_ptr<Connection>& connection);
    void Ended(QLocalSocket* socket, const std::shared_ptr<Connection>& connection);

    Handlers handlers_;
    std::chrono::milliseconds request_wait_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace ovra
