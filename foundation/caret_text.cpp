/*
 * Converts between raw bytes and caret notation one character at a time. Decoding repeats
 * ParseCaretChar, which shortens the view it is given by one or two bytes per call until nothing
 * is left; encoding appends one or two characters per byte. The two directions must stay inverse,
 * so a change to a pair here needs its counterpart there.
 */
#include "foundation/caret_text.h"

namespace ovra {
namespace {

constexpr char kCaret = '^';

}  // namespace

std::optional<char> ParseCaretChar(std::string_view& view)
{
    if (view.empty())
        return std::nullopt;
    const char first = view.front();
    // The size test also keeps view[1] below in range.
    if (first != kCaret || view.size() == 1) {
        view.remove_prefix(1);
        return first;
    }

    const auto next = static_cast<unsigned char>(view[1]);
    // Unsigned, so bytes below '@' wrap far above the control range; lower-case
    // letters are deliberately not folded.
    const unsigned offset = static_cast<unsigned char>(next - 0x40);
    // 'J' is 0x4A and gives 0x0A, while '?' is 0x3F and wraps to 0xFF, so it needs its own test.
    if (offset <= 0x1F) {
        view.remove_prefix(2);
        return static_cast<char>(offset);
    }
    if (next == '?') {
        view.remove_prefix(2);
        return '\x7F';
    }
    if (next == '=') {
        view.remove_prefix(2);
        return kCaret;
    }
    view.remove_prefix(1);
    return kCaret;
}

std::optional<char> ParseCaretChar(std::string_view&& view)
{
    std::string_view copy = view;
    return ParseCaretChar(copy);
}

std::string DecodeCaretText(std::string_view view)
{
    std::string decoded;
    decoded.reserve(view.size());
    while (const auto ch = ParseCaretChar(view))
        decoded.push_back(*ch);
    return decoded;
}

std::string EncodeCaretChar(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= 0x1F)
        return {kCaret, static_cast<char>(byte + 0x40)};
    if (ch == kCaret)
        return "^=";
    if (byte == 0x7F)
        return "^?";
    return std::string(1, ch);
}

std::string EncodeCaretText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char ch : bytes)
        text += EncodeCaretChar(ch);
    return text;
}

std::string OptionalByteToString(std::optional<char> ch)
{
    return ch ? EncodeCaretChar(*ch) : std::string();
}

}  // namespace ovra
