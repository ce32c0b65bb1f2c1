/*
 * Records a machine's shift as series of timed entries: statuses, cycle standards, overrides,
 * operators, operation sequences and job numbers. The current value of a series is its last entry,
 * and the first status marks the start of the period. StartShift closes a period by carrying the
 * counts and the last entry of each series into the next one. The methods that add, drop or
 * replace entries touch revision_ when they change something, which is how HistoryTotalsCache
 * learns that its results are stale; a new method that changes the records has to do the same.
 */
#include "machines/history/machine_history.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

namespace ovra {
namespace {

// Kinds past production come from damaged words and count as none.
bool IsNoneKind(StateKind kind)
{
    return kind == StateKind::None || static_cast<std::uint8_t>(kind) > static_cast<std::uint8_t>(StateKind::Production);
}

MachineStatus NoMonitorStatus()
{
    MachineStatus status;
    status.state = kNoMonitorState;
    return status;
}

const std::string& EmptyText()
{
    // A static string lets the getters return a reference even when there is no entry to refer to.
    static const std::string empty;
    return empty;
}

// A status as CurrentStatusSince compares it: normalized, spindle aside.
MachineStatus RunKey(const MachineStatus& status)
{
    MachineStatus key = NormalizedStatus(status);
    key.spindle = 0;
    return key;
}

bool IsProductionLoading(const MachineStatus& normalized)
{
    return normalized.state == kProductionState && normalized.cycle == kCycleLoading && normalized.dprint == 0 &&
           normalized.locked == 0;
}

// Production, cycle on, no dprint, not locked, judged on the raw bytes.
bool IsRawProductionCycleOn(const MachineStatus& status)
{
    return status.state == kProductionState && status.cycle == kCycleOn && status.dprint == 0 && status.locked == 0;
}

// The time an appended entry gets: never before the period's first status.
Ticks EntryTime(const std::vector<StateRecord>& statuses, Ticks time)
{
    // This matters for the first entry of a series: with the first status at 100, an operator
    // reported at 90 is stored at 100.
    return statuses.empty() ? time : std::max(time, statuses.front().time);
}

template <typename Entry>
bool RefusedAsEarlier(const std::vector<Entry>& series, Ticks time)
{
    // An equal time is accepted, so several entries may share one tick. The test uses the reported
    // time, before EntryTime raises it.
    return !series.empty() && time < series.back().time;
}

bool AddText(std::vector<TextEntry>& series, const std::vector<StateRecord>& statuses, std::string_view text,
             Ticks time)
{
    // Only the last entry is compared, so the texts A, B, A make three entries. An empty series
    // accepts even an empty text.
    if (!series.empty() && series.back().text == text)
        return false;
    if (RefusedAsEarlier(series, time))
        return false;
    series.push_back({EntryTime(statuses, time), std::string(text)});
    return true;
}

const std::string& CurrentText(const std::vector<TextEntry>& series)
{
    return series.empty() ? EmptyText() : series.back().text;
}

template <typename Entry>
Ticks LastTimeOf(const std::vector<Entry>& series)
{
    return series.empty() ? 0 : series.back().time;
}

// Keeps only the last entry, moved to the front and restamped.
template <typename Entry>
void KeepLastEntry(std::vector<Entry>& series, Ticks time)
{
    if (series.empty())
        return;
    Entry last = std::move(series.back());
    series.clear();
    last.time = time;
    series.push_back(std::move(last));
}

}  // namespace

int CompareTime(Ticks a, Ticks b)
{
    return a == b ? 0 : (a < b ? -1 : 1);
}

std::uint64_t NextHistoryRevision()
{
    // Each thread takes numbers from a block of its own: a replayed shift file
    // changes its history at every line, and threads replay side by side.
    constexpr std::uint64_t kBlock = 1 << 16;
    // Numbering starts at 1, which leaves 0 free for HistoryTotalsCache to mean "none yet".
    static std::atomic<std::uint64_t> next_block{1};
    thread_local std::uint64_t next = 0;
    thread_local std::uint64_t end = 0;
    // Both values are 0 in a new thread, so its first call fetches a block. The first block covers
    // 1 to 65536 and the second starts at 65537. Numbers are therefore unique but do not tell
    // which of two threads made its change first; relaxed order is enough for that.
    if (next == end) {
        next = next_block.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    return next++;
}

bool MachineHistory::AddStatus(const MachineStatus& status, Ticks time, std::string_view comment)
{
    // StartShift leaves one record behind, which the calls to back() and front() below rely on.
    if (statuses.empty())
        StartShift(time);

    const MachineStatus previous = CurrentStatus();
    MachineStatus stored = status;
    std::int32_t count = StateRecord::kNoCount;
    // The type alone: a copy of the standard would cost a part-number copy
    // on every status of a replayed shift file.
    const CycleStandardType type = standards.empty() ? CycleStandard().type : standards.back().standard.type;
    if (type == CycleStandardType::CycleCount) {
        // Counted cycles are judged by their counts; the spindle would only
        // split count intervals.
        stored.spindle = 0;
        if (IsRawProductionCycleOn(status))
            count = 0;
    }
    // Compared in the form it would be stored in, so a repeated report
    // under a count standard does not open a record each time.
    if (stored == previous)
        return false;

    // A late status is not refused as in the other series but moved up: with the last record at
    // 200, a report for 180 is stored at 200.
    time = std::max(time, statuses.back().time);
    // A status at the very time of the only record overwrites it, so the period does not open with
    // a record of no length. This is also how the first status takes over the record StartShift
    // has just made.
    if (statuses.size() == 1 && time == statuses.front().time) {
        StateRecord& only = statuses.front();
        only.status = stored;
        only.count = count;
        only.comment = DuplicateText(comment);
    } else {
        statuses.push_back({time, stored, count, NewComment(comment)});
    }

    // Only the step into setup from another kind restarts the count; a further setup status leaves
    // it alone. The record is already stored here, so LastChangeTime takes it into account.
    if (reset_part_count_on_setup != 0 && previous.state.kind != StateKind::Setup &&
        stored.state.kind == StateKind::Setup)
        counts_since = LastChangeTime();
    revision_.Touch();
    return true;
}

std::string MachineHistory::NewComment(std::string_view comment)
{
    comment = TextBeforeNul(comment);
    std::string text;
    std::vector<std::string>& spare = spare_comments_.buffers;
    // A spare buffer is taken only for a comment too long for the string's built-in room. If the
    // spare is itself too small, assign enlarges it.
    if (comment.size() > text.capacity() && !spare.empty()) {
        text = std::move(spare.back());
        spare.pop_back();
    }
    text.assign(comment);
    return text;
}

void MachineHistory::ReuseAs(MachineHistory&& fresh)
{
    std::vector<std::string> spare = std::move(spare_comments_.buffers);
    // A capacity above that of an empty string shows that the comment owns a heap buffer, which is
    // worth keeping for NewComment.
    for (StateRecord& record : statuses)
        if (record.comment.capacity() > std::string().capacity())
            spare.push_back(std::move(record.comment));

    // Each series of `fresh` moves into this history's old vector.
    const auto refill = [](auto& room, auto& series) {
        room.clear();
        room.insert(room.end(), std::make_move_iterator(series.begin()), std::make_move_iterator(series.end()));
        // After the swap the series holds the old vector's storage, and the storage that came with
        // `fresh` is released when this method returns.
        series.swap(room);
    };
    // The old vectors have to be set aside before the assignment below, which would otherwise
    // replace them and lose their storage.
    auto statuses_room = std::move(statuses);
    auto standards_room = std::move(standards);
    auto overrides_room = std::move(overrides);
    auto operators_room = std::move(operators);
    auto sequences_room = std::move(operation_sequences);
    auto jobs_room = std::move(job_numbers);
    *this = std::move(fresh);
    refill(statuses_room, statuses);
    refill(standards_room, standards);
    refill(overrides_room, overrides);
    refill(operators_room, operators);
    refill(sequences_room, operation_sequences);
    refill(jobs_room, job_numbers);
    // Set after the assignment, so the collected buffers stay whatever the assignment does to this
    // member.
    spare_comments_.buffers = std::move(spare);
}

bool MachineHistory::AddCycleStandard(const CycleStandard& standard, Ticks time)
{
    // Compared in place: a copy of the current standard would copy its part
    // number for every part-number line of a replayed shift file.
    static const CycleStandard kNone;
    // With no entry yet the comparison is against a default standard, so adding a default one
    // first changes nothing.
    const CycleStandard& previous = standards.empty() ? kNone : standards.back().standard;
    if (standard == previous || RefusedAsEarlier(standards, time))
        return false;
    const bool part_changed = standard.part_number != previous.part_number;  // before the append moves `previous`
    // Each standard starts with its own rejected and extra counts at 0; AddPartCounts adds to the
    // newest entry only.
    standards.push_back({EntryTime(statuses, time), standard, 0, 0});
    if (reset_part_count_on_part_change != 0 && part_changed)
        counts_since = LastChangeTime();
    revision_.Touch();
    return true;
}

bool MachineHistory::AddOverrides(const OverrideValues& values, Ticks time)
{
    if (values == CurrentOverrides() || RefusedAsEarlier(overrides, time))
        return false;
    overrides.push_back({EntryTime(statuses, time), values});
    revision_.Touch();
    return true;
}

bool MachineHistory::AddOperator(std::string_view text, Ticks time)
{
    return Touched(AddText(operators, statuses, text, time));
}

bool MachineHistory::AddOperationSequence(std::string_view text, Ticks time)
{
    return Touched(AddText(operation_sequences, statuses, text, time));
}

bool MachineHistory::AddJobNumber(std::string_view text, Ticks time)
{
    return Touched(AddText(job_numbers, statuses, text, time));
}

void MachineHistory::AddCycleCount(std::int32_t count, Ticks time, bool open_new)
{
    // The limit is CurrentStatusSince, not the last record's time, because one status can be
    // spread over several records.
    if (count < 0 || statuses.empty() || time < CurrentStatusSince())
        return;
    StateRecord& last = statuses.back();
    // A count of 0 or below means nothing has been counted yet and is replaced; a positive one
    // grows. Counts of 5 and then 3 turn 0 into 5 and then 8.
    last.count = last.count <= 0 ? count : SaturatingAdd32(last.count, count);
    revision_.Touch();

    const MachineStatus current = last.status;
    // The new record repeats the status with a count of 0, so the next count goes to it and the
    // previous interval keeps its own.
    if (open_new && IsProductionCycleOn(current)) {
        // The time guard above admits times before the last record when
        // records merge; the series stays in time order all the same.
        statuses.push_back({std::max(time, last.time), current, 0, {}});
    }
}

void MachineHistory::AddPartCounts(std::int32_t rejected, std::int32_t extra)
{
    if (standards.empty())
        return;
    CycleStandardEntry& last = standards.back();
    last.rejected = SaturatingAdd32(last.rejected, rejected);
    last.extra_count = SaturatingAdd32(last.extra_count, extra);
    revision_.Touch();
}

void MachineHistory::AddPartCounts(std::uint64_t packed)
{
    // The low half holds the rejected parts and the high half the extra ones: 0x0000000200000003
    // means 3 rejected and 2 extra. Each half is read as signed, so a correction may be negative.
    AddPartCounts(static_cast<std::int32_t>(static_cast<std::uint32_t>(packed)),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32)));
}

bool MachineHistory::DropLastStatus()
{
    // The first record has to stay, since it marks the start of the period.
    if (statuses.size() < 2)
        return false;
    statuses.pop_back();
    revision_.Touch();
    return true;
}

void MachineHistory::DropStatusesAfter(Ticks time)
{
    if (statuses.empty())
        return;
    // A record exactly at the limit stays: from 100, 150 and 200, a `time` of 150 removes just the
    // one at 200. A `time` before the period acts like the first record's time.
    const Ticks limit = std::max(time, statuses.front().time);
    while (statuses.size() > 1 && statuses.back().time > limit) {
        statuses.pop_back();
        revision_.Touch();
    }
}

void MachineHistory::ReplaceLastStatus(const MachineStatus& status, std::string_view comment)
{
    if (statuses.empty())
        return;
    StateRecord& last = statuses.back();
    last.status = status;
    last.count = StateRecord::kNoCount;
    last.comment = DuplicateText(comment);
    const std::size_t n = statuses.size();
    // If the new status equals the one before it, the earlier record simply continues, with its
    // own count and comment.
    if (n >= 2 && statuses[n - 2].status == statuses[n - 1].status)
        statuses.pop_back();
    revision_.Touch();
}

void MachineHistory::StartShift(Ticks time)
{
    MachineStatus carried_status;
    const std::size_t n = statuses.size();
    if (n >= 2) {
        // With a single record there is no status before the last one, and status_before keeps its
        // older value.
        status_before = statuses[n - 2].status;
        carried_status = statuses[n - 1].status;
    } else if (n == 1) {
        carried_status = statuses.front().status;
    } else {
        carried_status = IsNoneKind(status_before.state.kind) ? NoMonitorStatus() : status_before;
    }

    if (reset_part_count_at_shift_end != 0) {
        carried_counts = CycleCounts();
    } else {
        // Counting has to happen before the series are cut down below, while the records of the
        // closing period are still there.
        CycleCounts period = CountCycles(counts_since, 0, false);
        // A counts_since of 0 means that no setup or part change restarted the count, so what was
        // carried in still belongs to it: 10 good parts carried in and 5 more make 15. After a
        // restart the old counts are left out.
        if (counts_since == 0)
            period.AddCarriedCounts(carried_counts);
        carried_counts = period;
    }
    counts_since = 0;

    KeepLastEntry(standards, time);
    if (reset_part_count_at_shift_end != 0 && !standards.empty()) {
        standards.front().rejected = 0;
        standards.front().extra_count = 0;
    }
    KeepLastEntry(overrides, time);
    KeepLastEntry(operators, time);
    KeepLastEntry(operation_sequences, time);
    KeepLastEntry(job_numbers, time);

    statuses.clear();
    // The new period opens with the carried status at `time`, without a count or comment.
    statuses.push_back({time, carried_status, StateRecord::kNoCount, {}});
    revision_.Touch();
}

MachineStatus MachineHistory::StatusWithoutRecords() const
{
    if (!IsNoneKind(status_before.state.kind))
        return status_before;
    return NoMonitorStatus();
}

CycleStandard MachineHistory::CurrentCycleStandard() const
{
    return standards.empty() ? CycleStandard() : standards.back().standard;
}

const std::string& MachineHistory::CurrentComment() const
{
    return statuses.empty() ? EmptyText() : statuses.back().comment;
}

const std::string& MachineHistory::CurrentOperator() const
{
    return CurrentText(operators);
}

const std::string& MachineHistory::CurrentOperationSequence() const
{
    return CurrentText(operation_sequences);
}

const std::string& MachineHistory::CurrentJobNumber() const
{
    return CurrentText(job_numbers);
}

Ticks MachineHistory::FirstTime() const
{
    return statuses.empty() ? 0 : statuses.front().time;
}

Ticks MachineHistory::LastChangeTime() const
{
    // An empty series contributes 0, so a history without entries gives 0.
    return std::max({LastTimeOf(statuses), LastTimeOf(standards), LastTimeOf(overrides), LastTimeOf(operators),
                     LastTimeOf(operation_sequences), LastTimeOf(job_numbers)});
}

Ticks MachineHistory::CurrentStatusSince() const
{
    // Goes back through neighbouring pairs until two differ; the later one of that pair began the
    // current status. The loop visits the last index down to 1 and does not run with fewer than
    // two records.
    for (std::size_t i = statuses.size(); i-- > 1;) {
        const MachineStatus a = RunKey(statuses[i - 1].status);
        const MachineStatus b = RunKey(statuses[i].status);
        if (a == b)
            continue;
        // Loading belongs to the idle production that follows it.
        if (IsIdleProduction(b) && IsProductionLoading(a))
            continue;
        return statuses[i].time;
    }
    return statuses.empty() ? 0 : statuses.back().time;
}

std::optional<Ticks> MachineHistory::LastCycleStart(bool production_only) const
{
    // A start needs a record before it with the cycle not on, so a cycle already running in the
    // first record has no known start and is not reported.
    for (std::size_t i = statuses.size(); i-- > 1;) {
        const MachineStatus& s = statuses[i].status;
        if (s.cycle == kCycleOn && statuses[i - 1].status.cycle != kCycleOn &&
            (!production_only || s.state.kind == StateKind::Production))
            return statuses[i].time;
    }
    return std::nullopt;
}

Ticks MachineHistory::LastCycleDuration(bool production_only) const
{
    const auto kind_fits = [&](std::size_t i) {
        return !production_only || statuses[i].status.state.kind == StateKind::Production;
    };
    // 0 can stand for "not found" because the search below never reaches index 0.
    std::size_t end = 0;
    for (std::size_t i = statuses.size(); i-- > 1;) {
        if (statuses[i].status.cycle != kCycleOn && statuses[i - 1].status.cycle == kCycleOn && kind_fits(i)) {
            end = i;
            break;
        }
    }
    if (end == 0)
        return 0;
    // From the end found above, the nearest start before it is looked for: cycle on at 100 and off
    // at 160 gives 60. A cycle still running is passed over in favour of the last finished one.
    for (std::size_t i = end; i-- > 1;) {
        if (statuses[i].status.cycle == kCycleOn && statuses[i - 1].status.cycle != kCycleOn && kind_fits(i))
            return TicksBetween(statuses[i].time, statuses[end].time);
    }
    // The cycle was already on in the first record or no start fits the kind, so its length is
    // unknown.
    return 0;
}

void ClearStateRecords(MachineHistory& history)
{
    ClearStateRecords(history.statuses);
    // Without a new revision, HistoryTotalsCache would go on returning counts made from the
    // cleared records.
    history.revision_.Touch();
}

}  // namespace ovra
