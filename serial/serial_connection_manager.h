#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <memory>
#include <thread>

namespace ovra {

using SerialExecutor = boost::asio::strand<boost::asio::io_context::executor_type>;

// The serial worker thread: one I/O context on which every standard-mode
// transmission runs, each on its own strand. The application makes one at
// start-up, calls Start once, and destroys it (joining the thread) before the
// process-wide objects its connections use.
class SerialConnectionManager {
public:
    SerialConnectionManager();
    ~SerialConnectionManager();
    SerialConnectionManager(const SerialConnectionManager&) = delete;
    SerialConnectionManager& operator=(const SerialConnectionManager&) = delete;

    // Stops and joins a previous worker, then runs the context on a new one.
    // Called from the worker itself it throws std::system_error
    // (resource_deadlock_would_occur).
    void Start();

    // Lets the context return; pending handlers are not run.
    void Stop();

    // A new strand for one connection.
    SerialExecutor MakeStrand();

    boost::asio::io_context& Context() { return context_; }

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    boost::asio::io_context context_;
    std::shared_ptr<WorkGuard> workGuard_;  // empty when stopped
    std::thread worker_;
};

}  // namespace ovra
