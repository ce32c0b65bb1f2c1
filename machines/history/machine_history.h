#pragma once

#include "foundation/time_ticks.h"
#include "machines/history/cycle_counts.h"
#include "machines/production/cycle_standard.h"
#include "machines/config/head_commands.h"
#include "machines/history/history_statistics.h"
#include "machines/states/machine_status.h"
#include "machines/production/override_values.h"
#include "machines/history/state_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovra {

class MachineStateTable;
struct MonitoringConfiguration;
struct PartCountFlags;
struct ShiftPosition;

// The part and cycle standard a machine ran from `time` on.
struct CycleStandardEntry {
    Ticks time = 0;
    CycleStandard standard;
    std::int32_t rejected = 0;     // rejected parts reported while this standard held
    std::int32_t extra_count = 0;  // a second reported count, kept and carried but read by no query

    friend bool operator==(const CycleStandardEntry&, const CycleStandardEntry&) = default;
};

struct OverrideEntry {
    Ticks time = 0;
    OverrideValues overrides;

    friend bool operator==(const OverrideEntry&, const OverrideEntry&) = default;
};

// Operator, operation-sequence and job-number texts (UTF-8).
struct TextEntry {
    Ticks time = 0;
    std::string text;

    friend bool operator==(const TextEntry&, const TextEntry&) = default;
};

// 0 when equal, -1 when a is earlier, 1 when later.
int CompareTime(Ticks a, Ticks b);

// A number no history has had before in this process (never 0).
std::uint64_t NextHistoryRevision();

// What one machine did within the current counting period (normally a shift),
// as six time-ordered series. The series only grow through the Add...
// operations, which keep them in time order, and shrink through the
// correcting operations; they are public for the readers that walk them
// (exports, views) and for tests. No lock of its own: a registry machine's
// history is used under that machine's lock.
class MachineHistory {
public:
    std::vector<StateRecord> statuses;
    std::vector<CycleStandardEntry> standards;
    std::vector<OverrideEntry> overrides;
    std::vector<TextEntry> operators;
    std::vector<TextEntry> operation_sequences;
    std::vector<TextEntry> job_numbers;
    // The status of the record before the last one when the period started;
    // the current status while `statuses` is empty.
    MachineStatus status_before;
    CycleCounts carried_counts;  // part counts carried into this period
    // 0: counts run from the period start and include `carried_counts`;
    // otherwise the time from which the current counts run.
    Ticks counts_since = 0;
    HeadCommands heads;  // decides how DPRNT output counts cycles
    std::uint8_t reset_part_count_at_shift_end = 0;
    std::uint8_t reset_part_count_on_setup = 1;
    std::uint8_t reset_part_count_on_part_change = 1;

    MachineHistory() = default;
    // A history whose first period starts at `start`, counting by a
    // machine's head settings and part-count flags.
    MachineHistory(Ticks start, HeadCommands head_commands, const PartCountFlags& flags);
    // The same from the machine's monitoring settings.
    MachineHistory(Ticks start, const MonitoringConfiguration& settings);

    // --- appending; each returns whether its series changed ---

    // Appends when the status differs from the current one. The first status
    // of an empty history starts a period at `time`; a time earlier than the
    // last record is recorded at the last record's time.
    bool AddStatus(const MachineStatus& status, Ticks time, std::string_view comment = {});
    // Append when the value differs from the current one and `time` is not
    // before the series' last entry; never earlier than the first status.
    bool AddCycleStandard(const CycleStandard& standard, Ticks time);
    bool AddOverrides(const OverrideValues& values, Ticks time);
    bool AddOperator(std::string_view text, Ticks time);
    bool AddOperationSequence(std::string_view text, Ticks time);
    bool AddJobNumber(std::string_view text, Ticks time);
    // Adds a count to the last status record; with `open_new` during a
    // production cycle, a fresh count record starts at `time` (or at the
    // last record's time when that is later). Negative counts, and counts
    // from before the current status began, are dropped.
    void AddCycleCount(std::int32_t count, Ticks time, bool open_new);
    // Adds to the last standard entry's rejected and extra counts.
    void AddPartCounts(std::int32_t rejected, std::int32_t extra);
    // The packed form some callers keep: rejected in the low 32 bits.
    void AddPartCounts(std::uint64_t packed);
    void SetCarriedCounters(const CarriedCounters& counts)
    {
        carried_counts = counts;
        revision_.Touch();
    }
    // Becomes `fresh` but keeps this history's room: the capacity of its
    // series and the buffers of its status comments. A view that reads the
    // same shift file again every second replays into one history this way;
    // the next replay then neither regrows a series nor allocates a comment
    // that a kept buffer holds.
    void ReuseAs(MachineHistory&& fresh);

    // --- correcting ---

    // With two or more records removes the last one; false otherwise.
    bool DropLastStatus();
    // Removes the records later than max(time, first record's time); the
    // first record always stays.
    void DropStatusesAfter(Ticks time);
    // The last record takes the status and comment and loses its count; it
    // merges into the record before when both now hold the same status.
    void ReplaceLastStatus(const MachineStatus& status, std::string_view comment = {});
    // Ends the counting period and begins a new one at `time`: the counts go
    // into `carried_counts`, every series keeps only its current value.
    void StartShift(Ticks time);

    // --- current values ---

    // CurrentStatus, LastStatusTime and CurrentOverrides are defined below,
    // inline: a shift file's replay asks for them on every line.
    MachineStatus CurrentStatus() const;
    CycleStandard CurrentCycleStandard() const;
    OverrideValues CurrentOverrides() const;
    const std::string& CurrentComment() const;
    const std::string& CurrentOperator() const;
    const std::string& CurrentOperationSequence() const;
    const std::string& CurrentJobNumber() const;
    Ticks FirstTime() const;       // 0 with no record
    Ticks LastStatusTime() const;  // 0 with no record
    // The latest last time of the six series (an empty series counts 0).
    Ticks LastChangeTime() const;
    // When the current status began, merging records whose normalized
    // statuses (spindle aside) agree and a loading phase into the idle
    // production after it. With nothing to merge: the last record's time.
    Ticks CurrentStatusSince() const;
    std::optional<Ticks> LastCycleStart(bool production_only) const;
    Ticks LastCycleDuration(bool production_only) const;

    // --- counting and statistics ---

    // The cycles completed in [from, to) (to 0 = no end); `per_count` counts
    // one part per cycle or count instead of the standard's multiplier.
    CycleCounts CountCycles(Ticks from, Ticks to, bool per_count) const;
    // The running period's counts, carried counts included while the counts
    // run from the period start.
    CycleCounts CurrentCounts() const;
    // Good cycles in a row at the end, all within one normalized status.
    std::int32_t CountGoodCyclesInRun() const;
    // Parts the running cycle will make; 0 unless a cycle is on.
    std::int32_t PartsInCurrentCycle() const;
    // PartsInCurrentCycle() != 0, found without summing the running cycle's
    // count records: a cycle-count machine opens one per count, so a replay
    // that asked for the sum at every count would be quadratic in them.
    bool HasPartsInCurrentCycle() const;
    // Counts per minute of the latest / second-latest count record.
    std::int32_t CurrentCycleRate() const;
    std::int32_t PreviousCycleRate() const;
    // Time spent in each normalized status up to `until`.
    ovra::StatusDurations StatusDurations(Ticks until) const;
    // The same for every record but the last, each up to the next record's
    // time: with the records in time order, StatusDurations(until) for an
    // `until` past the last record is this plus the last record's time.
    ovra::StatusDurations ClosedStatusDurations() const;
    Ticks TimeInStatus(const MachineStatus& status, Ticks until) const;
    ShiftSummary Summarize(Ticks now, const ShiftPosition& position, const MachineStateTable& table) const;

    // Changes whenever one of the operations above changes the history. A
    // copy keeps its source's revision, so two histories of one revision hold
    // the same series; a moved-from history takes a new one. Writes straight
    // into the public members do not change it.
    std::uint64_t Revision() const { return revision_.value; }

    friend bool operator==(const MachineHistory&, const MachineHistory&) = default;
    friend void ClearStateRecords(MachineHistory& history);

private:
    // Never makes two histories unequal.
    class RevisionStamp {
    public:
        RevisionStamp() = default;
        RevisionStamp(const RevisionStamp&) = default;
        RevisionStamp& operator=(const RevisionStamp&) = default;
        RevisionStamp(RevisionStamp&& other) noexcept : value(std::exchange(other.value, NextHistoryRevision())) {}
        RevisionStamp& operator=(RevisionStamp&& other) noexcept
        {
            value = std::exchange(other.value, NextHistoryRevision());
            return *this;
        }
        friend bool operator==(const RevisionStamp&, const RevisionStamp&) { return true; }

        void Touch() { value = NextHistoryRevision(); }

        std::uint64_t value = NextHistoryRevision();
    };

    // Buffers of the comments of records that ReuseAs dropped. A copy of a
    // history starts without any, and they never make two histories unequal.
    class SpareComments {
    public:
        SpareComments() = default;
        SpareComments(const SpareComments&) {}
        SpareComments& operator=(const SpareComments&) { return *this; }
        SpareComments(SpareComments&&) = default;
        SpareComments& operator=(SpareComments&&) = default;
        friend bool operator==(const SpareComments&, const SpareComments&) { return true; }

        std::vector<std::string> buffers;
    };

    // A comment as a new record stores it, in a spare buffer when one is kept.
    std::string NewComment(std::string_view comment);
    std::int32_t CountRecordRate(std::size_t skip_latest) const;
    // `changed`, after taking a new revision when it is true.
    bool Touched(bool changed)
    {
        if (changed)
            revision_.Touch();
        return changed;
    }
    // CurrentStatus with no record.
    MachineStatus StatusWithoutRecords() const;

    SpareComments spare_comments_;
    RevisionStamp revision_;
};

inline MachineStatus MachineHistory::CurrentStatus() const
{
    return statuses.empty() ? StatusWithoutRecords() : statuses.back().status;
}

inline OverrideValues MachineHistory::CurrentOverrides() const
{
    return overrides.empty() ? OverrideValues() : overrides.back().overrides;
}

inline Ticks MachineHistory::LastStatusTime() const
{
    return statuses.empty() ? 0 : statuses.back().time;
}

// MachineHistory::Summarize from the history's StatusDurations(now), its
// CountCycles(0, now, true) and its current cycle standard, worked out by
// the caller.
ShiftSummary SummarizeShift(const StatusDurations& durations, const CycleCounts& counts, const CycleStandard& standard,
                            Ticks now, const ShiftPosition& position, const MachineStateTable& table);

// Empties a history's status series, as a view does before it reads a file
// into a fresh history.
void ClearStateRecords(MachineHistory& history);

}  // namespace ovra
