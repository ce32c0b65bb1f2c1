#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_status.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ovra::test {

// Scenarios are written in seconds after a fixed start: 2026-03-02 06:00 UTC.
inline constexpr Ticks kTimelineStart = 17'724'312'000'000'000;

constexpr Ticks Sec(std::int64_t seconds)
{
    return kTimelineStart + seconds * kTicksPerSecond;
}

// A status from words: a kind ("setup", "alarm", "feedhold", "nomonitor",
// "none", "standard<n>"; production when no kind is named, or "idle") and
// flags ("cycle", "loading", "dprint", "locked", "spindle"). "cycle dprint"
// is a production cycle with the DPRNT flag; "setup cycle" a setup cycle.
// An unknown word fails the test that uses it.
MachineStatus StatusOf(std::string_view words);

// One status record: seconds after the start, the status words, its count
// (-1 = none).
struct TimelineRow {
    std::int64_t seconds;
    std::string_view status;
    std::int32_t count = -1;
};

// One standard entry, with the rejected parts reported under it.
struct TimelineStandard {
    std::int64_t seconds;
    CycleStandard standard;
    std::int32_t rejected = 0;
};

// The series exactly as written (the append rules are not applied), so a
// scenario states precisely the records the queries see.
MachineHistory HistoryFromTimeline(std::initializer_list<TimelineRow> rows,
                                   std::initializer_list<TimelineStandard> standards = {});

// A min/max standard in seconds.
CycleStandard MinMaxStandard(std::int32_t minimum, std::int32_t maximum, std::int32_t multiplier = 1,
                             std::string_view part = "P-1");
// A cycle_count standard: `rate` counts per minute, `tolerance` %.
CycleStandard CountStandard(std::int32_t rate, std::int32_t tolerance, std::int32_t multiplier = 1,
                            std::string_view part = "P-1");

}  // namespace ovra::test
