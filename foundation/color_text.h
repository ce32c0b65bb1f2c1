#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovra {

// A colour as the settings files and models keep it: 0x00BBGGRR, red in the
// low byte. It becomes a QColor only where it is painted.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return ColorRef{red} | (ColorRef{green} << 8) | (ColorRef{blue} << 16);
}

// "#RRGGBB" with upper-case digits, always seven characters. Bits 24-31 of
// the value are ignored.
std::string ColorToHex(ColorRef color);

// Reads "#RRGGBB" or "RRGGBB" (digits in either case). Fewer than six
// characters after the optional '#' give 0 (black). The first pair that is not
// two hexadecimal digits ends the reading: it and the later components stay 0,
// the earlier ones keep what was read. Anything after the sixth digit is ignored.
ColorRef ParseHexColor(std::string_view text);

}  // namespace ovra
