/*
 * Keeps the results of long walks over a history and repeats a walk only when its inputs have
 * changed. Each query passes through Follow, which drops the kept results once the revision
 * differs. Time per status is built from the closed records plus the open last one, while counts
 * are stored beside the inputs they were made from. Summarize combines the two for the same
 * moment.
 */
#include "machines/history/history_totals_cache.h"

#include "machines/history/machine_history.h"

#include <algorithm>

namespace ovra {

void HistoryTotalsCache::Follow(const MachineHistory& history)
{
    // Only the number is compared, not the history's address.
    if (history.Revision() == revision_)
        return;
    revision_ = history.Revision();
    const auto& records = history.statuses;
    // The maximum is searched for instead of taking the last record, so the result does not depend
    // on the records being in time order.
    latest_ = records.empty() ? 0
                              : std::max_element(records.begin(), records.end(), [](const auto& a, const auto& b) {
                                    return a.time < b.time;
                                })->time;
    closed_.reset();
    answered_until_.reset();
    current_.reset();
    counted_.reset();
}

const StatusDurations& HistoryTotalsCache::StatusDurations(const MachineHistory& history, Ticks until)
{
    Follow(history);
    if (history.statuses.empty()) {
        // The current status then comes from a member without a revision.
        answered_until_.reset();
        durations_ = history.StatusDurations(until);
        return durations_;
    }
    if (answered_until_ == until)
        return durations_;
    if (until <= latest_) {
        // Not past every record (the tick of the last change, a clock set
        // back): the history stops at `until` itself.
        durations_ = history.StatusDurations(until);
    } else {
        if (!closed_)
            closed_ = history.ClosedStatusDurations();
        // The open time goes into a copy, so the closed totals can serve the next `until`. With 40
        // closed ticks in a status that is open again since 100, `until` 130 gives 70 and `until`
        // 131 gives 71.
        durations_ = *closed_;  // reuses the map's nodes
        const StateRecord& open = history.statuses.back();
        Ticks& total = durations_[NormalizedStatus(open.status)];
        total = SaturatingAddTicks(total, TicksBetween(open.time, until));
    }
    answered_until_ = until;
    return durations_;
}

const CycleCounts& HistoryTotalsCache::CurrentCounts(const MachineHistory& history)
{
    Follow(history);
    if (!current_ || current_->heads != history.heads || current_->counts_since != history.counts_since ||
        current_->carried != history.carried_counts)
        current_ = KeptCounts{history.heads, history.counts_since, history.carried_counts, history.CurrentCounts()};
    return current_->counts;
}

CycleCounts HistoryTotalsCache::CountedCycles(const MachineHistory& history, Ticks now)
{
    Follow(history);
    // Past every record, the end `now` cuts no cycle off.
    if (now <= latest_)
        return history.CountCycles(0, now, true);
    // Counted with the end 0 instead of `now`, so one result serves each later `now` past the
    // latest record.
    if (!counted_ || counted_->heads != history.heads)
        counted_ = KeptCounts{history.heads, 0, {}, history.CountCycles(0, 0, true)};
    return counted_->counts;
}

ShiftSummary HistoryTotalsCache::Summarize(const MachineHistory& history, Ticks now, const ShiftPosition& position,
                                           const MachineStateTable& table)
{
    const CycleCounts counted = CountedCycles(history, now);
    return SummarizeShift(StatusDurations(history, now), counted, history.CurrentCycleStandard(), now, position,
                          table);
}

}  // namespace ovra
