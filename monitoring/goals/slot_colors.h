#pragma once

#include "foundation/color_text.h"

#include <cstdint>
#include <optional>

namespace ovra {

// Background colours of the shift slot cells (0x00BBGGRR).
inline constexpr ColorRef kSlotNoGoalColor = 0xC0C0C0;   // light grey: nothing to compare with
inline constexpr ColorRef kSlotBehindColor = 0x00FFFF;   // yellow: fewer parts than the goal allows
inline constexpr ColorRef kSlotAheadColor = 0x0080FF;    // orange: more parts than the goal allows
inline constexpr ColorRef kSlotOnGoalColor = 0x00FF00;   // green

// The running shift's slot: grey without an achievable count or an elapsed
// fraction; yellow when (achievable - parts in cycle) x (fraction -
// tolerance) > good; orange when good > (fraction + tolerance) x achievable;
// else green. In that order, in double precision.
ColorRef RunningSlotColor(std::optional<std::int32_t> achievable, std::optional<double> fraction, std::int32_t good,
                          std::int32_t parts_in_cycle, double tolerance);

// An earlier run's slot: grey when best or good is negative (no value);
// yellow when (1 - tolerance) x best > good; orange when good > (1 +
// tolerance) x best; else green.
ColorRef EarlierSlotColor(std::int32_t best, std::int32_t good, double tolerance);

}  // namespace ovra
