#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"
#include "machines/registry/email_message.h"
#include "machines/registry/machine_runtime.h"
#include "machines/registry/machine_update.h"
#include "machines/production/override_values.h"
#include "machines/states/state_id.h"

#include <cstdint>
#include <string>

namespace ovra {

// The common shapes of an update, each with only its payload filled.
MachineUpdate MakeStateUpdate(StateId state, std::string comment);   // kind 5
MachineUpdate MakePartUpdate(CycleStandard standard);                // kind 10
MachineUpdate MakeOverridesUpdate(const OverrideValues& overrides);  // kind 14
MachineUpdate MakeOperatorUpdate(std::string text);                  // kind 7
MachineUpdate MakeJobNumberUpdate(std::string text);                 // kind 9
MachineUpdate MakeInstantEmailUpdate(std::string text);              // kind 43
MachineUpdate MakePartsMadeUpdate(std::uint32_t count);              // kind 32
// Kind 27 or 28 with value 1: the signal came from DPRNT output.
MachineUpdate MakeDprintCycleUpdate(bool cycleOn);
// The legacy command table's form: `number` is the state (packed index and
// kind) for kinds 5 and 6 and is dropped for every other kind.
MachineUpdate MakeLegacyUpdate(std::uint32_t kind, std::uint32_t number);

// The records the outboxes of a machine's runtime take.
EmailMessage MakeEmailMessage(std::string recipients, std::string subject, std::string body);
// A text with its time for the text outbox (QueueValueText).
OutboxValueText MakeTimedText(Ticks time, std::string text);

}  // namespace ovra
