/*
 * Lays out the history strips of one machine entry in two passes: the first collects the drawable
 * slots and their longest span, which the second needs for the common height and time window.
 */
#include "monitoring/shift_dashboards/shift_strips.h"

#include "machines/history/machine_history.h"
#include "monitoring/goals/shift_goal_rows.h"

#include <algorithm>

namespace ovra {

Ticks ShiftStripStep(Ticks span)
{
    if (span <= 30 * kTicksPerMinute) {
        return 10 * kTicksPerSecond;
    }
    if (span <= 2 * kTicksPerHour) {
        return 60 * kTicksPerSecond;
    }
    return 600 * kTicksPerSecond;
}

std::vector<ShiftStrip> PlanShiftStrips(const ShiftSlotRowData& shifts, const Rect& band)
{
    std::vector<int> loaded;
    Ticks span = 0;
    for (int slot = 0; slot < kShiftSlots; ++slot) {
        const auto k = static_cast<std::size_t>(slot);
        if (shifts.histories[k] && shifts.has_data[k]) {
            loaded.push_back(slot);
            span = std::max(span, shifts.histories[k]->LastChangeTime() - shifts.histories[k]->FirstTime());
        }
    }
    std::vector<ShiftStrip> strips;
    if (loaded.empty()) {
        return strips;
    }
    // Three strips in 100 pixels get 33 each; the odd pixel stays free at the bottom.
    const int height = band.Height() / static_cast<int>(loaded.size());
    const Ticks step = ShiftStripStep(span);
    int y = band.top;
    for (const int slot : loaded) {
        const Ticks first = shifts.histories[static_cast<std::size_t>(slot)]->FirstTime();
        // A first record at 06:03:20 and a span of 50 minutes give a step of 60 s and a window
        // from 06:03:00 to 06:54:00.
        strips.push_back({slot, {band.left, y, band.right, y + height}, FloorTimeOfDay(first, step),
                          CeilTimeOfDay(first + span, step)});
        y += height;
    }
    return strips;
}

}  // namespace ovra
