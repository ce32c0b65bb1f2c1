/*
 * Checks tick arithmetic at ordinary values and at both ends of the 64-bit range. Rounding works
 * on the time since UTC midnight, so days before 1970 need the same care as later ones. Tick
 * results that would leave the range saturate at its ends, and a zero divisor, an empty span or a
 * NaN factor has a fixed answer instead of an undefined one.
 */
#include "foundation/time_ticks.h"

#include "foundation/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra {
namespace {

constexpr Ticks kMax = std::numeric_limits<Ticks>::max();
constexpr Ticks kMin = std::numeric_limits<Ticks>::min();

Ticks Utc(int y, int mo, int d, int h, int mi, int s)
{
    return FromUtcDateAndTime(CalendarDate(y, mo, d), h * kTicksPerHour + mi * kTicksPerMinute + s * kTicksPerSecond);
}

TEST(TimeTicks, FloorAndCeilRoundWithinTheUtcDay)
{
    const Ticks quarter = 15 * kTicksPerMinute;
    // The floor subtracts the time of day modulo the step. At 22:00 with 7 h steps that remainder
    // is 1 h, so the floor is 21:00 and the ceiling is 21:00 + 7 h = 04:00 on the next day. A step
    // of 0 leaves the time unchanged.
    const struct {
        const char* name;
        Ticks t;
        Ticks step;
        Ticks floor;
        Ticks ceil;
    } cases[] = {
        {"between steps", Utc(2024, 3, 5, 10, 37, 20), quarter, Utc(2024, 3, 5, 10, 30, 0), Utc(2024, 3, 5, 10, 45, 0)},
        {"on a step", Utc(2024, 3, 5, 10, 45, 0), quarter, Utc(2024, 3, 5, 10, 45, 0), Utc(2024, 3, 5, 10, 45, 0)},
        {"step 0", Utc(2024, 3, 5, 10, 37, 20) + 3, 0, Utc(2024, 3, 5, 10, 37, 20) + 3, Utc(2024, 3, 5, 10, 37, 20) + 3},
        {"before 1970", -1, kTicksPerHour, -kTicksPerHour, 0},
        {"day start before 1970", -kTicksPerDay, kTicksPerHour, -kTicksPerDay, -kTicksPerDay},
        // 7 h does not divide a day: the steps restart at each midnight and
        // the ceiling may run into the next day.
        {"step not dividing a day", Utc(2024, 3, 5, 22, 0, 0), 7 * kTicksPerHour, Utc(2024, 3, 5, 21, 0, 0),
         Utc(2024, 3, 6, 4, 0, 0)},
        {"step longer than a day", Utc(2024, 3, 5, 1, 0, 0), 2 * kTicksPerDay, Utc(2024, 3, 5, 0, 0, 0),
         Utc(2024, 3, 7, 0, 0, 0)},
        {"ceiling saturates at the end of the range", kMax, kTicksPerDay - 1, kMax - UtcTimeOfDay(kMax), kMax},
        {"floor saturates at the start of the range", kMin + 1, kTicksPerHour, kMin,
         kMin + 1 + kTicksPerHour - UtcTimeOfDay(kMin + 1) % kTicksPerHour},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloorTimeOfDay(c.t, c.step), c.floor) << c.name;
        EXPECT_EQ(CeilTimeOfDay(c.t, c.step), c.ceil) << c.name;
    }
}

TEST(TimeTicks, UtcTimeOfDayIsNeverNegative)
{
    // The % operator alone would give -1 here. The tick before 1970 is the last one of the
    // previous day.
    EXPECT_EQ(UtcTimeOfDay(-1), kTicksPerDay - 1);
    EXPECT_EQ(UtcTimeOfDay(-kTicksPerDay), 0);
    EXPECT_GE(UtcTimeOfDay(kMin), 0);
    EXPECT_LT(UtcTimeOfDay(kMax), kTicksPerDay);
}

TEST(TimeTicks, PositionInRangeIgnoresTheOrderOfTheBounds)
{
    // The distance from the smaller bound is divided by the span: for 300 between 200 and 100 that
    // is (300 - 100) / 100 = 2. Positions outside the range are not clamped, and equal bounds give
    // 0.
    const struct {
        Ticks t, a, b;
        double position;
    } cases[] = {
        {150, 100, 200, 0.5},
        {150, 200, 100, 0.5},
        {50, 100, 200, -0.5},
        {300, 200, 100, 2.0},
        {123, 100, 100, 0.0},
        // Spans wider than int64 are measured exactly, not overflowed.
        {0, kMin, kMax, 0.5},
        {kMax, kMin, 0, 2.0},
        {kMin, 0, kMax, -1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PositionInRange(c.t, c.a, c.b), c.position) << c.t << " in " << c.a << ".." << c.b;
}

TEST(TimeTicks, ScaleDurationTruncatesAndClamps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Products are truncated toward zero, so 0.5 * -7 = -3.5 gives -3. Converting an out-of-range
    // or NaN double to an integer is undefined in C++, so those cases have to be settled before
    // the conversion.
    const struct {
        double x;
        Ticks d;
        Ticks result;
    } cases[] = {
        {0.5, 7, 3},
        {0.5, -7, -3},
        {-1.0, 10, -10},
        {1.0, kMin, kMin},
        {2.0, kMax, kMax},
        {-2.0, kMax, kMin},
        {1e300, 1, kMax},
        {inf, -1, kMin},
        {nan, 100, 0},
        {0.0, kMax, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleDuration(c.x, c.d), c.result) << c.x << " * " << c.d;
}

TEST(TimeTicks, InterpolateTimeFromTheLowerBoundWithoutOverflow)
{
    // The offset is taken from the smaller bound, so swapping the bounds changes nothing: 100 +
    // 0.25 * 100 = 125 either way. A NaN factor gives the smaller bound. From kMin to kMax the
    // span is 2^64 - 1, too wide for a signed 64-bit subtraction.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x;
        Ticks a, b;
        Ticks result;
    } cases[] = {
        {0.25, 100, 200, 125},
        {0.25, 200, 100, 125},
        {2.0, 100, 200, 300},
        {-0.5, 100, 200, 50},
        {0.333, 0, 10, 3},
        {-0.333, 0, 10, -3},  // the offset truncates toward zero
        {nan, 100, 200, 100},
        {0.5, kMin, kMax, 0},
        {1.0, kMin, kMax, kMax},
        {3.0, 0, kMax, kMax},
        {-3.0, 0, kMax, kMin},
        {-1e300, kMin, kMax, kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterpolateTime(c.x, c.a, c.b), c.result) << c.x << " of " << c.a << ".." << c.b;
}

TEST(TimeTicks, RatiosGiveZeroInsteadOfDividingByZero)
{
    EXPECT_DOUBLE_EQ(SafeRatio(1, 4), 0.25);
    EXPECT_DOUBLE_EQ(SafeRatio(-3, 2), -1.5);
    EXPECT_EQ(SafeRatio(5, 0), 0.0);
    EXPECT_DOUBLE_EQ(RatePerMinute(10, 5 * kTicksPerMinute), 2.0);
    // 3 in half a minute makes 6 per minute.
    EXPECT_DOUBLE_EQ(RatePerMinute(3, 30 * kTicksPerSecond), 6.0);
    EXPECT_EQ(RatePerMinute(10, 0), 0.0);
}

}  // namespace
}  // namespace ovra
