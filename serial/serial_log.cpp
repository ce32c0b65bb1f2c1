/*
 * Routes serial error messages to a replaceable sink, or to the application's logger while the
 * sink is empty.
 */
#include "serial/serial_log.h"

#include "machines/log/logger.h"

#include <mutex>
#include <string>
#include <utility>

namespace ovra {
namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

SerialLogSink& Sink()
{
    static SerialLogSink sink;
    return sink;
}

}  // namespace

SerialLogSink SetSerialLogSink(SerialLogSink sink)
{
    std::lock_guard lock(SinkMutex());
    return std::exchange(Sink(), std::move(sink));
}

void LogSerialError(std::string_view message)
{
    SerialLogSink sink;
    {
        std::lock_guard lock(SinkMutex());
        // The copy lets the sink run without the lock; one that logs or sets another sink would
        // otherwise deadlock.
        sink = Sink();
    }
    if (sink)
        sink(message);
    else
        GetLogger()->LogError(message);
}

}  // namespace ovra
