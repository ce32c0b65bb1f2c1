/*
 * Checks the conversions between a stored ColorRef, with red in its low byte, then green, then
 * blue, and QColor. One table drives both directions, so each value goes out to Qt and comes back;
 * the second test feeds in QColor values that a ColorRef cannot hold as they are.
 */
#include "platform/ui/color_conversion.h"

#include <QColor>

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(ColorConversion, RedIsTheLowByteAndTheHighByteIsIgnored)
{
    struct Case {
        ColorRef stored;
        QColor painted;
        // Differs from stored only where the high byte was set: 0xFF0080FF paints as (255, 128, 0)
        // and returns as 0x000080FF.
        ColorRef stored_back;
    };
    for (const Case& c : {Case{0x000000FF, QColor(255, 0, 0), 0x000000FF},
                          Case{0x0000FF00, QColor(0, 255, 0), 0x0000FF00},
                          Case{0x00FF0000, QColor(0, 0, 255), 0x00FF0000},
                          Case{0x00663300, QColor(0, 0x33, 0x66), 0x00663300},
                          Case{0x01FFFFFF, QColor(255, 255, 255), 0x00FFFFFF},  // palette flags
                          Case{0xFF0080FF, QColor(255, 128, 0), 0x000080FF}}) {
        EXPECT_EQ(ToQColor(c.stored), c.painted) << std::hex << c.stored;
        EXPECT_EQ(ToQColor(c.stored).alpha(), 255);
        EXPECT_EQ(FromQColor(ToQColor(c.stored)), c.stored_back) << std::hex << c.stored;
    }
}

TEST(ColorConversion, FromQtTheAlphaIsDroppedAndAnInvalidColourIsBlack)
{
    EXPECT_EQ(FromQColor(QColor(10, 20, 30, 0)), MakeColorRef(10, 20, 30));
    EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), MakeColorRef(255, 0, 0));
    EXPECT_EQ(FromQColor(QColor()), 0u);
}

}  // namespace
}  // namespace ovra
