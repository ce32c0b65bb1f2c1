#pragma once

#include <cstdint>

namespace ovra {

// A time: 100-ns ticks since 1970-01-01 00:00:00 UTC. A duration counts the
// same ticks. Every time the station keeps in memory uses this unit.
using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr Ticks kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr Ticks kTicksPerDay = 24 * kTicksPerHour;

// Time since the preceding UTC midnight: 0 <= result < one day, also before 1970.
Ticks UtcTimeOfDay(Ticks t);

// Rounds t down so that its UTC time of day is a multiple of `step`; a step of
// 0 leaves t as it is. Rounding is to the UTC day, not the local one.
Ticks FloorTimeOfDay(Ticks t, Ticks step);

// FloorTimeOfDay(t, step) + step unless t is already on a step. May pass the
// end of the day when the step does not divide a day. Saturates at the ends
// of the tick range.
Ticks CeilTimeOfDay(Ticks t, Ticks step);

// a / b; 0.0 when b is 0.
double SafeRatio(std::int64_t a, std::int64_t b);

// Where t lies between the bounds (given in either order): 0 at the lower,
// 1 at the upper, outside [0, 1] outside the range; 0.0 for equal bounds.
double PositionInRange(Ticks t, Ticks a, Ticks b);

// d * x truncated toward zero, clamped to the tick range; NaN gives 0.
Ticks ScaleDuration(double x, Ticks d);

// low + (high - low) * x truncated toward zero, for bounds in either order;
// x is not clamped, the result is clamped to the tick range.
Ticks InterpolateTime(double x, Ticks a, Ticks b);

// Counts per minute over duration d; 0.0 when d is 0.
double RatePerMinute(std::uint64_t count, Ticks d);

}  // namespace ovra
