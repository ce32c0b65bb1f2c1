#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace ovra {

// What the receive and transmit engines tell the window that drives them.
// Every call comes from within a tick, on the window's thread. Texts are UTF-8.
class SerialSessionReport {
public:
    virtual ~SerialSessionReport() = default;

    // The status line (line errors, protocol messages).
    virtual void ShowStatus(std::string_view text) = 0;

    // The list of the last 13 display lines, oldest first.
    virtual void ShowLines(const std::deque<std::string>& lines) = 0;

    // The receive window's line counter ("Line: {}").
    virtual void ShowLineCount(std::string_view text) = 0;

    // The transmit window's progress, 0-100.
    virtual void ShowPercent(int percent) = 0;

    // The transfer is over and the port has been closed (its output drained):
    // the window closes. `message` is empty for a normal end, otherwise the
    // reason the window tells the user before it closes.
    virtual void TransferOver(std::string_view message) = 0;
};

}  // namespace ovra
