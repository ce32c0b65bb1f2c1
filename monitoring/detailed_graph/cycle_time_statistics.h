#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class MachineHistory;

// The statistics of the "Cycle time" dialog, apart from the dialog: every
// completed production cycle of a shift and their sums.

// Seconds from a cycle time the user typed: decimal minutes (x 60, plus 0.1
// before truncating, so "1.1" is 66) or a whole number of seconds. Text that
// is no number reads 0; values beyond 32 bits saturate.
std::int32_t ParseCycleTimeText(bool in_minutes, std::u16string_view text);

// What the dialog starts with: "All part numbers", then the part numbers of
// the history's cycle standards in time order, each once whatever its letter
// case (the first spelling stays); the smallest lower and the largest upper
// limit of those standards (2147483647 and 0 without any).
struct CycleTimeChoices {
    std::vector<std::u16string> part_numbers;
    std::int32_t lower = 2147483647;
    std::int32_t upper = 0;
};
CycleTimeChoices CollectCycleTimeChoices(const MachineHistory& history);

struct CycleTimeReport {
    std::vector<std::string> details;  // the part number (or "ALL PART NUMBERS"), then one line a cycle
    std::vector<std::string> summary;  // empty when nothing was counted
    std::int32_t lower = 0;            // the limits after the walk
    std::int32_t upper = 0;
    std::int32_t multiplier = 1;       // of the last standard met
    bool rate_mode = false;            // the last standard counts cycles: limits are cycles a minute
};

// Walks the history's state and cycle-standard records in time order. From
// a standard on (of `filter`'s part number, byte for byte, when one is given)
// every production cycle-on record closed by the next record is a cycle; a
// record with no count followed by another cycle-on record is only a count
// opening, not a cycle. `recompute_limits` takes each standard's own limits;
// otherwise `lower` and `upper` replace them for judging good cycles. In a
// cycle-count standard a cycle is judged by its rate in cycles a minute, the
// unit of the limits there.
CycleTimeReport ComputeCycleTimes(const MachineHistory& history, const std::optional<std::string>& filter,
                                  std::int32_t lower, std::int32_t upper, bool recompute_limits);

}  // namespace ovra
