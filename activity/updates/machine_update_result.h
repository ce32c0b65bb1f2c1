#pragma once

#include "machines/states/machine_status.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <string>

namespace ovra {

// What applying one update produced.
namespace UpdateOutcome {
inline constexpr std::uint32_t UnknownKind = 0;
inline constexpr std::uint32_t Unchanged = 1;
inline constexpr std::uint32_t Changed = 2;
inline constexpr std::uint32_t Refused = 3;  // the state definitions refused the change
}  // namespace UpdateOutcome

// The outcome of one update, the machine's statuses and texts after it, the
// programs received and to send, and the reply text for the machine.
struct MachineUpdateResult {
    explicit MachineUpdateResult(std::uint32_t outcome_) : outcome(outcome_) {}

    std::uint32_t outcome;
    MachineStatus status{kNoMonitorState};          // current status after the update
    MachineStatus previousStatus{kNoMonitorState};  // the status before the latest record
    std::string operatorText;
    std::string operationSequence;
    std::string jobNumber;
    TransferFileSet received;  // programs received from the machine and stored
    TransferFileSet toSend;    // a download, a listing, or the reply programs of an upload
    std::string reply;         // the text to send back to the machine
};

}  // namespace ovra
