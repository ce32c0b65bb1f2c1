/*
 * Builds UTF-8 text and checks it. The functions returning a StringResult keep what they had
 * produced before a fault, so the error code alone tells a cut text from a whole one. Validation
 * relies on DecodeUtf8 reporting failure as a value above kMaxCodePoint, while the UTF-16
 * conversion joins surrogate pairs itself and hands the code points to AppendUtf8.
 */
#include "foundation/json_utf8.h"

#include <cstring>

namespace ovra {

int AppendUtf8(char32_t cp, std::string& text)
{
    if (cp < 0x80) {
        text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        text.append(bytes, 2);
    } else if (cp < 0x10000) {
        // For U+20AC the three parts are 0x2, 0x02 and 0x2C, giving the bytes E2 82 AC.
        const char bytes[] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (cp & 0x3F))};
        text.append(bytes, 3);
    } else if (cp <= kMaxCodePoint) {
        const char bytes[] = {static_cast<char>(0xF0 | ((cp >> 18) & 0x07)),
                              static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        text.append(bytes, 4);
    } else {
        return 1;
    }
    return 0;
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

StringResult MakeJsonString(const char* begin, const char* end)
{
    // A valid sequence re-encodes to its own bytes, so valid runs are copied
    // whole instead of code point by code point.
    StringResult result;
    const char* run = begin;
    const char* pos = begin;
    while (pos != end) {
        if (static_cast<unsigned char>(*pos) < 0x80) {
            ++pos;
            continue;
        }
        const auto decoded = DecodeUtf8(pos, end);
        if (decoded.code_point > kMaxCodePoint) {
            // `run` still stands at `begin` and `pos` at the first byte of the bad sequence, so
            // this is the whole valid prefix.
            result.text.append(run, pos);
            result.error = 1;
            return result;
        }
        pos = decoded.next;
    }
    result.text.append(run, pos);
    return result;
}

StringResult MakeJsonString(const char* text)
{
    if (text == nullptr)
        return {};
    return MakeJsonString(text, text + std::strlen(text));
}

StringResult Utf16ToUtf8Checked(const char16_t* first, const char16_t* last)
{
    StringResult result;
    result.text.reserve(static_cast<std::size_t>(last - first));
    for (const char16_t* p = first; p != last; ++p) {
        char32_t cp = *p;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const bool high = cp <= 0xDBFF;
            // The test against `last` must come before p[1] is read, as a high surrogate may be
            // the final unit.
            if (!high || p + 1 == last || p[1] < 0xDC00 || p[1] > 0xDFFF) {
                result.error = 1;
                return result;
            }
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The largest pair gives U+10FFFF,
            // so AppendUtf8 cannot refuse the result.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        AppendUtf8(cp, result.text);
    }
    return result;
}

}  // namespace ovra
