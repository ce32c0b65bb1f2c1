#include "platform/ui/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ovra {

void PostToUiThread(std::function<void()> task)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || !task)
        return;
    QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}

}  // namespace ovra
