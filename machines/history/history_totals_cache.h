#pragma once

#include "foundation/time_ticks.h"
#include "machines/config/head_commands.h"
#include "machines/history/cycle_counts.h"
#include "machines/history/history_statistics.h"

#include <cstdint>
#include <optional>

namespace ovra {

class MachineHistory;
class MachineStateTable;
struct ShiftPosition;

// A history's time per status, counts and summary, kept from one call to
// the next for a window that draws the same machines every second: each is a
// walk over the whole shift (thousands of records) that gives the same
// answer until the history changes. What the closed records make is worked
// out once per revision of the history (MachineHistory::Revision); a call
// then adds only the open last record's time. The answers are exactly the
// history's own StatusDurations, CurrentCounts and Summarize. One cache
// follows one history: given another, it starts over.
class HistoryTotalsCache {
public:
    // history.StatusDurations(until); valid until the next call that changes
    // the history or `until`.
    const ovra::StatusDurations& StatusDurations(const MachineHistory& history, Ticks until);
    // history.CurrentCounts(); valid until the next call.
    const CycleCounts& CurrentCounts(const MachineHistory& history);
    // history.Summarize(now, position, table).
    ShiftSummary Summarize(const MachineHistory& history, Ticks now, const ShiftPosition& position,
                           const MachineStateTable& table);

private:
    // Forgets everything when the history is another or has changed.
    void Follow(const MachineHistory& history);
    // history.CountCycles(0, now, true).
    CycleCounts CountedCycles(const MachineHistory& history, Ticks now);

    std::uint64_t revision_ = 0;  // 0: none yet (no history has it)
    Ticks latest_ = 0;            // the latest record time
    std::optional<ovra::StatusDurations> closed_;  // every record but the last, to the next one

    ovra::StatusDurations durations_;  // the last answer, for `answered_until_`
    std::optional<Ticks> answered_until_;

    // The counts also read members that are written without a revision.
    struct KeptCounts {
        HeadCommands heads;
        Ticks counts_since;
        CycleCounts carried;
        CycleCounts counts;
    };
    std::optional<KeptCounts> current_;  // CurrentCounts
    std::optional<KeptCounts> counted_;  // CountCycles(0, 0, true): heads only
};

}  // namespace ovra
