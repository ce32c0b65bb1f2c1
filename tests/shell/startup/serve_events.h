#pragma once

#include "tests/support/ui/qt_application.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <future>

namespace ovra::test {

// Handles this thread's events until `done`, for at most `time`.
template <class Done>
bool ServeUntil(Done done, std::chrono::milliseconds time = kEventWait)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > time.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs `work` on a thread of its own, as a later start in another process
// would, while this thread serves the station's events.
template <class Work>
auto WhileServing(Work work)
{
    auto future = std::async(std::launch::async, std::move(work));
    ServeUntil([&] { return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
    return future.get();
}

}  // namespace ovra::test
