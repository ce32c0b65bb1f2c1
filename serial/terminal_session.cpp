/*
 * Runs a terminal over a line that is already open. Tick feeds received bytes to HandleByte, which
 * decodes them into text_ and copies that into the last entry of a short scrolling list; changed_
 * collects whether the list differs since the last tick. OnOutgoingChange keeps separate state,
 * the previous text length and a pending caret, and shares just the line with the display side.
 */
#include "serial/terminal_session.h"

#include "serial/serial_codes.h"
#include "serial/serial_display_list.h"

#include <algorithm>

namespace ovra {

namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr char16_t kCaret = u'^';

bool IsBinCode(std::uint8_t code) { return code != CodeIso && code != CodeEia; }

// The control a character stands for after '^': '@' is NUL, 'M' CR;
// lower case counts as upper. Anything that lands outside ASCII is NUL.
std::uint8_t CaretControl(char16_t c)
{
    const int upper = c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c;
    // 'M' is 77 and gives 13, which is CR; '?' is 63 and gives -1, which becomes NUL.
    const int control = upper - 64;
    return control >= 0 && control <= 127 ? static_cast<std::uint8_t>(control) : 0;
}

}  // namespace

TerminalSession::TerminalSession(const SerialSetup& setup, SerialLine& line) : setup_(setup), line_(line)
{
    readBuffer_.resize(kReadLimit);
}

void TerminalSession::Start()
{
    lines_.clear();
    text_ = " ";
    textWidth_ = 1;
    count_ = 0;
    previousLength_ = 0;
    caretPending_ = false;
    changed_ = false;
    line_.Write(std::string_view{&kXon, 1});
    line_.FlushWrites();
}

bool TerminalSession::Tick()
{
    const SerialLineStatus status = line_.QueryStatus();
    const std::size_t waiting = std::min(status.inQueue, kReadLimit);
    const std::size_t count = waiting == 0 ? 0 : line_.Read(readBuffer_.data(), waiting);
    for (std::size_t i = 0; i < count; ++i)
        HandleByte(static_cast<std::uint8_t>(readBuffer_[i]));
    // An unfinished line is shown too, so a prompt without a line end appears at once.
    if (count > 0 && !text_.empty())
        ShowCurrentLine();
    line_.FlushWrites();
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

void TerminalSession::HandleByte(std::uint8_t raw)
{
    const std::uint8_t c = DecodeSerialByte(setup_.Code, raw);
    // With other Eob values a CR is displayed as a character and does not break the line.
    const bool endsLine = c == kLf || (c == kCr && setup_.Eob == 1);
    if (endsLine) {
        if (c == kLf && IsBinCode(setup_.Code))
            AppendToText("^J");
        if (!text_.empty())
            ShowCurrentLine();
        NewDisplayLine();
        return;
    }
    AppendToText(FormatCaretChar(c));
    // The leading space counts as 1, so the eightieth added code point makes 81 and closes the
    // line. Checking after the append keeps a caret form in one piece.
    if (textWidth_ > kDisplayWidth) {
        ShowCurrentLine();
        NewDisplayLine();
    }
}

void TerminalSession::AppendToText(std::string_view utf8)
{
    text_ += utf8;
    textWidth_ += CountCodePoints(utf8);
}

void TerminalSession::ShowCurrentLine()
{
    // The list starts empty: the first line shown is added.
    if (lines_.empty())
        lines_.emplace_back();
    if (lines_.back() != text_) {
        lines_.back() = text_;
        changed_ = true;
    }
}

void TerminalSession::NewDisplayLine()
{
    // The first seven breaks grow the list to eight lines. From the eighth on, the oldest line is
    // dropped before a new one is added, and the count returns to seven.
    if (++count_ > static_cast<int>(kListLines) - 1) {
        if (!lines_.empty())
            lines_.pop_front();
        count_ = kListLines - 1;
    }
    text_ = " ";
    textWidth_ = 1;
    lines_.push_back(text_);
    changed_ = true;
}

std::optional<std::uint8_t> TerminalSession::OnOutgoingChange(std::u16string_view text)
{
    std::optional<std::uint8_t> sent;
    if (text.size() > previousLength_) {
        const char16_t c = text.back();
        if (caretPending_) {
            sent = CaretControl(c);
            caretPending_ = false;
        } else if (c == kCaret) {
            caretPending_ = true;
        } else {
            sent = static_cast<std::uint8_t>(c & 0xFF);
        }
    } else {
        caretPending_ = false;
    }
    // Updated after deletions as well, so the next typed character again counts as a longer text.
    previousLength_ = text.size();
    if (sent) {
        const char byte = static_cast<char>(*sent);
        line_.Write(std::string_view{&byte, 1});
        line_.FlushWrites();
    }
    return sent;
}

}  // namespace ovra
