#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovra {

// A produced text and its error code (0 success). Producers that fail keep in
// `text` what their own rules say (a valid prefix, or nothing).
struct StringResult {
    StringResult() = default;
    StringResult(std::string t, int e) : text(std::move(t)), error(e) {}

    std::string text;
    int error = 0;
};

// What DecodeUtf8 returns for a sequence it cannot accept: bit 31 set over
// U+FFFD, so every caller sees it as a value above U+10FFFF.
inline constexpr char32_t kUtf8Invalid = 0x8000FFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

template <class Position>
struct Utf8Decoded {
    Position next;         // where the next sequence starts (see DecodeUtf8)
    char32_t code_point;   // or kUtf8Invalid
};

// Reads one strictly-formed UTF-8 sequence: no surrogates, nothing above
// U+10FFFF, shortest form only. On a bad lead byte the position does not move;
// on a bad continuation byte it stops at that byte; on a truncated sequence it
// stops at the end; on a well-formed but forbidden value it moves past it.
// Works on pointers and on single-pass iterators (stream buffers) alike.
template <class Position>
constexpr Utf8Decoded<Position> DecodeUtf8(Position pos, Position end)
{
    if (pos == end)
        return {pos, kUtf8Invalid};
    const auto lead = static_cast<unsigned char>(*pos);
    if (lead < 0x80) {
        ++pos;
        return {pos, lead};
    }
    int more;
    char32_t cp;
    char32_t min;
    if (lead >= 0xC0 && lead <= 0xDF) {
        more = 1, cp = lead & 0x1Fu, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, cp = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        more = 3, cp = lead & 0x07u, min = 0x10000;
    } else {
        return {pos, kUtf8Invalid};
    }
    ++pos;
    for (; more > 0; --more) {
        if (pos == end)
            return {pos, kUtf8Invalid};
        const auto c = static_cast<unsigned char>(*pos);
        if ((c & 0xC0) != 0x80)
            return {pos, kUtf8Invalid};
        cp = (cp << 6) | (c & 0x3Fu);
        ++pos;
    }
    if (cp < min || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF))
        return {pos, kUtf8Invalid};
    return {pos, cp};
}

// Appends the code point's UTF-8 bytes. Returns 1 and appends nothing above
// U+10FFFF. Surrogate values are encoded like any three-byte value.
int AppendUtf8(char32_t cp, std::string& text);

// The valid UTF-8 prefix of the input: error 0 when the whole input is valid,
// else error 1 and the text before the first invalid sequence.
StringResult MakeJsonString(const char* begin, const char* end);
StringResult MakeJsonString(const char* text);  // NUL-terminated; nullptr reads as empty

// True when every byte is ASCII, which MakeJsonString returns unchanged.
bool IsAscii(std::string_view text);

// Strict UTF-16 to UTF-8: an unpaired surrogate stops the conversion with
// error 1 and the text converted before it.
StringResult Utf16ToUtf8Checked(const char16_t* first, const char16_t* last);

}  // namespace ovra
