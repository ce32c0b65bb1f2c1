/*
 * Derives the nominal value, the good band and the ignore limits from a standard's stored numbers,
 * whose units depend on its type, and classes cycles against them. The methods in seconds feed
 * ClassifyValue and those in ticks feed Classify; both end in the same template, so the two follow
 * the same steps. Setters that change the type go through SetMode first, which converts what is
 * stored while the old type still applies, and then put the caller's numbers over the result.
 */
#include "machines/production/cycle_standard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra {
namespace {

using I64 = std::int64_t;

// No 32-bit value exceeds this, so with it as the upper ignore limit ClassifyValue never returns
// IgnoredLong.
constexpr std::int32_t kNoUpperLimit = std::numeric_limits<std::int32_t>::max();
// One hour in hundredths of a second-per-part: 360000 / (parts per hour x 100)
// is the cycle time in seconds.
constexpr I64 kRateNumerator = 360000;

// Saturates where a plain cast would wrap, so an oversized limit stays at the end of the range and
// keeps its sign.
std::int32_t Clamp32(I64 v)
{
    return static_cast<std::int32_t>(
        std::clamp<I64>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A type byte outside the enum is neither a seconds type nor a percent type, so SetMode leaves its
// ignore limits unconverted and the tick methods treat them as absent.
bool IsSecondsType(CycleStandardType t)
{
    return t == CycleStandardType::MinMax || t == CycleStandardType::Ideal;
}

bool IsPercentType(CycleStandardType t)
{
    return t == CycleStandardType::CycleCount || t == CycleStandardType::CycleRate;
}

// The cycle time of a rate in hundredths of parts per hour; 0 for rate 0.
I64 RateSeconds(I64 rate)
{
    // A rate of 12000, which is 120.00 parts per hour, gives 30 s. The formula also works the
    // other way, 30 giving 12000, and SetMode uses it to turn seconds into a rate. Rates above
    // 360000 truncate to 0 s.
    return rate == 0 ? 0 : kRateNumerator / rate;
}

// base less `percent` of it, or 0 when that share reaches the base.
I64 LessPercent(I64 base, I64 percent)
{
    // With base 30, 10 percent gives 27, and 100 percent or more gives 0 instead of a negative
    // time.
    const I64 share = base * percent / 100;
    return share < base ? base - share : 0;
}

}  // namespace

std::string_view CycleStandardTypeWord(CycleStandardType type)
{
    switch (type) {
    case CycleStandardType::MinMax:
        return "minmax";
    case CycleStandardType::Ideal:
        return "ideal";
    case CycleStandardType::CycleCount:
        return "cycle_count";
    case CycleStandardType::CycleRate:
        return "cycle_rate";
    }
    return {};
}

std::int32_t CycleStandard::IdealSeconds() const
{
    switch (type) {
    case CycleStandardType::MinMax:
        // The half second is dropped: 20 and 31 give 25.
        return Clamp32((I64{primary} + secondary) / 2);
    case CycleStandardType::Ideal:
    case CycleStandardType::CycleCount:
    case CycleStandardType::CycleRate:
        return primary;
    }
    return 0;
}

std::int32_t CycleStandard::TolerancePercent() const
{
    switch (type) {
    case CycleStandardType::MinMax: {
        const I64 n = IdealSeconds();
        // Half the width of the band as a percentage of its middle, hence 50 and not 100: 20..30
        // has the middle 25 and gives 10 * 50 / 25 = 20, and an ideal of 25 with 20 percent leads
        // back to 20..30.
        return n == 0 ? 0 : Clamp32((I64{secondary} - primary) * 50 / n);
    }
    case CycleStandardType::Ideal:
    case CycleStandardType::CycleCount:
    case CycleStandardType::CycleRate:
        return secondary;
    }
    return 0;
}

std::int32_t CycleStandard::LowerLimitSeconds() const
{
    switch (type) {
    case CycleStandardType::MinMax:
        return primary;
    case CycleStandardType::Ideal:
    case CycleStandardType::CycleCount:
        // A tolerance above 100 percent would put the limit below zero, so it stops at 0.
        return Clamp32(std::max<I64>(0, I64{primary} - I64{primary} * secondary / 100));
    case CycleStandardType::CycleRate:
        // The stored rate is turned into a cycle time before the tolerance applies: 12000 with 10
        // percent gives 30 s and a lower limit of 27 s; the upper limit is 33 s.
        return primary == 0 ? 0 : Clamp32(LessPercent(RateSeconds(primary), TolerancePercent()));
    }
    return 0;
}

std::int32_t CycleStandard::UpperLimitSeconds() const
{
    switch (type) {
    case CycleStandardType::MinMax:
        return secondary;
    case CycleStandardType::Ideal:
    case CycleStandardType::CycleCount:
        return Clamp32(I64{primary} + I64{primary} * secondary / 100);
    case CycleStandardType::CycleRate: {
        if (primary == 0)
            return 0;
        const I64 ideal = RateSeconds(primary);
        return Clamp32(ideal + ideal * TolerancePercent() / 100);
    }
    }
    return 0;
}

std::int32_t CycleStandard::IgnoreBelowSeconds() const
{
    // Tested before the type, so any negative limit means none whatever the type, and all of them
    // read as -1.
    if (ignore_below < 0)
        return -1;
    switch (type) {
    case CycleStandardType::MinMax:
    case CycleStandardType::Ideal:
        return ignore_below;
    case CycleStandardType::CycleCount:
        // Not floored at 0: a percentage above 100 gives a negative limit, and no count from 0 up
        // falls below that.
        return Clamp32(I64{primary} - I64{primary} * ignore_below / 100);
    case CycleStandardType::CycleRate:
        return primary == 0 ? 0 : Clamp32(LessPercent(RateSeconds(primary), ignore_below));
    }
    return 0;
}

std::int32_t CycleStandard::IgnoreAboveSeconds() const
{
    if (ignore_above < 0)
        return kNoUpperLimit;
    switch (type) {
    case CycleStandardType::MinMax:
    case CycleStandardType::Ideal:
        return ignore_above;
    case CycleStandardType::CycleCount:
        return Clamp32(I64{primary} + I64{ignore_above} * primary / 100);
    case CycleStandardType::CycleRate: {
        // A rate of 0 has no cycle time to take a percentage of. The result is then a limit of 0,
        // not the "no limit" value, which is returned only for a negative ignore_above.
        if (primary == 0)
            return 0;
        const I64 ideal = RateSeconds(primary);
        return Clamp32(ideal + I64{ignore_above} * ideal / 100);
    }
    }
    return 0;
}

Ticks CycleStandard::LowerLimitTicks() const
{
    // Counts per minute are not a duration, so there is no time to return. With a band set,
    // Classify then finds every positive duration Long unless long cycles are accepted.
    return type == CycleStandardType::CycleCount ? 0 : Ticks{LowerLimitSeconds()} * kTicksPerSecond;
}

Ticks CycleStandard::UpperLimitTicks() const
{
    return type == CycleStandardType::CycleCount ? 0 : Ticks{UpperLimitSeconds()} * kTicksPerSecond;
}

Ticks CycleStandard::IgnoreBelowTicks() const
{
    // The percentage types keep no time in this field, so they get 0, and no duration from 0 up
    // falls below it.
    if (ignore_below < 0 || !IsSecondsType(type))
        return 0;
    return Ticks{ignore_below} * kTicksPerSecond;
}

Ticks CycleStandard::IgnoreAboveTicks() const
{
    // The largest tick value cannot be exceeded, so Classify never returns IgnoredLong here.
    if (ignore_above < 0 || !IsSecondsType(type))
        return std::numeric_limits<Ticks>::max();
    return Ticks{ignore_above} * kTicksPerSecond;
}

Ticks CycleStandard::IdealTicks() const
{
    switch (type) {
    case CycleStandardType::CycleCount:
        return 0;
    case CycleStandardType::CycleRate:
        // IdealSeconds() would return the stored rate itself, which is not a time; a rate of 12000
        // has to become 30 s of ticks.
        return RateSeconds(primary) * kTicksPerSecond;
    default:
        return Ticks{IdealSeconds()} * kTicksPerSecond;
    }
}

namespace {

// The four steps shared by durations and values: ignore below, short, good up
// to the good bound, long up to the upper ignore limit.
template <typename T>
CycleClass ClassifyAgainst(T value, bool has_band, bool long_ok, T ignore_below, T lower, T upper, T ignore_above)
{
    // The order matters: a value below both the ignore limit and the band is ignored, not short.
    // With ignore limits 5 and 120 and a band of 20..30, 4 is IgnoredShort, 19 Short, 20 and 30
    // Good, 31 and 120 Long, and 121 IgnoredLong.
    if (value < ignore_below)
        return CycleClass::IgnoredShort;
    if (has_band && value < lower)
        return CycleClass::Short;
    // Without a band, or with long cycles accepted, Good reaches up to the ignore limit, so 31 to
    // 120 in that example are Good and Long cannot occur.
    const T good_bound = (long_ok || !has_band) ? ignore_above : upper;
    if (value <= good_bound)
        return CycleClass::Good;
    return value <= ignore_above ? CycleClass::Long : CycleClass::IgnoredLong;
}

}  // namespace

CycleClass CycleStandard::Classify(Ticks duration) const
{
    // A standard with both numbers at 0 counts as having no band; otherwise its 0..0 limits would
    // make every positive duration Long.
    return ClassifyAgainst<Ticks>(duration, primary != 0 || secondary != 0, long_cycles_ok != 0, IgnoreBelowTicks(),
                                  LowerLimitTicks(), UpperLimitTicks(), IgnoreAboveTicks());
}

CycleClass CycleStandard::ClassifyValue(std::int32_t value) const
{
    // For cycle_rate the value is a cycle time in seconds, since the limits compared here are
    // already converted from the rate.
    return ClassifyAgainst<std::int32_t>(value, primary != 0 || secondary != 0, long_cycles_ok != 0,
                                         IgnoreBelowSeconds(), LowerLimitSeconds(), UpperLimitSeconds(),
                                         IgnoreAboveSeconds());
}

CycleStandard& CycleStandard::SetMode(CycleStandardType new_type)
{
    if (new_type == type)
        return *this;

    // Both are read while the old type and numbers are in place; every conversion below starts
    // from them.
    const I64 n = IdealSeconds();
    const std::int32_t tolerance = TolerancePercent();
    // Held in locals because the limit methods still read the members: storing the new primary
    // early would falsify the upper limit computed after it.
    std::int32_t new_primary = 0;
    std::int32_t new_secondary = 0;
    switch (new_type) {
    case CycleStandardType::MinMax:
        new_primary = LowerLimitSeconds();
        new_secondary = UpperLimitSeconds();
        break;
    case CycleStandardType::Ideal:
        new_primary = static_cast<std::int32_t>(n);
        new_secondary = tolerance;
        break;
    // No count is derived, so primary becomes 0 until a setter stores one.
    case CycleStandardType::CycleCount:
        new_secondary = tolerance;
        break;
    case CycleStandardType::CycleRate:
        new_primary = Clamp32(RateSeconds(n));
        new_secondary = tolerance;
        break;
    }

    // The old type decides the units here, so it must not be replaced before this point. Between
    // minmax and ideal the limits are seconds on both sides and stay as they are.
    if (IsSecondsType(type) && IsPercentType(new_type)) {
        // Seconds become percentages of the nominal time; a limit on the
        // wrong side of it becomes none.
        auto to_percent = [n](std::int32_t& limit, bool below) {
            if (limit < 0)
                return;
            if (n == 0) {
                limit = 0;
                return;
            }
            // For a nominal 25 s, ignoring below 5 s becomes (25 - 5) * 100 / 25 = 80 percent and
            // ignoring above 50 s becomes 100 percent. Ignoring below 30 s would give -20, which
            // is stored as -1, no limit.
            const I64 percent = (below ? n - limit : I64{limit} - n) * 100 / n;
            limit = percent < 0 ? -1 : Clamp32(percent);
        };
        to_percent(ignore_below, true);
        to_percent(ignore_above, false);
    } else if (IsPercentType(type) && new_type == CycleStandardType::MinMax) {
        // Percentages become seconds around the nominal time. For a rate the
        // nominal value is parts per hour, not a time: its cycle time is the
        // base, as for the rate's own band (the rate itself would give limits
        // thousands of seconds off the new band).
        const I64 base = type == CycleStandardType::CycleRate ? RateSeconds(n) : n;
        // The floor at 0 keeps a limit in force, since a negative result would read as none. A
        // rate of 12000 has the base 30 s, so 50 percent below becomes 15 s and 100 percent above
        // becomes 60 s.
        if (ignore_below >= 0)
            ignore_below = Clamp32(std::max<I64>(0, base - I64{ignore_below} * base / 100));
        if (ignore_above >= 0)
            ignore_above = Clamp32(std::max<I64>(0, base + I64{ignore_above} * base / 100));
    }

    primary = new_primary;
    secondary = new_secondary;
    type = new_type;
    return *this;
}

namespace {

// An absent value keeps the current limit; to remove a limit the caller has to pass a negative
// number.
void SetIgnoreLimits(CycleStandard& s, std::optional<std::int32_t> below, std::optional<std::int32_t> above)
{
    if (below)
        s.ignore_below = *below;
    if (above)
        s.ignore_above = *above;
}

}  // namespace

CycleStandard& CycleStandard::SetMinMaxLimits(std::int32_t minimum, std::int32_t maximum,
                                              std::optional<std::int32_t> below, std::optional<std::int32_t> above)
{
    SetMode(CycleStandardType::MinMax);
    secondary = maximum;
    // A minimum above the maximum is lowered to it, so 40 and 30 store the band 30..30.
    primary = std::min(minimum, maximum);
    SetIgnoreLimits(*this, below, above);
    return *this;
}

CycleStandard& CycleStandard::SetIdealLimits(std::int32_t ideal_seconds, std::int32_t tolerance_percent,
                                             std::optional<std::int32_t> below, std::optional<std::int32_t> above)
{
    return SetLimits(CycleStandardType::Ideal, ideal_seconds, tolerance_percent, below, above);
}

CycleStandard& CycleStandard::SetCycleCountLimits(std::int32_t rate, std::int32_t tolerance_percent,
                                                  std::optional<std::int32_t> below,
                                                  std::optional<std::int32_t> above)
{
    return SetLimits(CycleStandardType::CycleCount, rate, tolerance_percent, below, above);
}

CycleStandard& CycleStandard::SetLimits(CycleStandardType new_type, std::int32_t new_primary,
                                        std::int32_t new_secondary, std::optional<std::int32_t> below,
                                        std::optional<std::int32_t> above)
{
    // Must run before the new numbers are stored: ignore limits the caller does not give are
    // converted with the old nominal value. The primary and secondary it derives are overwritten
    // at once.
    SetMode(new_type);
    primary = new_primary;
    secondary = new_secondary;
    SetIgnoreLimits(*this, below, above);
    return *this;
}

CycleStandard& CycleStandard::SetRateLimits(double rate, std::int32_t new_secondary,
                                            std::optional<std::int32_t> below, std::optional<std::int32_t> above)
{
    const CycleStandardType current = type;
    // If the type is already cycle_rate, both calls return at once and the ignore limits are not
    // converted.
    SetMode(CycleStandardType::CycleRate);
    SetMode(current);
    secondary = new_secondary;
    // The small addend keeps 1.15 (held as 1.1499999...) at 115 hundredths.
    // A rate text may be anything: NaN gives 0, huge values clamp.
    const double hundredths = std::trunc((rate + 0.00001) * 100.0);
    // NaN fails every comparison and would fall through to the cast, so it is tested first. The
    // range tests are needed because casting a double that does not fit in the integer is
    // undefined behaviour.
    if (std::isnan(hundredths))
        primary = 0;
    else if (hundredths >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        primary = std::numeric_limits<std::int32_t>::max();
    else if (hundredths <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        primary = std::numeric_limits<std::int32_t>::min();
    else
        primary = static_cast<std::int32_t>(hundredths);
    SetIgnoreLimits(*this, below, above);
    return *this;
}

CycleStandard& CycleStandard::SetFromMinMax(std::int32_t lower, std::int32_t upper,
                                            std::optional<std::int32_t> below, std::optional<std::int32_t> above)
{
    const std::int32_t m = std::min(lower, upper);
    if (type == CycleStandardType::MinMax) {
        primary = m;
        secondary = upper;
        SetIgnoreLimits(*this, below, above);
        return *this;
    }
    // In ideal mode, 20 and 30 give an ideal of 25 and a tolerance of 10 * 50 / 25 = 20 percent.
    // If lower exceeds upper, both ends equal upper and the tolerance is 0.
    const I64 ideal = (I64{m} + upper) / 2;
    primary = Clamp32(ideal);
    secondary = ideal == 0 ? 0 : Clamp32((I64{upper} - m) * 50 / ideal);
    return *this;
}

CycleStandard& CycleStandard::SetMultiplier(std::int32_t value)
{
    multiplier = value < 2 ? 1 : value;
    return *this;
}

CycleStandard& CycleStandard::SetPartNumber(std::string_view text)
{
    if (text.find('\n') == std::string_view::npos) {
        // Nearly every part number: kept as it stands, into the storage the
        // old one had (a shift file's replay sets one per part-number line).
        while (!text.empty() && text.back() == '-')
            text.remove_suffix(1);
        part_number.assign(text);
        return *this;
    }
    // Line feeds go before the trailing hyphens are trimmed, so that "AB-" followed by a line feed
    // also becomes "AB"; trimming first would stop at the line feed.
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != '\n')
            cleaned.push_back(c);
    while (!cleaned.empty() && cleaned.back() == '-')
        cleaned.pop_back();
    part_number = std::move(cleaned);
    return *this;
}

std::int32_t CycleStandard::SecondaryForUpdate() const
{
    switch (type) {
    case CycleStandardType::MinMax:
        // A minmax secondary is a time in seconds, so the band's width is returned as a percentage
        // instead: 20..30 gives 20.
        return TolerancePercent();
    case CycleStandardType::Ideal:
    case CycleStandardType::CycleCount:
    case CycleStandardType::CycleRate:
        return secondary;
    }
    return 0;
}

}  // namespace ovra
