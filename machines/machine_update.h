#pragma once

#include "machines/state_id.h"

#include <cstdint>

namespace ovra {

// One update to be applied to a machine: the unit in which everything that
// happens to a machine reaches it. Only the kind and the state are declared
// so far, which is what the DNC command list carries; the payload of the
// other kinds joins this record beside them.
struct MachineUpdate {
    // Every payload member starts at its default; the state names the
    // no-monitor state until a state-setting kind stores another.
    explicit MachineUpdate(std::uint32_t kind_) : kind(kind_) {}

    std::uint32_t kind;                 // update kind; 5 and 6 set the machine's state
    StateId state = kNoMonitorState;    // the state to enter (kinds 5 and 6)
};

}  // namespace ovra
