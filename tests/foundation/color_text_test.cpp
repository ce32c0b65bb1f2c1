/*
 * Checks the conversion of colours to "#RRGGBB" text and back, where red is the lowest byte of a
 * ColorRef and blue the third.
 */
#include "foundation/color_text.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(ColorToHex, WritesRedGreenBlueInUpperCase)
{
    const struct { ColorRef color; const char* text; } cases[] = {
        {MakeColorRef(0x12, 0xAB, 0x0F), "#12AB0F"},
        {MakeColorRef(0, 128, 255), "#0080FF"},
        {0x00000000, "#000000"},
        {0x00FFFFFF, "#FFFFFF"},
        {0xFF000000, "#000000"},  // the high byte never shows
        {0xAB0000FF, "#FF0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToHex(c.color), c.text) << std::hex << c.color;
}

TEST(ParseHexColor, ReadsWithOrWithoutHashAndStopsAtTheFirstBadPair)
{
    // Text with fewer than six digits gives 0 as a whole, so "#FFF" does not even yield red. With
    // enough characters, the pairs before the first bad one are kept. The NUL case passes its
    // length because a plain literal would end at the first NUL and test the empty text again.
    const struct { std::string_view text; ColorRef color; } cases[] = {
        {"#FF0000", MakeColorRef(255, 0, 0)},
        {"ff0000", MakeColorRef(255, 0, 0)},
        {"#00ff80", 0x80FF00},
        {"#aBcDeF", MakeColorRef(0xAB, 0xCD, 0xEF)},
        {"#AABBCCDD", MakeColorRef(0xAA, 0xBB, 0xCC)},  // after six digits: ignored
        {"#12ZZ56", MakeColorRef(0x12, 0, 0)},          // blue stays 0 although "56" is hex
        {"#1Z3456", 0},
        {"#12345Z", MakeColorRef(0x12, 0x34, 0)},
        {"#FFF", 0},
        {"FFFFF", 0},
        {"#", 0},
        {"", 0},
        {"##FFFFFF", 0},  // only one '#' is skipped
        {"  FFFFFF", 0},
        {std::string_view("\0\0\0\0\0\0", 6), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexColor(c.text), c.color) << "'" << c.text << "'";
}

TEST(ParseHexColor, RoundTripsEveryWrittenText)
{
    // These colours have a zero high byte, which the text could not carry.
    for (ColorRef color : {0x000000u, 0x123456u, 0xFEDCBAu, 0x80FF00u, 0xFFFFFFu})
        EXPECT_EQ(ParseHexColor(ColorToHex(color)), color);
}

}  // namespace
}  // namespace ovra
