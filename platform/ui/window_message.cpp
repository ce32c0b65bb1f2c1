#include "platform/ui/window_message.h"

#include <QCoreApplication>

namespace ovra::platform {

QEvent::Type WindowMessage::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessage::WindowMessage(unsigned message, std::uintptr_t w_param, std::intptr_t l_param)
    : QEvent(EventType()), message_(message), w_param_(w_param), l_param_(l_param)
{
}

void PostWindowMessage(QObject* receiver, unsigned message, std::uintptr_t w_param, std::intptr_t l_param)
{
    QCoreApplication::postEvent(receiver, new WindowMessage(message, w_param, l_param));
}

}  // namespace ovra::platform
