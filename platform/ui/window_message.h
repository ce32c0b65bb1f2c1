#pragma once

#include <QEvent>
#include <QObject>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ovra {

// A private window message (number, wParam, lParam) carried as a Qt event,
// for posts from worker threads and from outside the process (the second
// instance's hand-over). Messages that one UI object sends to another
// synchronously are direct calls or signals instead.
//
// Where a message's lParam points to data (a path, a file header), the post
// carries an owned copy of it as the payload: the poster's object may be gone
// by the time the message is handled. The payload is freed with the event,
// also when the event is never delivered (its receiver went first).
//
// The numbers stay named constants in a header of the layer that owns them.
class WindowMessage final : public QEvent {
public:
    static QEvent::Type EventType();

    WindowMessage(unsigned message, std::uintptr_t w_param, std::intptr_t l_param, std::any payload = {});
    ~WindowMessage() override;

    unsigned Message() const { return message_; }
    std::uintptr_t WParam() const { return w_param_; }
    std::intptr_t LParam() const { return l_param_; }

    // The payload as a T, or null when the message carries none or another type.
    template <class T>
    const T* Payload() const
    {
        return std::any_cast<T>(&payload_);
    }
    bool HasPayload() const { return payload_.has_value(); }

private:
    unsigned message_;
    std::uintptr_t w_param_;
    std::intptr_t l_param_;
    std::any payload_;
};

// Posts a message to `receiver`; it is handled later on the receiver's thread.
// Safe from any thread, but only while the receiver certainly exists: the
// main frame, which is destroyed after the worker threads are joined, or the
// poster's own window on the UI thread. A window that may go while a worker
// still posts to it hands out a WindowMessageTarget instead. A null receiver
// is ignored.
void PostWindowMessage(QObject* receiver, unsigned message, std::uintptr_t w_param = 0, std::intptr_t l_param = 0,
                       std::any payload = {});

// A handle through which worker threads post to a window that may be
// destroyed before them. The window makes it and hands out copies of the
// shared pointer:
//
//   target_ = WindowMessageTarget::Create(this);   // UI thread
//   worker  = [target = target_] { target->Post(kMsgDone, 0, 0, path); };
//
// The handle clears itself under its mutex while the receiver is being
// destroyed (QObject::destroyed), before Qt drops the events still queued for
// it; from then on Post does nothing and returns false. So a message is either
// delivered once or freed undelivered, never sent to a dead object.
class WindowMessageTarget {
public:
    static std::shared_ptr<WindowMessageTarget> Create(QObject* receiver);

    WindowMessageTarget(const WindowMessageTarget&) = delete;
    WindowMessageTarget& operator=(const WindowMessageTarget&) = delete;

    // False when the receiver is gone (the message is dropped).
    bool Post(unsigned message, std::uintptr_t w_param = 0, std::intptr_t l_param = 0, std::any payload = {});
    bool Alive() const;

private:
    WindowMessageTarget() = default;
    void Clear();

    mutable std::mutex mutex_;
    QObject* receiver_ = nullptr;  // guarded by mutex_; null once the receiver goes
};

// A window's message map: numbers to handlers, the way an MFC message map
// routes ON_MESSAGE entries. It is a child of the receiver and filters the
// receiver's events, so a window needs no event() override:
//
//   auto* messages = new WindowMessageMap(this);
//   messages->On(kMsgShowShiftGraph, this, &CMainFrame::OnMsgShowShiftGraph);  // (wParam, lParam)
//   messages->On(kMsgOpenFile, [this](const WindowMessage& m) { Open(*m.Payload<QString>()); });
//
// A message without a handler passes on to the receiver's own event().
// Receive messages through a map rather than an event() override: making a
// map (or a WindowMessageTarget) also has every event of the UI thread
// accepted from its posting thread before any filter or event() reads it, so
// ThreadSanitizer sees the hand-over.
// Handlers run on the receiver's thread; a handler may destroy the receiver
// only through deleteLater().
class WindowMessageMap final : public QObject {
public:
    using Handler = std::function<void(const WindowMessage&)>;

    explicit WindowMessageMap(QObject* receiver);

    // Adds or replaces the handler of one message number.
    WindowMessageMap& On(unsigned message, Handler handler);

    // A member function taking (wParam, lParam); its result, if any, is dropped.
    template <class Object, class Result>
    WindowMessageMap& On(unsigned message, Object* object, Result (Object::*handler)(std::uintptr_t, std::intptr_t))
    {
        return On(message, [object, handler](const WindowMessage& m) { (object->*handler)(m.WParam(), m.LParam()); });
    }

    // A member function taking the whole message (for its payload).
    template <class Object, class Result>
    WindowMessageMap& On(unsigned message, Object* object, Result (Object::*handler)(const WindowMessage&))
    {
        return On(message, [object, handler](const WindowMessage& m) { (object->*handler)(m); });
    }

    // Runs the handler of a message; false when it has none.
    bool Dispatch(const WindowMessage& message) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unordered_map<unsigned, Handler> handlers_;
};

}  // namespace ovra
