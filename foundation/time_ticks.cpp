#include "foundation/time_ticks.h"

#include <cmath>
#include <limits>

namespace ovra {
namespace {

constexpr Ticks kMaxTicks = std::numeric_limits<Ticks>::max();
constexpr Ticks kMinTicks = std::numeric_limits<Ticks>::min();

// |high - low| for low <= high, exact: the difference of two int64 always fits
// in uint64 even where it would overflow int64.
std::uint64_t Span(Ticks low, Ticks high)
{
    return static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
}

// A double truncated toward zero into the tick range; NaN gives 0.
Ticks ClampToTicks(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return kMaxTicks;
    if (value <= -kLimit)
        return kMinTicks;
    return static_cast<Ticks>(value);  // the conversion truncates toward zero
}

Ticks SaturatingAdd(Ticks a, Ticks b)
{
    Ticks sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMaxTicks : kMinTicks;
    return sum;
}

}  // namespace

Ticks UtcTimeOfDay(Ticks t)
{
    const Ticks r = t % kTicksPerDay;
    return r < 0 ? r + kTicksPerDay : r;
}

Ticks FloorTimeOfDay(Ticks t, Ticks step)
{
    if (step == 0)
        return t;
    // The remainder has the sign of the (non-negative) time of day, so a
    // negative step rounds like its magnitude. Within a day of the lowest
    // time the floor would leave the range: it saturates there.
    Ticks floor = 0;
    if (__builtin_sub_overflow(t, UtcTimeOfDay(t) % step, &floor))
        return kMinTicks;
    return floor;
}

Ticks CeilTimeOfDay(Ticks t, Ticks step)
{
    if (step == 0)
        return t;
    // Stepping forward from t itself keeps the answer exact also where the
    // floor would lie below the tick range.
    const Ticks past_step = UtcTimeOfDay(t) % step;
    if (past_step == 0)
        return t;
    Ticks forward = 0;
    if (__builtin_sub_overflow(step, past_step, &forward))
        return kMinTicks;
    return SaturatingAdd(t, forward);
}

double SafeRatio(std::int64_t a, std::int64_t b)
{
    return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b);
}

double PositionInRange(Ticks t, Ticks a, Ticks b)
{
    const Ticks low = a < b ? a : b;
    const Ticks high = a < b ? b : a;
    if (low == high)
        return 0.0;
    const double range = static_cast<double>(Span(low, high));
    const double offset = t >= low ? static_cast<double>(Span(low, t)) : -static_cast<double>(Span(t, low));
    return offset / range;
}

Ticks ScaleDuration(double x, Ticks d)
{
    return ClampToTicks(static_cast<double>(d) * x);
}

Ticks InterpolateTime(double x, Ticks a, Ticks b)
{
    const Ticks low = a < b ? a : b;
    const Ticks high = a < b ? b : a;
    const double offset = static_cast<double>(Span(low, high)) * x;
    if (std::isnan(offset))
        return low;
    // The offset may exceed the int64 range (a span wider than 2^63 ticks), so
    // it is applied as an unsigned magnitude against the room left.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    if (offset >= 0) {
        if (offset >= kTwoTo64)
            return kMaxTicks;
        const auto up = static_cast<std::uint64_t>(offset);
        return up > Span(low, kMaxTicks) ? kMaxTicks : static_cast<Ticks>(static_cast<std::uint64_t>(low) + up);
    }
    if (offset <= -kTwoTo64)
        return kMinTicks;
    const auto down = static_cast<std::uint64_t>(-offset);
    return down > Span(kMinTicks, low) ? kMinTicks : static_cast<Ticks>(static_cast<std::uint64_t>(low) - down);
}

double RatePerMinute(std::uint64_t count, Ticks d)
{
    if (d == 0)
        return 0.0;
    return static_cast<double>(count) / (static_cast<double>(d) / static_cast<double>(kTicksPerMinute));
}

}  // namespace ovra
