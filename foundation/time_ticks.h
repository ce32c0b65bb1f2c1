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

}  // namespace ovra
