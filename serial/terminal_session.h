#pragma once

#include "platform/core/serial_port.h"
#include "serial/serial_setup.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// What the terminal window does, without the window: shows what arrives on
// an open port as text, eight display lines deep, and sends what the user
// types into the outgoing edit, one character at a time. The window opens
// the port, calls Start once, Tick every 10 ms and OnOutgoingChange at each
// change of its edit. UI thread only.
class TerminalSession {
public:
    static constexpr std::size_t kReadLimit = 999;
    static constexpr std::size_t kListLines = 8;
    static constexpr std::size_t kDisplayWidth = 80;

    TerminalSession(const SerialSetup& setup, SerialLine& line);

    // The display emptied and one XON to the machine, whatever the XON mode:
    // a machine waiting for it may then send.
    void Start();

    // Takes what has arrived (up to kReadLimit bytes) into the display and
    // lets queued writes go out. Line errors are cleared, never shown. True
    // when the list changed.
    bool Tick();

    // The outgoing edit's whole text after a change. A longer text sends its
    // last character (a paste of several sends only the last); after '^' the
    // next character goes as its control (toupper(c) - 64, 0 outside 0-127).
    // A shorter or equal text (a deletion) sends nothing and cancels a
    // pending '^'. Bytes go out as typed, never converted by the setup's
    // code. The byte sent, if any.
    std::optional<std::uint8_t> OnOutgoingChange(std::u16string_view text);

    // The display lines, oldest first; the last is the one being built.
    const std::deque<std::string>& Lines() const { return lines_; }
    const std::string& Text() const { return text_; }
    bool CaretPending() const { return caretPending_; }

private:
    void HandleByte(std::uint8_t raw);
    void AppendToText(std::string_view utf8);
    void ShowCurrentLine();
    void NewDisplayLine();

    SerialSetup setup_;
    SerialLine& line_;
    std::string readBuffer_;

    std::deque<std::string> lines_;
    std::string text_ = " ";
    std::size_t textWidth_ = 1;
    int count_ = 0;
    bool changed_ = false;

    std::size_t previousLength_ = 0;
    bool caretPending_ = false;
};

}  // namespace ovra
