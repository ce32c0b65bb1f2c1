#pragma once

// Circular moves (G2, G3) in the XY, ZX or YZ plane, given by their centre
// offsets (I, J, K) or their radius (R), drawn as feed points every 15
// degrees.

#include "editor/backplot/block_state.h"
#include "editor/backplot/g_code_set.h"
#include "editor/backplot/path_motion.h"
#include "editor/backplot/path_point.h"

#include <cstdint>

namespace ovra {

// The arc of the block just read, from the current position of `motion` to
// the X, Y, Z registers. False when no arc is in force or the block names no
// I, J, K or R. True (handled) otherwise, also when the arc cannot be drawn
// (a radius below half the chord, angles that are no numbers): then nothing
// is added. A radius-format arc stores its computed centre offsets in the
// registers. The third axis is drawn at its end value, so a helix shows as
// an arc at its end height.
bool AddArcMove(const GCodeSet& modalCodes, BlockState& state, PathMotionSink& motion, SeriesKey tool,
                std::uint64_t line);

}  // namespace ovra
