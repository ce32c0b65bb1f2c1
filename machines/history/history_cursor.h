#pragma once

#include "foundation/time_ticks.h"

#include <array>
#include <cstddef>
#include <limits>

namespace ovra {

class MachineHistory;

// The series of a history, numbered as the cursor reports them.
enum class HistorySeries : int {
    Ended = 0,
    Status = 1,
    CycleStandard = 2,
    Overrides = 3,
    Operator = 4,
    OperationSequence = 5,
    JobNumber = 6,
};

// Walks the six series of a history together in time order; entries at the
// same time come in series order (status first, job number last). The
// history is borrowed: it must outlive the cursor and stay unchanged while
// it is walked.
class HistoryCursor {
public:
    static constexpr Ticks kEndTime = std::numeric_limits<Ticks>::max();

    explicit HistoryCursor(const MachineHistory& history) : history_(&history) {}

    // Moves to the next entry and returns its series (Ended when none is left).
    HistorySeries Advance();
    // The current entry's index in its own series; -1 when ended or not started.
    std::ptrdiff_t CurrentIndex() const;

    HistorySeries kind() const { return kind_; }
    Ticks time() const { return time_; }

private:
    const MachineHistory* history_;
    HistorySeries kind_ = HistorySeries::Ended;
    Ticks time_ = 0;
    std::array<std::size_t, 6> next_{};
};

}  // namespace ovra
