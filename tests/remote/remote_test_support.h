#pragma once

#include "remote/http_client_manager.h"
#include "tests/support/loopback_server/loopback_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>
#include <boost/url/url.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ovra::test {

// Long enough for a sanitizer run on a loaded machine; a wait that succeeds
// returns as soon as its condition holds.
inline constexpr std::chrono::seconds kWait{60};

// Waits (generously: CI may be loaded) until `condition` holds.
template <class Condition>
bool Eventually(Condition condition, std::chrono::seconds wait = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Deadlines that a loaded machine does not reach by accident (an 8 MiB reply
// under the sanitizers can take seconds), yet below kWait, so that a stuck
// exchange still ends in its handler; tests of a deadline pass a short one.
inline HttpClientTimeouts QuickTimeouts(std::chrono::milliseconds exchange = std::chrono::seconds(45)) {
    HttpClientTimeouts timeouts;
    timeouts.exchange = exchange;
    timeouts.websocket_connect = std::chrono::seconds(45);
    timeouts.websocket_handshake = std::chrono::seconds(45);
    return timeouts;
}

struct ExchangeResult {
    boost::urls::url url;
    std::string body;
    boost::system::error_code error;
    unsigned status = 0;
    std::thread::id thread;
};

// Starts one exchange and returns the future of its outcome; a second call of
// the handler (which must never happen) is counted in `extra_calls`.
struct PendingExchange {
    std::future<ExchangeResult> result;
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
};

inline PendingExchange StartExchange(HttpClientManager& manager, HttpVerb verb, const std::string& url,
                                     std::optional<std::string> body = std::nullopt) {
    PendingExchange pending;
    auto promise = std::make_shared<std::promise<ExchangeResult>>();
    pending.result = promise->get_future();
    manager.Request(verb, boost::urls::url(url), std::move(body),
                    HttpResponseStatusHandler([promise, calls = pending.calls](boost::urls::url reply_url,
                                                                               std::string reply_body,
                                                                               boost::system::error_code error,
                                                                               unsigned status) {
                        if (calls->fetch_add(1) == 0) {
                            promise->set_value(ExchangeResult{std::move(reply_url), std::move(reply_body), error,
                                                              status, std::this_thread::get_id()});
                        }
                    }));
    return pending;
}

// Waits for the outcome; fails the test (and returns an empty result) on a hang.
inline ExchangeResult Await(PendingExchange& pending) {
    if (pending.result.wait_for(kWait) != std::future_status::ready) {
        ADD_FAILURE() << "no reply within " << kWait.count() << " s";
        return {};
    }
    return pending.result.get();
}

inline ExchangeResult RunExchange(HttpClientManager& manager, HttpVerb verb, const std::string& url,
                                  std::optional<std::string> body = std::nullopt) {
    auto pending = StartExchange(manager, verb, url, std::move(body));
    return Await(pending);
}

// Everything a WebSocket handler received, in order. The handler shares the
// log's state, so a socket that delivers after the log went out of scope
// (its final call while the manager stops) writes into live memory.
class WebsocketLog {
public:
    WebsocketMessageHandler Handler() {
        return [state = state_](std::string message, boost::system::error_code error) {
            std::lock_guard lock(state->mutex);
            if (error) {
                ++state->final_calls;
                state->final_error = error;
                state->final_text = std::move(message);
            } else {
                if (state->final_calls != 0) {
                    ++state->messages_after_end;
                }
                state->messages.push_back(std::move(message));
            }
            state->changed.notify_all();
        };
    }

    bool WaitForEnd(std::chrono::milliseconds timeout = kWait) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout, [&] { return state_->final_calls != 0; });
    }
    bool WaitForMessages(std::size_t count, std::chrono::milliseconds timeout = kWait) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout, [&] { return state_->messages.size() >= count; });
    }

    std::vector<std::string> Messages() const {
        std::lock_guard lock(state_->mutex);
        return state_->messages;
    }
    boost::system::error_code FinalError() const {
        std::lock_guard lock(state_->mutex);
        return state_->final_error;
    }
    std::string FinalText() const {
        std::lock_guard lock(state_->mutex);
        return state_->final_text;
    }
    int FinalCalls() const {
        std::lock_guard lock(state_->mutex);
        return state_->final_calls;
    }
    int MessagesAfterEnd() const {
        std::lock_guard lock(state_->mutex);
        return state_->messages_after_end;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> messages;
        boost::system::error_code final_error;
        std::string final_text;
        int final_calls = 0;
        int messages_after_end = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A loopback port with nothing listening: bound, then released.
inline std::uint16_t UnusedPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace ovra::test
