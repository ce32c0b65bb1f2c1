/*
 * Converts text between UTF-16, UTF-8 and Windows-1252. Narrow input goes through a strict UTF-8
 * decoder first, and a single bad sequence sends the whole text to the code page table instead, so
 * one result never mixes both readings. Wide input is walked twice, once to count the UTF-8 bytes
 * and once to write them into a buffer of exactly that size, so both walks must treat surrogates
 * alike. The string and pointer overloads wrap their text in a view and end in the same code.
 */
#include "foundation/text_conversion.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace ovra {
namespace {

// Texts longer than this were refused by the 32-bit length of the original
// platform conversion; keeping the limit keeps the error texts meaningful.
constexpr std::size_t kMaxUnits = static_cast<std::size_t>(INT_MAX);

constexpr char16_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Bytes 0x80-0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Strict UTF-8 to UTF-16 in one pass; nullopt at the first invalid sequence.
std::optional<std::u16string> DecodeStrictUtf8(std::string_view text)
{
    std::u16string out(text.size(), u'\0');  // never more units than bytes
    char16_t* dst = out.data();
    const auto* src = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = src + text.size();

    while (src < end) {
        // ASCII runs dominate settings and program texts: take them eight bytes at a time.
        while (end - src >= 8) {
            std::uint64_t word;
            std::memcpy(&word, src, 8);
            // A set top bit marks a non-ASCII byte, whatever the byte order. The block is then
            // left to the code below, which takes one character and returns here.
            if (word & 0x8080808080808080ULL)
                break;
            for (int i = 0; i < 8; ++i)
                dst[i] = src[i];
            src += 8;
            dst += 8;
        }
        // A text whose tail fills a last block of eight is used up by now; reading a lead byte
        // would run past its end.
        if (src == end)
            break;

        const unsigned char lead = *src;
        if (lead < 0x80) {
            *dst++ = lead;
            ++src;
            continue;
        }

        // The second byte's range depends on the lead byte: that is what rules out
        // overlong forms, encoded surrogates and code points above U+10FFFF.
        std::size_t length;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t code;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return std::nullopt;
        }
        // Must come before src[1] is read: a lead byte at the very end has no second byte.
        if (static_cast<std::size_t>(end - src) < length)
            return std::nullopt;
        if (src[1] < low || src[1] > high)
            return std::nullopt;
        // Six bits are added per continuation byte: E2 82 AC starts with code 2, becomes 0x82,
        // then 0x20AC, the euro sign.
        for (std::size_t i = 1; i < length; ++i) {
            if (!IsContinuation(src[i]))
                return std::nullopt;
            code = (code << 6) | (src[i] & 0x3F);
        }
        src += length;

        if (code < 0x10000) {
            *dst++ = static_cast<char16_t>(code);
        } else {
            // The 20 bits left are split into two halves: U+1F600 leaves 0xF600, which gives D83D
            // and DE00.
            code -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

// Counts the bytes ToUtf8 will write. It must follow the same surrogate rules, since ToUtf8 writes
// through a bare pointer and a count too low would let it run past its buffer.
std::size_t Utf8Length(std::u16string_view text)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80)
            length += 1;
        else if (unit < 0x800)
            length += 2;
        else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            length += 4;
            ++i;
        } else
            length += 3;  // BMP character, or U+FFFD for a lone surrogate
    }
    return length;
}

}  // namespace

std::string ToUtf8(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > kMaxUnits)
        throw std::runtime_error("Cannot convert to UTF-8");

    std::string out(Utf8Length(text), '\0');
    char* dst = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // The reverse of the split in DecodeStrictUtf8: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            code = kReplacement;
        }

        if (code < 0x80) {
            *dst++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *dst++ = static_cast<char>(0xC0 | (code >> 6));
            *dst++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *dst++ = static_cast<char>(0xE0 | (code >> 12));
            *dst++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *dst++ = static_cast<char>(0xF0 | (code >> 18));
            *dst++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *dst++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string text)
{
    // The explicit view picks the overload above; passing the string itself would call this
    // function again without end.
    return ToUtf8(std::u16string_view(text));
}

std::string ToUtf8(const char16_t* text)
{
    // A pointer carries no length, so the text ends at its first NUL; null reads as empty.
    return text ? ToUtf8(std::u16string_view(text)) : std::string();
}

std::u16string FromWindows1252(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast 0xE9 could turn negative and miss its unit
        // U+00E9.
        const auto byte = static_cast<unsigned char>(text[i]);
        out[i] = (byte >= 0x80 && byte <= 0x9F) ? kWindows1252High[byte - 0x80] : char16_t{byte};
    }
    return out;
}

std::optional<char> ToWindows1252Byte(char16_t unit)
{
    // U+0080 to U+009F must not take this shortcut: U+0080 has no byte, since 0x80 stands for the
    // euro sign, while U+0081 is found in the table.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // 32 entries: a scan beats any index for the few callers (one character
    // of a dialog field at a time).
    for (std::size_t i = 0; i < std::size(kWindows1252High); ++i) {
        if (kWindows1252High[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<std::string> ToWindows1252(std::u16string_view text)
{
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = ToWindows1252Byte(text[i]);
        if (!byte)
            return std::nullopt;
        out[i] = *byte;
    }
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > kMaxUnits)
        throw std::runtime_error("Cannot convert from UTF-8 or native codepage");
    // UTF-8 has to be tried first because Windows-1252 accepts every byte. A lone E9 fails as a
    // cut-off sequence and falls back to U+00E9, whereas C3 A9 is valid UTF-8 and gives the same
    // letter.
    if (auto decoded = DecodeStrictUtf8(text))
        return std::move(*decoded);
    return FromWindows1252(text);
}

std::u16string FromUtf8(std::string text)
{
    return FromUtf8(std::string_view(text));
}

std::u16string FromUtf8(const char* text)
{
    return text ? FromUtf8(std::string_view(text)) : std::u16string();
}

std::u16string FromUtf8UpToNul(std::string_view text)
{
    // The cut comes after the conversion, so bytes behind the NUL still count: an invalid one
    // there makes the part before it read as Windows-1252 too.
    std::u16string wide = FromUtf8(text);
    if (const auto nul = wide.find(u'\0'); nul != std::u16string::npos)
        wide.resize(nul);
    return wide;
}

std::u16string WideUpToNul(std::u16string_view text)
{
    return std::u16string(text.substr(0, text.find(u'\0')));
}

}  // namespace ovra
