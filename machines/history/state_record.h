#pragma once

#include "foundation/time_ticks.h"
#include "machines/states/machine_status.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// One entry of a machine's status series.
struct StateRecord {
    // `count` value of a record that counts nothing.
    static constexpr std::int32_t kNoCount = -1;

    Ticks time = 0;        // start of this status
    MachineStatus status;  // the status from `time` on
    // Counts reported during this record: kNoCount, or 0 and up for a count
    // record (0 = opened, nothing counted yet).
    std::int32_t count = kNoCount;
    // Comment given with the status; always stored through DuplicateText, so
    // it holds no NUL and empty means none.
    std::string comment;

    bool HasCount() const { return count >= 0; }

    friend bool operator==(const StateRecord&, const StateRecord&) = default;
};

// A comment as a record keeps it: the text up to its first NUL (comments
// travel as NUL-terminated texts, and whatever follows the terminator is not
// part of them).
std::string DuplicateText(std::string_view text);
std::string_view TextBeforeNul(std::string_view text);

// Empties a status series.
void ClearStateRecords(std::vector<StateRecord>& records);

}  // namespace ovra
