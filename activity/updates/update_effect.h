#pragma once

#include "activity/updates/machine_update_result.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <optional>

namespace ovra {

// Which reply an update earns: each names the acknowledgement text it sends
// and the placeholders it fills.
enum class ReplyCategory : std::uint8_t {
    Error = 0,      // "ERROR"
    Part = 1,       // part-number acknowledgement
    PartCount = 2,  // part-count acknowledgement with the counts
    Operator = 3,   // operator acknowledgement with the operator
    Status = 4,     // status acknowledgement
    State = 5,      // the current state's own acknowledgement
    Transfer = 6,   // nothing, or the not-found reply when the transfer failed
    Upload = 7,     // received-good or received-error reply
};

// What one kind's branch did, before the reply is built from it.
struct UpdateEffect {
    std::uint32_t outcome = UpdateOutcome::Unchanged;
    ReplyCategory reply = ReplyCategory::Error;
    std::optional<std::uint32_t> compareVerdict;  // of an upload: 1 compared good
    TransferFileSet received;                     // programs received and stored
    TransferFileSet toSend;                       // programs to send to the machine
};

// An effect with only its outcome and reply category set.
inline UpdateEffect MakeEffect(std::uint32_t outcome, ReplyCategory reply)
{
    UpdateEffect effect;
    effect.outcome = outcome;
    effect.reply = reply;
    return effect;
}

}  // namespace ovra
