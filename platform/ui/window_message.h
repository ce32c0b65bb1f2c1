#pragma once

#include <QEvent>

#include <cstdint>

namespace ovra::platform {

// A private window message (number, wParam, lParam) carried as a Qt event.
// Posting it with QCoreApplication::postEvent is safe from any thread, which is
// what the private messages are used for: hand-overs between threads and
// processes. Messages sent synchronously stay direct calls.
class WindowMessage final : public QEvent {
public:
    static QEvent::Type EventType();

    WindowMessage(unsigned message, std::uintptr_t w_param, std::intptr_t l_param);

    unsigned Message() const { return message_; }
    std::uintptr_t WParam() const { return w_param_; }
    std::intptr_t LParam() const { return l_param_; }

private:
    unsigned message_;
    std::uintptr_t w_param_;
    std::intptr_t l_param_;
};

// Posts a message to a receiver; ownership of the event passes to Qt.
void PostWindowMessage(QObject* receiver, unsigned message, std::uintptr_t w_param = 0, std::intptr_t l_param = 0);

}  // namespace ovra::platform
