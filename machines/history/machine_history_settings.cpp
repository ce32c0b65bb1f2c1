// Histories built from a machine's monitoring settings.
#include "machines/history/machine_history.h"

#include "machines/config/monitoring_configuration.h"

#include <utility>

namespace ovra {

// Takes the heads by value and moves them in; each flag is stored as a 0 or 1 byte, replacing the
// member's default.
MachineHistory::MachineHistory(Ticks start, HeadCommands head_commands, const PartCountFlags& flags)
    : heads(std::move(head_commands)),
      reset_part_count_at_shift_end(flags.reset_part_count_at_shift_end ? 1 : 0),
      reset_part_count_on_setup(flags.reset_part_count_on_setup ? 1 : 0),
      reset_part_count_on_part_change(flags.reset_part_count_on_part_change ? 1 : 0)
{
    StartShift(start);
}

// Delegates, so both constructors begin their first period through the same StartShift call; the
// settings' heads are copied.
MachineHistory::MachineHistory(Ticks start, const MonitoringConfiguration& settings)
    : MachineHistory(start, settings.heads, settings.part_count_flags)
{
}

}  // namespace ovra
