#include "platform/ui/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>
#include <mutex>

namespace ovra {

namespace {

// The tasks wait in a queue of our own, under a mutex that ThreadSanitizer
// sees; Qt carries only a wake-up without data (its own hand-over happens
// inside Qt, where the sanitizer cannot see the lock). One wake-up is posted
// per task and runs one task, so a task never runs before it was posted and
// keeps its place among the other events of the UI thread.
struct TaskQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;  // guarded by mutex
};

TaskQueue& Tasks()
{
    static TaskQueue queue;
    return queue;
}

void RunOneTask()
{
    std::function<void()> task;
    {
        TaskQueue& queue = Tasks();
        std::lock_guard lock(queue.mutex);
        if (queue.tasks.empty())
            return;
        task = std::move(queue.tasks.front());
        queue.tasks.pop_front();
    }
    task();
}

}  // namespace

void PostToUiThread(std::function<void()> task)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || !task)
        return;
    {
        TaskQueue& queue = Tasks();
        std::lock_guard lock(queue.mutex);
        queue.tasks.push_back(std::move(task));
    }
    QMetaObject::invokeMethod(application, &RunOneTask, Qt::QueuedConnection);
}

}  // namespace ovra
