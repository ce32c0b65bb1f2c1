/*
 * Looks up a machine's history by its packed specifier, with one shared empty history as the
 * fallback, so callers need no null check.
 */
#include "monitoring/charts/history_map.h"

#include "machines/history/machine_history.h"
#include "machines/registry/machine_specifier.h"

namespace ovra {

const MachineHistory& EmptyMachineHistory()
{
    static const MachineHistory empty;
    return empty;
}

const MachineHistory& HistoryOf(const MachineHistoryMap& histories, const MachineSpecifier& machine)
{
    const auto found = histories.find(machine.Packed());
    if (found == histories.end() || found->second == nullptr)
        return EmptyMachineHistory();
    // The map keeps ownership; the reference is good only while this entry keeps its history.
    return *found->second;
}

}  // namespace ovra
