/*
 * Moves the drawn-point counter without overflow: NextCount works out a count, FinishTick stores
 * it, and ShowAll prepares a jump to the end.
 */
#include "editor/plot/plot_animation.h"

#include <algorithm>

namespace ovra {

std::uint64_t PlotAnimation::NextCount(std::uint64_t slotCount) const
{
    std::uint64_t next = DrawnCount;
    if (Step < 0) {
        // Widened before negating, because the smallest 32-bit Step has no positive counterpart.
        const auto back = static_cast<std::uint64_t>(-static_cast<std::int64_t>(Step));
        next = next > back ? next - back : 0;
    } else {
        const auto on = static_cast<std::uint64_t>(Step);
        next = next > kAll - on ? kAll : next + on;
    }
    return std::min(next, slotCount);
}

PlotAnimation::TickEnd PlotAnimation::FinishTick(std::uint64_t drawn, std::uint64_t slotCount)
{
    DrawnCount = drawn;
    TickEnd end;
    if (drawn != slotCount)
        return end;
    end.ended = true;
    if (RewindAtEnd) {
        RewindAtEnd = false;
        DrawnCount = 0;
        end.rewound = true;
    }
    Playing = false;
    return end;
}

void PlotAnimation::ShowAll()
{
    if (DrawnCount == 0) {
        RewindAtEnd = true;
        // NextCount cuts kAll down to slotCount, so the next tick reaches the end and FinishTick
        // rewinds.
        DrawnCount = kAll;
    }
    Step = 0;
}

}  // namespace ovra
