#include "platform/ui/chart/path_chart_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra::platform {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(DrawableRange, EveryRangeBecomesOneWithAFinitePositiveWidth)
{
    struct Case {
        AxisRange given;
        AxisRange drawn;
    };
    const Case cases[] = {
        {{-5, 5}, {-5, 5}},
        {{3, 3}, {2, 4}},                  // zero width: one unit each side
        {{0, 0}, {-1, 1}},
        {{7, -2}, {-2, 7}},                // minimum above maximum
        {{kNaN, 4}, {0, 4}},               // not a number becomes 0
        {{kNaN, kNaN}, {-1, 1}},
        {{-kInf, kInf}, {-kLargestAxisBound, kLargestAxisBound}},
        {{-1e308, 1e308}, {-kLargestAxisBound, kLargestAxisBound}},
        {{-1e38, 1e38}, {-1e38, 1e38}},
        // Equal ends where one unit is below their precision: a millionth
        // of the bound each side.
        {{1e20, 1e20}, {1e20 - 1e14, 1e20 + 1e14}},
        {{-kInf, -kInf}, {-kLargestAxisBound - 1e294, -kLargestAxisBound + 1e294}},
    };
    for (const Case& c : cases) {
        const AxisRange drawn = DrawableRange(c.given);
        EXPECT_EQ(drawn, c.drawn) << c.given.min << " .. " << c.given.max;
        EXPECT_TRUE(std::isfinite(drawn.max - drawn.min));
        EXPECT_GT(drawn.max - drawn.min, 0);
    }
}

std::vector<double> Values(const std::vector<AxisTick>& ticks)
{
    std::vector<double> values;
    for (const AxisTick& tick : ticks)
        values.push_back(tick.value);
    return values;
}

std::vector<std::string> Labels(const std::vector<AxisTick>& ticks)
{
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks)
        labels.push_back(tick.label);
    return labels;
}

TEST(NiceTicks, RoundValuesInsideTheRange)
{
    EXPECT_EQ(Values(NiceTicks({0, 100}, 5)), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(Labels(NiceTicks({-1.2, 1.3}, 5)), (std::vector<std::string>{"-1.0", "-0.5", "0.0", "0.5", "1.0"}));
    EXPECT_EQ(Labels(NiceTicks({0.001, 0.0042}, 3)), (std::vector<std::string>{"0.001", "0.002", "0.003", "0.004"}));
    // Near zero a tick is exactly 0, never "-0.0" or 1e-17.
    const std::vector<AxisTick> crossing = NiceTicks({-0.3, 0.3}, 6);
    EXPECT_EQ(Labels(crossing), (std::vector<std::string>{"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"}));
    EXPECT_EQ(std::signbit(crossing[3].value), false);
}

TEST(NiceTicks, ExtremeRangesStayBoundedAndEnd)
{
    // A target beyond the cap, huge bounds, and bounds far larger than the
    // width (neighbouring steps round to the same double).
    EXPECT_LE(NiceTicks({0, 1}, 100000).size(), std::size_t(kMaxAxisTicks) + 1);
    EXPECT_LE(NiceTicks({1e15, 1e15 + 1e-3}, 10).size(), std::size_t(kMaxAxisTicks) + 1);
    EXPECT_LE(NiceTicks({1e300, 1e300}, 10).size(), std::size_t(kMaxAxisTicks) + 1);
    EXPECT_EQ(Labels(NiceTicks({-1e38, 1e38}, 2)), (std::vector<std::string>{"-1e+38", "0", "1e+38"}));
    EXPECT_TRUE(NiceTicks({0, 10}, 0).empty());
    EXPECT_TRUE(NiceTicks({0, 10}, -4).empty());
    EXPECT_FALSE(NiceTicks({kNaN, kNaN}, 3).empty());   // the drawable range -1 .. 1
}

TEST(FormatTickLabel, DecimalsFollowTheStep)
{
    EXPECT_EQ(FormatTickLabel(25, 5), "25");
    EXPECT_EQ(FormatTickLabel(2.5, 0.5), "2.5");
    EXPECT_EQ(FormatTickLabel(-0.25, 0.05), "-0.25");
    EXPECT_EQ(FormatTickLabel(1234567, 1), "1234567");
    EXPECT_EQ(FormatTickLabel(5e12, 1e12), "5e+12");
    EXPECT_EQ(FormatTickLabel(2e-8, 1e-8), "2e-08");
}

}  // namespace
}  // namespace ovra::platform
