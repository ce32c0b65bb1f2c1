/*
 * Formats percentages with a requested number of decimal places and compares the exact text,
 * including counts far outside 0 to 20.
 */
#include "monitoring/charts/percent_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ovra {
namespace {

TEST(PercentText, DecimalPlacesAreHeldToZeroToTwenty)
{
    // Exact ties go to the even digit: -12.25 with one place gives -12.2, and 0.5 with none gives
    // 0%.
    const struct {
        double percent;
        std::int64_t places;
        std::u16string text;
    } cases[] = {
        {87.61, 1, u"87.6%"},
        {87.61, 0, u"88%"},
        {95, 0, u"95%"},
        {50, -3, u"50%"},
        {0.5, 20, u"0.50000000000000000000%"},
        {0.5, 21, u"0.50000000000000000000%"},
        {0.5, std::numeric_limits<std::int32_t>::max(), u"0.50000000000000000000%"},
        {0.5, std::numeric_limits<std::int64_t>::min(), u"0%"},
        {-12.25, 1, u"-12.2%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPercent(c.percent, c.places), c.text) << c.percent << " with " << c.places;
}

}  // namespace
}  // namespace ovra
