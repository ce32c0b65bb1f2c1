/*
 * Gathers cycle durations and part counts by cycle class, using sums that stop at the limits of
 * their type. AddCycle and AddParts work on separate fields, so a caller that wants both the times
 * and the parts of a cycle calls both. AddCarriedCounts joins the counts of two periods and leaves
 * the times alone.
 */
#include "machines/history/cycle_counts.h"

#include <algorithm>
#include <limits>

namespace ovra {
namespace {

void TakeMin(std::optional<Ticks>& slot, Ticks d)
{
    if (!slot || d < *slot)
        slot = d;
}

void TakeMax(std::optional<Ticks>& slot, Ticks d)
{
    if (!slot || d > *slot)
        slot = d;
}

std::int32_t CarriedSum(std::int32_t a, std::int32_t b)
{
    // A negative sum becomes 0: 5 and -8 give 0, not -3.
    return std::max(0, SaturateToInt32(std::int64_t{a} + b));
}

}  // namespace

std::int32_t SaturateToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SaturatingAdd32(std::int32_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // The sum of two numbers overflows only when both have the same sign, so the sign of b tells
    // which limit was passed.
    if (__builtin_add_overflow(std::int64_t{a}, b, &sum))
        return b < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    return SaturateToInt32(sum);
}

Ticks TicksBetween(Ticks a, Ticks b)
{
    Ticks d = 0;
    // A difference overflows only when the signs differ; b below a then means the true result lies
    // under the minimum.
    if (__builtin_sub_overflow(b, a, &d))
        return b < a ? std::numeric_limits<Ticks>::min() : std::numeric_limits<Ticks>::max();
    return d;
}

Ticks SaturatingAddTicks(Ticks a, Ticks b)
{
    Ticks sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<Ticks>::min() : std::numeric_limits<Ticks>::max();
    return sum;
}

void CycleCounts::AddCycle(CycleClass cycle_class, Ticks duration)
{
    // A good cycle enters both sets of figures, a cycle of another class just the overall one.
    if (cycle_class == CycleClass::Good) {
        TakeMin(good_min, duration);
        TakeMax(good_max, duration);
        good_time = SaturatingAddTicks(good_time, duration);
    }
    TakeMin(all_min, duration);
    TakeMax(all_max, duration);
    all_time = SaturatingAddTicks(all_time, duration);
}

void CycleCounts::AddParts(CycleClass cycle_class, std::int64_t parts)
{
    if (parts <= 0)
        return;
    switch (cycle_class) {
    case CycleClass::Short: short_parts = SaturatingAdd32(short_parts, parts); break;
    case CycleClass::Good: good_parts = SaturatingAdd32(good_parts, parts); break;
    case CycleClass::Long: long_parts = SaturatingAdd32(long_parts, parts); break;
    default: break;
    }
}

void CycleCounts::AddCarriedCounts(const CycleCounts& other)
{
    short_parts = CarriedSum(short_parts, other.short_parts);
    good_parts = CarriedSum(good_parts, other.good_parts);
    long_parts = CarriedSum(long_parts, other.long_parts);
    rejected_parts = CarriedSum(rejected_parts, other.rejected_parts);
}

std::int64_t CycleCounts::TotalParts() const
{
    // The first operand is widened so that the whole chain is added in 64 bits.
    return std::int64_t{short_parts} + good_parts + long_parts + rejected_parts;
}

}  // namespace ovra
