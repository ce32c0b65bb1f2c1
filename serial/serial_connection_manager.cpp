#include "serial/serial_connection_manager.h"

#include <system_error>

namespace ovra {

SerialConnectionManager::SerialConnectionManager() = default;

SerialConnectionManager::~SerialConnectionManager()
{
    Stop();
    if (worker_.joinable())
        worker_.join();
    workGuard_.reset();
    // The context, destroyed last, shuts its services down: the handlers
    // still pending go, and with them the last references to their
    // connections, which close their ports.
}

void SerialConnectionManager::Start()
{
    Stop();
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        worker_.join();
    }
    workGuard_ = std::make_shared<WorkGuard>(context_.get_executor());
    worker_ = std::thread([this] {
        context_.restart();
        context_.run();
    });
}

void SerialConnectionManager::Stop()
{
    workGuard_.reset();
    context_.stop();
}

SerialExecutor SerialConnectionManager::MakeStrand()
{
    return boost::asio::make_strand(context_);
}

}  // namespace ovra
