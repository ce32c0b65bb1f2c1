#pragma once

#include "machines/production/cycle_standard.h"
#include "machines/registry/machine_update.h"
#include "machines/states/state_id.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

struct MachineConfiguration;

// Builders of single updates with only their payload set (the others are
// with the update record's makers).
MachineUpdate MakeStatusQuery();                                        // kind 1
MachineUpdate MakeStateChange(std::uint32_t state, std::string text);   // kind 6, packed state
MachineUpdate MakeCycleOnUpdate();                                      // kind 27, from DPRNT output
MachineUpdate MakeCycleOffUpdate();                                     // kind 28, from DPRNT output

// A kind 5 update for `state` whose comment is the text after the first ","
// with trailing white space removed (empty without a ",").
MachineUpdate MakeStateCommandUpdate(std::string_view text, StateId state);

// The setup announcements "_SETUP", "_SSETUP" and the setup state's command:
// a setup update, followed by a part update when the rest of the text holds
// a part number after ",", "#" or "/". Empty when the text announces none.
std::vector<MachineUpdate> CaptureSetupFile(std::string_view text, const MachineConfiguration& configuration,
                                            CycleStandard standard);

// The updates a machine without a monitoring board asks for with a short
// text (an uploaded program's name or work number): status request, state
// change, setup, parts made, operator, part number or bad part. Commands
// match as prefixes, byte for byte; the first rule that applies decides.
std::vector<MachineUpdate> ParseMachineCommands(std::string_view text, const MachineConfiguration& configuration,
                                                CycleStandard standard);

}  // namespace ovra
