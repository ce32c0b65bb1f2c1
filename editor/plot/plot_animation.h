#pragma once

// The backplot's animation counter: how many points of each series are
// drawn, and how far each tick moves that count. The pane runs the ticks on
// its timers and draws what the counter says; this record holds the rules.

#include <cstdint>
#include <limits>

namespace ovra {

// The pane's timers.
inline constexpr int kPlayTimer = 1001;      // every 100 ms while playing
inline constexpr int kSingleTickTimer = 1002;  // one tick after 10 ms
inline constexpr int kRepaintTimer = 1005;   // one repaint 250 ms after a background click
inline constexpr int kPlayIntervalMs = 100;
inline constexpr int kSingleTickMs = 10;
inline constexpr int kRepaintDelayMs = 250;

struct PlotAnimation {
    // DrawnCount's value for "every point".
    static constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();

    bool Playing = false;
    bool RewindAtEnd = false;
    std::uint64_t DrawnCount = 0;   // points drawn per series; kAll: all of them
    std::int32_t Step = 0;          // points a tick moves on (negative: back)
    std::int32_t Speed = 10;        // points a tick while playing, from the speed list

    // The count the next tick draws: DrawnCount + Step, held to 0..slotCount
    // (no overflow from kAll).
    std::uint64_t NextCount(std::uint64_t slotCount) const;

    // A tick drew `drawn` points: the counter takes it; at the end of the
    // path playing stops and, when asked to, the counter goes back to 0.
    // True when the tick reached the end and rewound.
    struct TickEnd {
        bool ended = false;
        bool rewound = false;
    };
    TickEnd FinishTick(std::uint64_t drawn, std::uint64_t slotCount);

    // Shows the whole path at the next tick unless paused mid-way: a counter
    // at 0 jumps to the end and rewinds there, so play starts from the top.
    void ShowAll();
};

}  // namespace ovra
