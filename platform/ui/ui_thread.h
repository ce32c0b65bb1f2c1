#pragma once

#include <QPointer>

#include <functional>
#include <utility>

namespace ovra {

// Runs `task` on the UI thread, after the events already queued there. Safe
// from any thread; the application object (qApp) is the context, so the call
// is never lost because some window went meanwhile. Without an application
// object the task is dropped.
//
// Reply handlers on the network or serial thread never touch a widget: they
// hand the UI effect over with this. A task that uses a window guards it
// with a QPointer made on the UI thread (when the request was sent) and
// checks it inside the task, on the UI thread — the overload below does both.
void PostToUiThread(std::function<void()> task);

// Calls task(*receiver) on the UI thread when `receiver` still exists then;
// otherwise nothing happens. Make the QPointer on the UI thread.
template <class Object, class Task>
void PostToUiThread(QPointer<Object> receiver, Task task)
{
    PostToUiThread([receiver = std::move(receiver), task = std::move(task)]() mutable {
        if (Object* alive = receiver.data())
            task(*alive);
    });
}

}  // namespace ovra
