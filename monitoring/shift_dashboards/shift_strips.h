#pragma once

#include "foundation/time_ticks.h"
#include "platform/core/drawing/rect.h"

#include <vector>

namespace ovra {

struct ShiftSlotRowData;

// One state strip of a detailed timeline entry: shift slot `slot` (shift
// number slot + 1) in `rect`, over `start` to `end`.
struct ShiftStrip {
    int slot = 0;
    Rect rect;
    Ticks start = 0;
    Ticks end = 0;
};

// The time step a strip's window is rounded to: 10 s for a span up to 30
// minutes, 60 s up to 2 hours, 600 s beyond.
Ticks ShiftStripStep(Ticks span);

// The strips of one machine entry whose strip band is `band`: one per slot
// whose history exists and is to be drawn, sharing the band's height by
// integer division, top to bottom in slot order. Every strip spans the
// longest of the loaded listed' spans (last change less first record; a
// negative one counts as 0) from its own first record, the window floored
// and ceiled to the span's step. No loaded slot: no strip.
std::vector<ShiftStrip> PlanShiftStrips(const ShiftSlotRowData& shifts, const Rect& band);

}  // namespace ovra
