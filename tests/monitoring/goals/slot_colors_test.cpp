#include "monitoring/goals/slot_colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace ovra {
namespace {

// Tolerances of 0.25 and 0.5 are exact in binary, so the boundaries below
// are the comparisons' own and not rounding's.
struct RunningCase {
    std::optional<std::int32_t> achievable;
    std::optional<double> fraction;
    std::int32_t good;
    std::int32_t parts_in_cycle;
    double tolerance;
    ColorRef expected;
};

TEST(RunningSlotColor, Cases)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const RunningCase cases[] = {
        {std::nullopt, 0.5, 10, 0, 0.25, kSlotNoGoalColor},
        {100, std::nullopt, 10, 0, 0.25, kSlotNoGoalColor},
        // (100 - 0) x (0.75 - 0.25) = 50 must not exceed good.
        {100, 0.75, 49, 0, 0.25, kSlotBehindColor},
        {100, 0.75, 50, 0, 0.25, kSlotOnGoalColor},
        // good must not exceed (0.75 + 0.25) x 100.
        {100, 0.75, 100, 0, 0.25, kSlotOnGoalColor},
        {100, 0.75, 101, 0, 0.25, kSlotAheadColor},
        // The parts of a running cycle lower the yellow bar: (100 - 2) x 0.5 = 49.
        {100, 0.75, 48, 2, 0.25, kSlotBehindColor},
        {100, 0.75, 49, 2, 0.25, kSlotOnGoalColor},
        // Early in the shift (fraction below the tolerance) nothing is behind.
        {100, 0.1, 0, 0, 0.25, kSlotOnGoalColor},
        // Extreme counts stay in double precision.
        {kMax, 1.0, kMax - 1, -kMax, 0.5, kSlotBehindColor},  // 2^32 - 2 halved
        {1, 0.5, kMax, 0, 0.5, kSlotAheadColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "achievable " << c.achievable.value_or(-1) << ", fraction "
                                        << c.fraction.value_or(-1) << ", good " << c.good << ", in cycle "
                                        << c.parts_in_cycle);
        EXPECT_EQ(RunningSlotColor(c.achievable, c.fraction, c.good, c.parts_in_cycle, c.tolerance), c.expected);
    }
}

struct EarlierCase {
    std::int32_t best;
    std::int32_t good;
    double tolerance;
    ColorRef expected;
};

TEST(EarlierSlotColor, Cases)
{
    const EarlierCase cases[] = {
        {-1, 10, 0.25, kSlotNoGoalColor},  // no best case (cycle_count, no ideal time)
        {100, -1, 0.25, kSlotNoGoalColor},  // no file
        {100, 74, 0.25, kSlotBehindColor},
        {100, 75, 0.25, kSlotOnGoalColor},
        {100, 125, 0.25, kSlotOnGoalColor},
        {100, 126, 0.25, kSlotAheadColor},
        {0, 0, 0.25, kSlotOnGoalColor},  // outside every shift the best case is 0
        {0, 1, 0.25, kSlotAheadColor},
        {100, 0, 0.25, kSlotBehindColor},  // an empty file counts 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << ", good " << c.good);
        EXPECT_EQ(EarlierSlotColor(c.best, c.good, c.tolerance), c.expected);
    }
}

TEST(SlotColors, AreTheColorRefValuesTheWindowsPaint)
{
    EXPECT_EQ(kSlotNoGoalColor, MakeColorRef(192, 192, 192));
    EXPECT_EQ(kSlotBehindColor, MakeColorRef(255, 255, 0));  // yellow
    EXPECT_EQ(kSlotAheadColor, MakeColorRef(255, 128, 0));   // orange
    EXPECT_EQ(kSlotOnGoalColor, MakeColorRef(0, 255, 0));
}

}  // namespace
}  // namespace ovra
