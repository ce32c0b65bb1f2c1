/*
 * Merges the six series of a history into one walk. Advance compares the next unread entry of each
 * series, takes the earliest and moves that one series on; CurrentIndex then works back from the
 * moved position to the entry just taken.
 */
#include "machines/history/history_cursor.h"

#include "machines/history/machine_history.h"

#include <optional>

namespace ovra {
namespace {

template <typename Entry>
std::optional<Ticks> NextTime(const std::vector<Entry>& series, std::size_t next)
{
    if (next >= series.size())
        return std::nullopt;
    return series[next].time;
}

}  // namespace

HistorySeries HistoryCursor::Advance()
{
    const MachineHistory& h = *history_;
    const std::array<std::optional<Ticks>, 6> times = {
        NextTime(h.statuses, next_[0]),  NextTime(h.standards, next_[1]),
        NextTime(h.overrides, next_[2]), NextTime(h.operators, next_[3]),
        NextTime(h.operation_sequences, next_[4]), NextTime(h.job_numbers, next_[5]),
    };
    // A series at its end never wins, even against an entry stamped with the
    // largest time.
    std::optional<std::size_t> winner;
    for (std::size_t k = 0; k < times.size(); ++k) {
        // The strict comparison leaves the lower-numbered series as winner on equal times.
        if (times[k] && (!winner || *times[k] < *times[*winner]))
            winner = k;
    }
    if (!winner) {
        kind_ = HistorySeries::Ended;
        time_ = kEndTime;
        return kind_;
    }
    kind_ = static_cast<HistorySeries>(*winner + 1);
    time_ = *times[*winner];
    ++next_[*winner];
    return kind_;
}

std::ptrdiff_t HistoryCursor::CurrentIndex() const
{
    if (kind_ == HistorySeries::Ended)
        return -1;
    // The position already stands behind the current entry: after the first status it is 1 and the
    // index is 0.
    return static_cast<std::ptrdiff_t>(next_[static_cast<std::size_t>(kind_) - 1]) - 1;
}

}  // namespace ovra
