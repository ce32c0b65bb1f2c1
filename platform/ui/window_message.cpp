#include "platform/ui/window_message.h"

#include "platform/ui/thread_handoff.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace ovra {

namespace {

#if defined(__SANITIZE_THREAD__)
// Accepts the hand-over of every event of the UI thread before anything else
// reads it: application filters run ahead of the receiver's own filters (any
// of which may look at a message's type) and of its event(). An event that
// was not handed over has nothing to accept.
class HandoffAcceptor final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        detail::AcceptHandoff(event);
        return false;
    }
};

// Installed once per application object, from its own thread: by the objects
// that receive messages, when they are made.
void AcceptHandoffsOnThisThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || application->thread() != QThread::currentThread())
        return;
    static QPointer<QObject> acceptor;  // touched on the UI thread only
    if (acceptor)
        return;
    acceptor = new HandoffAcceptor(application);
    application->installEventFilter(acceptor);
}
#else
void AcceptHandoffsOnThisThread() {}
#endif

}  // namespace

QEvent::Type WindowMessage::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessage::WindowMessage(unsigned message, std::uintptr_t w_param, std::intptr_t l_param, std::any payload)
    : QEvent(EventType()), message_(message), w_param_(w_param), l_param_(l_param), payload_(std::move(payload))
{
}

WindowMessage::~WindowMessage()
{
    // A message freed undelivered (its receiver went first) was never seen
    // by the acceptor.
    detail::AcceptHandoff(this);
}

void PostWindowMessage(QObject* receiver, unsigned message, std::uintptr_t w_param, std::intptr_t l_param,
                       std::any payload)
{
    if (receiver == nullptr)
        return;
    AcceptHandoffsOnThisThread();
    auto* event = new WindowMessage(message, w_param, l_param, std::move(payload));
    detail::AnnounceHandoff(event);
    QCoreApplication::postEvent(receiver, event);
}

std::shared_ptr<WindowMessageTarget> WindowMessageTarget::Create(QObject* receiver)
{
    AcceptHandoffsOnThisThread();
    std::shared_ptr<WindowMessageTarget> target(new WindowMessageTarget);
    target->receiver_ = receiver;
    if (receiver != nullptr) {
        // Emitted from ~QObject before it removes the receiver's queued
        // events, on the receiver's thread: posts made before Clear are
        // dropped with those events, posts after it find no receiver.
        QObject::connect(receiver, &QObject::destroyed, [weak = std::weak_ptr(target)] {
            if (auto alive = weak.lock())
                alive->Clear();
        });
    }
    return target;
}

bool WindowMessageTarget::Post(unsigned message, std::uintptr_t w_param, std::intptr_t l_param, std::any payload)
{
    std::lock_guard lock(mutex_);
    if (receiver_ == nullptr)
        return false;
    auto* event = new WindowMessage(message, w_param, l_param, std::move(payload));
    detail::AnnounceHandoff(event);
    QCoreApplication::postEvent(receiver_, event);
    return true;
}

bool WindowMessageTarget::Alive() const
{
    std::lock_guard lock(mutex_);
    return receiver_ != nullptr;
}

void WindowMessageTarget::Clear()
{
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

WindowMessageMap::WindowMessageMap(QObject* receiver) : QObject(receiver)
{
    AcceptHandoffsOnThisThread();
    receiver->installEventFilter(this);
}

WindowMessageMap& WindowMessageMap::On(unsigned message, Handler handler)
{
    handlers_[message] = std::move(handler);
    return *this;
}

bool WindowMessageMap::Dispatch(const WindowMessage& message) const
{
    const auto found = handlers_.find(message.Message());
    if (found == handlers_.end())
        return false;
    found->second(message);
    return true;
}

bool WindowMessageMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == WindowMessage::EventType())
        return Dispatch(static_cast<const WindowMessage&>(*event));
    return false;
}

}  // namespace ovra
