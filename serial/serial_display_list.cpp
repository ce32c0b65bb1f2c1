/*
 * Keeps the rolling line lists of the serial windows and passes a changed list to the session
 * report. Received text gathers in text_ and becomes the last line when shown; once it is wider
 * than a display line, a new one is begun.
 */
#include "serial/serial_display_list.h"

#include "foundation/text_conversion.h"
#include "serial/serial_codes.h"

#include <cstddef>

namespace ovra {

namespace {

constexpr std::size_t kListLines = 13;
constexpr std::size_t kDisplayWidth = 80;

}  // namespace

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): é is C3 A9, where C3 counts
// and A9 does not, giving 1.
std::size_t CountCodePoints(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

void ReceiveDisplay::Reset()
{
    text_.clear();
    lines_.assign(1, std::string{});
    count_ = 0;
    counter_ = 0;
    report_.ShowLines(lines_);
    report_.ShowLineCount("Line: 0");
}

void ReceiveDisplay::ShowCurrentLine()
{
    if (lines_.empty())
        lines_.emplace_back();
    lines_.back() = text_;
    report_.ShowLines(lines_);
    if (CountCodePoints(text_) > kDisplayWidth)
        NewDisplayLine();
}

void ReceiveDisplay::AppendAndWrap(std::string_view utf8)
{
    text_ += utf8;
    if (CountCodePoints(text_) > kDisplayWidth)
        ShowCurrentLine();
}

void ReceiveDisplay::NewDisplayLine()
{
    // After Reset, count_ is one less than the number of lines. The 12th call makes 13 lines; the
    // 13th raises count_ to 13, drops the oldest line and sets count_ back to 12.
    if (++count_ >= static_cast<int>(kListLines)) {
        lines_.pop_front();
        count_ = kListLines - 1;
    }
    text_.clear();
    lines_.emplace_back();
    ++counter_;
    report_.ShowLines(lines_);
    report_.ShowLineCount("Line: " + std::to_string(counter_));
}

void TransmitDisplay::AddListLine(std::string line)
{
    if (lines_.size() > kListLines)
        return;
    if (lines_.size() == kListLines)
        lines_.pop_front();
    lines_.push_back(std::move(line));
    report_.ShowLines(lines_);
}

std::string CaretText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += FormatCaretChar(static_cast<std::uint8_t>(c));
    return text;
}

std::string AnsiToUtf8(std::string_view bytes)
{
    return ToUtf8(FromWindows1252(bytes));
}

}  // namespace ovra
