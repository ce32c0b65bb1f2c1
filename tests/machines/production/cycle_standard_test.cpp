/*
 * Checks the arithmetic of CycleStandard and the setters of OverrideValues with tables of inputs
 * and fixed results. The fields primary and secondary change meaning with the type: lower and
 * upper seconds for MinMax, ideal seconds and a percent tolerance for Ideal, a count per minute
 * and a percent for CycleCount, hundredths of a part per hour and a percent for CycleRate. An
 * ignore limit of -1 means none. The tests go from derived limits to classification, then to mode
 * changes and setters.
 */
#include "machines/production/cycle_standard.h"
#include "machines/production/override_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra {
namespace {

constexpr Ticks S = kTicksPerSecond;
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr Ticks kMaxTicks = std::numeric_limits<Ticks>::max();

// Writes the fields directly, so a case can hold values that a setter would convert or clamp, and
// types outside the enum such as 255.
CycleStandard Make(CycleStandardType type, std::int32_t primary, std::int32_t secondary, std::int32_t below = -1,
                   std::int32_t above = -1)
{
    CycleStandard s;
    s.type = type;
    s.primary = primary;
    s.secondary = secondary;
    s.ignore_below = below;
    s.ignore_above = above;
    return s;
}

// The order of the fields matters, as LimitsOf and the table rows fill them by position. For
// CycleCount the 32-bit limits hold counts, not seconds.
struct Limits {
    std::int32_t ideal, tolerance, lower, upper, ignore_below, ignore_above;
    Ticks lower_ticks, upper_ticks, ignore_below_ticks, ignore_above_ticks, ideal_ticks;
    bool operator==(const Limits&) const = default;
};

Limits LimitsOf(const CycleStandard& s)
{
    return {s.IdealSeconds(),      s.TolerancePercent(), s.LowerLimitSeconds(), s.UpperLimitSeconds(),
            s.IgnoreBelowSeconds(), s.IgnoreAboveSeconds(), s.LowerLimitTicks(),  s.UpperLimitTicks(),
            s.IgnoreBelowTicks(),   s.IgnoreAboveTicks(),   s.IdealTicks()};
}

void PrintTo(const Limits& l, std::ostream* os)
{
    *os << "N " << l.ideal << " T " << l.tolerance << " band " << l.lower << ".." << l.upper << " ignore "
        << l.ignore_below << ".." << l.ignore_above << " ticks " << l.lower_ticks << ".." << l.upper_ticks
        << " ignore " << l.ignore_below_ticks << ".." << l.ignore_above_ticks << " ideal " << l.ideal_ticks;
}

TEST(CycleStandard, DerivedLimitsOfEachMode)
{
    using T = CycleStandardType;
    // MinMax 60..90 has its mid at 75, and half the band, 15, is 20 % of that. A rate of 6000
    // gives a cycle time of 360000 / 6000 = 60 s, so 10 % makes a band of 54..66 s, and ignore
    // limits of 50 % and 20 % fall at 30 and 72 s. A rate or mid of 0 gives zeros instead of a
    // division by zero.
    const struct {
        const char* what;
        CycleStandard standard;
        // A missing ignore limit reads as -1 below and the 32-bit maximum above, but in ticks as 0
        // and the largest tick count. The percent limits of CycleCount and CycleRate are not
        // carried into ticks: there the two stay at 0 and the maximum.
        Limits limits;
    } cases[] = {
        {"default", CycleStandard{}, {0, 0, 0, 0, -1, kMax32, 0, 0, 0, kMaxTicks, 0}},
        {"minmax 60..90, ignore 30..120", Make(T::MinMax, 60, 90, 30, 120),
         {75, 20, 60, 90, 30, 120, 60 * S, 90 * S, 30 * S, 120 * S, 75 * S}},
        {"ideal 100 s, 10 %", Make(T::Ideal, 100, 10),
         {100, 10, 90, 110, -1, kMax32, 90 * S, 110 * S, 0, kMaxTicks, 100 * S}},
        {"ideal 100 s, 150 %: lower limit not negative", Make(T::Ideal, 100, 150),
         {100, 150, 0, 250, -1, kMax32, 0, 250 * S, 0, kMaxTicks, 100 * S}},
        // Counts per minute: no tick band, percent ignore limits only in the band's units.
        {"cycle count 30/min, 10 %, ignore 50 % / 20 %", Make(T::CycleCount, 30, 10, 50, 20),
         {30, 10, 27, 33, 15, 36, 0, 0, 0, kMaxTicks, 0}},
        // 60.00 parts per hour = one part a minute.
        {"cycle rate 6000, 10 %, ignore 50 % / 20 %", Make(T::CycleRate, 6000, 10, 50, 20),
         {6000, 10, 54, 66, 30, 72, 54 * S, 66 * S, 0, kMaxTicks, 60 * S}},
        {"cycle rate with a tolerance of 100 % or more", Make(T::CycleRate, 6000, 100, 100),
         {6000, 100, 0, 120, 0, kMax32, 0, 120 * S, 0, kMaxTicks, 60 * S}},
        {"cycle rate 0", Make(T::CycleRate, 0, 10, 50, 20), {0, 10, 0, 0, 0, 0, 0, 0, 0, kMaxTicks, 0}},
        {"minmax without a mid", Make(T::MinMax, -10, 10),
         {0, 0, -10, 10, -1, kMax32, -10 * S, 10 * S, 0, kMaxTicks, 0}},
        {"type 4", Make(static_cast<T>(4), 60, 90, 30, 120), {0, 0, 0, 0, 0, 0, 0, 0, 0, kMaxTicks, 0}},
        {"type 255, no ignore limits", Make(static_cast<T>(255), 60, 90),
         {0, 0, 0, 0, -1, kMax32, 0, 0, 0, kMaxTicks, 0}},
        // Values from files: products in 64 bits, clamped to 32.
        {"ideal at the 32-bit limits", Make(T::Ideal, kMax32, kMax32, kMax32, kMax32),
         {kMax32, kMax32, 0, kMax32, kMax32, kMax32, 0, Ticks{kMax32} * S, Ticks{kMax32} * S, Ticks{kMax32} * S,
          Ticks{kMax32} * S}},
        {"minmax across the whole range", Make(T::MinMax, kMin32, kMax32),
         {0, 0, kMin32, kMax32, -1, kMax32, Ticks{kMin32} * S, Ticks{kMax32} * S, 0, kMaxTicks, 0}},
        {"cycle count at the 32-bit limits", Make(T::CycleCount, kMax32, kMax32, kMax32, kMax32),
         {kMax32, kMax32, 0, kMax32, kMin32, kMax32, 0, 0, 0, kMaxTicks, 0}},
        {"negative rate", Make(T::CycleRate, -6000, 10),
         {-6000, 10, 0, -66, -1, kMax32, 0, -66 * S, 0, kMaxTicks, -60 * S}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitsOf(c.standard), c.limits) << c.what;
}

// Both ends of the band count as Good, and a duration exactly on an ignore limit is not yet
// ignored: 30 s is Short, one tick less is IgnoredShort.
TEST(CycleStandard, ClassifiesDurationsInclusiveOnTheGoodSide)
{
    using C = CycleClass;
    CycleStandard minmax = Make(CycleStandardType::MinMax, 60, 90);
    CycleStandard with_ignore = Make(CycleStandardType::MinMax, 60, 90, 30, 120);
    CycleStandard long_ok = with_ignore;
    // Turns Long into Good, but no further than the ignore limit: 120 s is Good and 121 s still
    // IgnoredLong.
    long_ok.long_cycles_ok = 1;
    const CycleStandard cycle_count = Make(CycleStandardType::CycleCount, 30, 10, 50, 20);
    const CycleStandard rate = Make(CycleStandardType::CycleRate, 6000, 10, 50, 20);
    const struct {
        const char* what;
        // Rows with CycleStandard{} bind this reference to a temporary, which lives as long as the
        // array because the rows are initialised with braces.
        const CycleStandard& standard;
        Ticks duration;
        CycleClass expected;
    } cases[] = {
        {"default: zero", CycleStandard{}, 0, C::Good},
        {"default: a year", CycleStandard{}, 365 * kTicksPerDay, C::Good},
        {"default: largest", CycleStandard{}, kMaxTicks, C::Good},
        {"minmax below", minmax, 59 * S, C::Short},
        {"minmax one tick below", minmax, 60 * S - 1, C::Short},
        {"minmax at lower", minmax, 60 * S, C::Good},
        {"minmax at upper", minmax, 90 * S, C::Good},
        {"minmax one tick above", minmax, 90 * S + 1, C::Long},
        {"minmax far above, no ignore", minmax, kMaxTicks, C::Long},
        {"below ignore", with_ignore, 30 * S - 1, C::IgnoredShort},
        {"at ignore below", with_ignore, 30 * S, C::Short},
        {"at ignore above", with_ignore, 120 * S, C::Long},
        {"above ignore", with_ignore, 121 * S, C::IgnoredLong},
        {"long ok: 91 s", long_ok, 91 * S, C::Good},
        {"long ok: 120 s", long_ok, 120 * S, C::Good},
        {"long ok: 121 s", long_ok, 121 * S, C::IgnoredLong},
        {"long ok: short stays short", long_ok, 59 * S, C::Short},
        // cycle_count has a band of 0..0 ticks and its percentages play no part.
        {"cycle count: zero", cycle_count, 0, C::Good},
        {"cycle count: any time", cycle_count, S, C::Long},
        {"rate: 54 s", rate, 54 * S, C::Good},
        {"rate: 53 s", rate, 53 * S, C::Short},
        {"rate: 1 s ignores no percent", rate, S, C::Short},
        {"rate: 67 s", rate, 67 * S, C::Long},
    };
    // The default standard has a band of 0..0 ticks just like CycleCount, yet takes a year as Good
    // where CycleCount calls one second Long.
    for (const auto& c : cases)
        EXPECT_EQ(c.standard.Classify(c.duration), c.expected) << c.what;
}

// ClassifyValue compares in the band's own units, here counts, so the percent limits do apply: 30
// less 50 % is 15 and 30 plus 20 % is 36. For the default standard -1 is Good and -2 IgnoredShort,
// since its lower ignore limit reads as -1.
TEST(CycleStandard, ClassifiesValuesWithPercentIgnoreLimits)
{
    using C = CycleClass;
    const CycleStandard cycle_count = Make(CycleStandardType::CycleCount, 30, 10, 50, 20);  // 15 | 27..33 | 36
    CycleStandard long_ok = cycle_count;
    long_ok.long_cycles_ok = 1;
    const struct {
        const CycleStandard& standard;
        std::int32_t value;
        CycleClass expected;
    } cases[] = {
        {cycle_count, 14, C::IgnoredShort}, {cycle_count, 15, C::Short},     {cycle_count, 26, C::Short},
        {cycle_count, 27, C::Good},         {cycle_count, 33, C::Good},      {cycle_count, 34, C::Long},
        {cycle_count, 36, C::Long},         {cycle_count, 37, C::IgnoredLong}, {long_ok, 36, C::Good},
        {CycleStandard{}, kMax32, C::Good}, {CycleStandard{}, -1, C::Good}, {CycleStandard{}, -2, C::IgnoredShort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.standard.ClassifyValue(c.value), c.expected) << c.value;
}

TEST(CycleStandard, ModeChangesConvertValuesAndIgnoreLimits)
{
    using T = CycleStandardType;
    // MinMax 40..60 has its mid at 50 and a tolerance of 10 / 50 = 20 %. Going to a percent type,
    // the ignore limits 30 and 80 become distances from the mid: 20 / 50 = 40 % and 30 / 50 = 60
    // %. A limit on the wrong side, 55 below or 45 above, becomes -1. Between MinMax and Ideal
    // they stay as they are, both being in seconds.
    const struct {
        const char* what;
        CycleStandard from;
        CycleStandardType to;
        CycleStandard expected;
    } cases[] = {
        {"minmax to ideal", Make(T::MinMax, 40, 60, 30, 80), T::Ideal, Make(T::Ideal, 50, 20, 30, 80)},
        {"minmax to cycle count: limits to percent", Make(T::MinMax, 40, 60, 30, 80), T::CycleCount,
         Make(T::CycleCount, 0, 20, 40, 60)},
        {"minmax to cycle rate", Make(T::MinMax, 40, 60, 30, 80), T::CycleRate, Make(T::CycleRate, 7200, 20, 40, 60)},
        {"limits on the wrong side of the mid become none", Make(T::MinMax, 40, 60, 55, 45), T::CycleCount,
         Make(T::CycleCount, 0, 20, -1, -1)},
        {"no mid: limits become 0", Make(T::MinMax, 0, 0, 30, 80), T::CycleRate, Make(T::CycleRate, 0, 0, 0, 0)},
        {"none stays none", Make(T::Ideal, 50, 10), T::CycleCount, Make(T::CycleCount, 0, 10)},
        {"cycle count to minmax: percent to seconds", Make(T::CycleCount, 30, 10, 50, 20), T::MinMax,
         Make(T::MinMax, 27, 33, 15, 36)},
        {"cycle count to minmax: at least 0", Make(T::CycleCount, 30, 10, 250, 20), T::MinMax,
         Make(T::MinMax, 27, 33, 0, 36)},
        // A rate's limits become seconds around its cycle time (60 s), like its band.
        {"cycle rate to minmax", Make(T::CycleRate, 6000, 10, 50, 20), T::MinMax, Make(T::MinMax, 54, 66, 30, 72)},
        {"ideal to minmax", Make(T::Ideal, 100, 10, 5, 500), T::MinMax, Make(T::MinMax, 90, 110, 5, 500)},
        {"cycle count to cycle rate keeps limits", Make(T::CycleCount, 30, 10, 50, 20), T::CycleRate,
         Make(T::CycleRate, 12000, 10, 50, 20)},
        {"to an unknown type", Make(T::Ideal, 100, 10, 5, 500), static_cast<T>(7),
         Make(static_cast<T>(7), 0, 0, 5, 500)},
        {"from an unknown type", Make(static_cast<T>(7), 100, 10, 5, 500), T::Ideal, Make(T::Ideal, 0, 0, 5, 500)},
        {"same type changes nothing", Make(T::CycleCount, 30, 10, 50, 20), T::CycleCount,
         Make(T::CycleCount, 30, 10, 50, 20)},
        {"huge seconds to percent clamp", Make(T::MinMax, 1, 1, 0, kMax32), T::CycleCount,
         Make(T::CycleCount, 0, 0, 100, kMax32)},
    };
    // On the way back to seconds the lower ignore limit stops at 0, as 30 less 250 % would be -45.
    // An unknown type on either side clears primary and secondary but keeps the ignore limits.
    for (const auto& c : cases) {
        CycleStandard s = c.from;
        s.SetMode(c.to);
        EXPECT_EQ(s, c.expected) << c.what;
    }
}

TEST(CycleStandard, LimitSettersSwitchTheMode)
{
    CycleStandard s = Make(CycleStandardType::Ideal, 100, 10, 5, 500);
    // A lower limit above the upper is brought down to it, so 90..60 becomes 60..60. Ignore limits
    // that are left out, or passed as std::nullopt further down, keep their old values.
    s.SetMinMaxLimits(90, 60);
    EXPECT_EQ(s, Make(CycleStandardType::MinMax, 60, 60, 5, 500));
    s.SetMinMaxLimits(40, 60, 30, std::nullopt);
    EXPECT_EQ(s, Make(CycleStandardType::MinMax, 40, 60, 30, 500));

    s.SetIdealLimits(120, 15, std::nullopt, 200);
    EXPECT_EQ(s, Make(CycleStandardType::Ideal, 120, 15, 30, 200));
    s.SetCycleCountLimits(25, 5);
    EXPECT_EQ(s.type, CycleStandardType::CycleCount);
    EXPECT_EQ(s.primary, 25);
    EXPECT_EQ(s.secondary, 5);
    // An explicit -1 removes an ignore limit, where std::nullopt would keep it.
    s.SetLimits(CycleStandardType::CycleRate, 6000, 10, -1, -1);
    EXPECT_EQ(s, Make(CycleStandardType::CycleRate, 6000, 10));
}

// SetFromMinMax takes a lower and an upper limit and stores them in the form of the current type.
// For Ideal, 60..90 becomes 75 and 20 %, and the ignore limits passed along are not taken over;
// MinMax does take them.
TEST(CycleStandard, SetFromMinMaxKeepsTheMode)
{
    const struct {
        const char* name;
        CycleStandard before;
        std::int32_t lower, upper;
        std::optional<std::int32_t> below, above;
        CycleStandard after;
    } cases[] = {
        {"min/max", Make(CycleStandardType::MinMax, 1, 2, 3, 4), 60, 90, {}, {}, Make(CycleStandardType::MinMax, 60, 90, 3, 4)},
        {"min/max: the minimum is capped at the maximum", Make(CycleStandardType::MinMax, 1, 2), 90, 60, {}, {},
         Make(CycleStandardType::MinMax, 60, 60)},
        {"min/max: given ignore limits replace", Make(CycleStandardType::MinMax, 1, 2, 3, 4), 60, 90, 10, std::nullopt,
         Make(CycleStandardType::MinMax, 60, 90, 10, 4)},
        {"ideal: the mid-point and half the band in percent", Make(CycleStandardType::Ideal, 1, 2, 3, 4), 60, 90, 10, 20,
         Make(CycleStandardType::Ideal, 75, 20, 3, 4)},
        {"ideal: lower above upper", Make(CycleStandardType::Ideal, 1, 2), 90, 60, {}, {},
         Make(CycleStandardType::Ideal, 60, 0)},
        {"cycle count: an ideal of 0 has no tolerance", Make(CycleStandardType::CycleCount, 5, 5), -10, 10, {}, {},
         Make(CycleStandardType::CycleCount, 0, 0)},
        {"cycle rate", Make(CycleStandardType::CycleRate, 5, 5, 1, 2), 30, 50, {}, {},
         Make(CycleStandardType::CycleRate, 40, 25, 1, 2)},
        {"no overflow at the ends", Make(CycleStandardType::Ideal, 0, 0), kMin32, kMax32, {}, {},
         Make(CycleStandardType::Ideal, 0, 0)},
        {"a tolerance beyond 32 bits is clamped", Make(CycleStandardType::Ideal, 0, 0), kMin32 + 3, kMax32, {}, {},
         Make(CycleStandardType::Ideal, 1, kMax32)},
        {"positive extremes", Make(CycleStandardType::Ideal, 0, 0), 1, kMax32, {}, {},
         Make(CycleStandardType::Ideal, 1073741824, 99)},
    };
    // At the extremes, kMin32 + 3 and kMax32 add up to 2, so the mid is 1, and half the band,
    // 2147483646, is 100 times that as a percentage and must be clamped. With 1..kMax32 the
    // tolerance lies just under 100 and is cut to 99.
    for (const auto& c : cases) {
        CycleStandard s = c.before;
        EXPECT_EQ(s.SetFromMinMax(c.lower, c.upper, c.below, c.above), c.after) << c.name;
    }
}

TEST(CycleStandard, RateLimitsKeepTheMode)
{
    CycleStandard rate = Make(CycleStandardType::CycleRate, 100, 5, 50, 20);
    // In double, 1.15 * 100 comes out slightly below 115, so plain truncation would store 114; the
    // product has to be rounded.
    rate.SetRateLimits(1.15, 10);
    EXPECT_EQ(rate, Make(CycleStandardType::CycleRate, 115, 10, 50, 20));
    rate.SetRateLimits(60, 10, 30, std::nullopt);
    EXPECT_EQ(rate, Make(CycleStandardType::CycleRate, 6000, 10, 30, 20));

    // Through cycle_rate and back: the ignore limits survive the round trip.
    CycleStandard minmax = Make(CycleStandardType::MinMax, 40, 60, 30, 80);
    minmax.SetRateLimits(2.5, 7);
    EXPECT_EQ(minmax, Make(CycleStandardType::MinMax, 250, 7, 30, 80));

    // Converting a double outside the range of the integer type is undefined in C++, so huge
    // values and infinity must be clamped first, and NaN needs an answer of its own, 0.
    const struct { double rate; std::int32_t primary; } cases[] = {
        {0.0, 0}, {-1.5, -149}, {1e12, kMax32}, {-1e12, kMin32}, {std::nan(""), 0}, {HUGE_VAL, kMax32},
    };
    for (const auto& c : cases) {
        CycleStandard s = Make(CycleStandardType::CycleRate, 1, 1);
        s.SetRateLimits(c.rate, 1);
        EXPECT_EQ(s.primary, c.primary) << c.rate;
    }
}

TEST(CycleStandard, MultiplierSecondaryAndEquality)
{
    const struct { std::int32_t in, out; } multipliers[] = {
        {kMin32, 1}, {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {kMax32, kMax32},
    };
    for (const auto& m : multipliers)
        EXPECT_EQ(CycleStandard{}.SetMultiplier(m.in).multiplier, m.out) << m.in;

    // For MinMax the result is not the stored upper limit, 60, but 20. Ideal and CycleRate give
    // secondary as stored, and an unknown type gives 0.
    EXPECT_EQ(Make(CycleStandardType::MinMax, 40, 60).SecondaryForUpdate(), 20);
    EXPECT_EQ(Make(CycleStandardType::MinMax, 0, 0).SecondaryForUpdate(), 0);
    EXPECT_EQ(Make(CycleStandardType::Ideal, 40, 60).SecondaryForUpdate(), 60);
    EXPECT_EQ(Make(CycleStandardType::CycleRate, 40, 7).SecondaryForUpdate(), 7);
    EXPECT_EQ(Make(static_cast<CycleStandardType>(9), 40, 7).SecondaryForUpdate(), 0);

    CycleStandard a;
    CycleStandard b;
    b.minutes = 1;
    EXPECT_NE(a, b);
    // Copied back so that loading is the one difference left. Equality takes in minutes and
    // loading too, so the whole-object comparisons in the other tests cover them.
    b = a;
    b.loading = 1;
    EXPECT_NE(a, b);
}

TEST(CycleStandard, PartNumbersLoseLineFeedsAndTrailingHyphens)
{
    // Line feeds go first, wherever they stand, then the run of hyphens at the end; otherwise the
    // final feed in the first case would shield the hyphens. Carriage returns, leading hyphens and
    // the space before a final hyphen stay. The explicit length is needed because a plain literal
    // would end at the NUL.
    const struct { std::string_view in, out; } cases[] = {
        {"AB-12--\n", "AB-12"}, {"---", ""},          {"-", ""},          {"\n-\n-\n", ""},
        {"A\nB\r-", "AB\r"},    {"-AB-", "-AB"},      {"A - -", "A - "},  {"", ""},
        {std::string_view("X\0-", 3), std::string_view("X\0", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CycleStandard{}.SetPartNumber(c.in).part_number, c.out) << c.in;
}

// A new part number goes into the old one's storage: a text that views that
// storage itself, or is shorter than the old one, must come out whole.
TEST(CycleStandard, PartNumberReplacesTheOldOneInPlace)
{
    CycleStandard s;
    s.SetPartNumber("BRACKET-7-REV-C-SAW-CELL-4--");
    EXPECT_EQ(s.part_number, "BRACKET-7-REV-C-SAW-CELL-4");
    // The view starts 8 characters into the string being overwritten, so the text has to move
    // toward the front without the old content being cleared first.
    s.SetPartNumber(std::string_view(s.part_number).substr(8));
    EXPECT_EQ(s.part_number, "7-REV-C-SAW-CELL-4");
    s.SetPartNumber(std::string_view(s.part_number).substr(0, 8));
    EXPECT_EQ(s.part_number, "7-REV-C");
    s.SetPartNumber("P1");
    EXPECT_EQ(s.part_number, "P1");
}

TEST(OverrideValues, SettersDropNegativesAndCapFeed)
{
    // Feed alone has a ceiling, 250; kMax32 stays whole in the other two. Negative input means no
    // value, while 0 is a value of its own.
    const struct {
        std::optional<std::int32_t> in;
        std::optional<std::int32_t> feed, other;
    } cases[] = {
        {300, 250, 300}, {250, 250, 250}, {0, 0, 0},
        {-1, std::nullopt, std::nullopt}, {-5, std::nullopt, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt},
        {kMax32, 250, kMax32},
    };
    for (const auto& c : cases) {
        OverrideValues v;
        v.SetFeedOverride(c.in).SetSpindleOverride(c.in).SetRapidOverride(c.in);
        EXPECT_EQ(v.feed_override, c.feed);
        EXPECT_EQ(v.spindle_override, c.other);
        EXPECT_EQ(v.rapid_override, c.other);
    }

    OverrideValues absent;
    OverrideValues present_zero;
    present_zero.SetFeedOverride(0);
    EXPECT_NE(absent, present_zero);
    EXPECT_EQ(absent, OverrideValues{}.SetFeedOverride(-1));
}

}  // namespace
}  // namespace ovra
