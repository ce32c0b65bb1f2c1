#pragma once

#include "serial/serial_session_report.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace ovra {

// The receive window's list of the last 13 display lines, the line being
// built at its end, and the line counter.
class ReceiveDisplay {
public:
    explicit ReceiveDisplay(SerialSessionReport& report) : report_(report) {}

    // An empty list with the empty display text as its one line; "Line: 0".
    void Reset();

    const std::string& Text() const { return text_; }
    void Append(std::string_view utf8) { text_ += utf8; }
    void SetText(std::string utf8) { text_ = std::move(utf8); }

    // Appends to the display text; a text that is then longer than a line
    // is shown at once and a new display line started.
    void AppendAndWrap(std::string_view utf8);

    // Shows the display text as the last line; a text of more than 80
    // characters then starts a new display line.
    void ShowCurrentLine();

    // Starts a new, empty display line (dropping the oldest beyond 13) and
    // counts it.
    void NewDisplayLine();

    const std::deque<std::string>& Lines() const { return lines_; }
    int LineCounter() const { return counter_; }

private:
    SerialSessionReport& report_;
    std::deque<std::string> lines_;
    std::string text_;
    int count_ = 0;
    int counter_ = 0;
};

// The transmit window's list of the last 13 blocks or answers sent.
class TransmitDisplay {
public:
    explicit TransmitDisplay(SerialSessionReport& report) : report_(report) {}

    void AddListLine(std::string line);
    const std::deque<std::string>& Lines() const { return lines_; }

private:
    SerialSessionReport& report_;
    std::deque<std::string> lines_;
};

// The characters of a display text (UTF-8): the widths of the serial lists
// count characters, not bytes.
std::size_t CountCodePoints(std::string_view utf8);

// Bytes shown as text: controls in caret notation, each byte one character.
std::string CaretText(std::string_view bytes);

// Windows-1252 bytes as UTF-8.
std::string AnsiToUtf8(std::string_view bytes);

}  // namespace ovra
