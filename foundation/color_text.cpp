/*
 * Converts colours between the packed value and hexadecimal text. Both directions walk the
 * components from the low byte up, so red comes first in the text although it is lowest in the
 * number.
 */
#include "foundation/color_text.h"

#include <optional>

namespace ovra {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<unsigned> HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

}  // namespace

std::string ColorToHex(ColorRef color)
{
    // The fill supplies the leading '#'; the loop overwrites the other six characters.
    std::string text(7, '#');
    for (int component = 0; component < 3; ++component) {
        // For 0x000080FF the bytes come out as FF, 80, 00, giving "#FF8000".
        const unsigned byte = (color >> (8 * component)) & 0xFFu;
        text[1 + 2 * component] = kHexDigits[byte >> 4];
        text[2 + 2 * component] = kHexDigits[byte & 0x0Fu];
    }
    return text;
}

ColorRef ParseHexColor(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() < 6)
        return 0;
    ColorRef color = 0;
    for (int component = 0; component < 3; ++component) {
        const auto high = HexDigitValue(text[2 * component]);
        const auto low = HexDigitValue(text[2 * component + 1]);
        if (!high || !low)
            break;
        color |= static_cast<ColorRef>(*high * 16 + *low) << (8 * component);
    }
    return color;
}

}  // namespace ovra
