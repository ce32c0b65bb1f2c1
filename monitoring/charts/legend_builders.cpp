/*
 * Fills legends with the names and colours of the states in which machines spent time. The
 * overloads differ in where the state table, the history and the durations come from, and all lead
 * to AddDurationsOf, which resolves each status in the table and adds it by the chosen rule. Calls
 * given a machine entry pass through AddStates, which locks the machine; calls given a table skip
 * that. The map-wide builders look up and lock one machine at a time.
 */
#include "monitoring/charts/legend_builders.h"

#include "foundation/clock.h"
#include "machines/history/machine_history.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"

namespace ovra {
namespace {

// Decides what happens when a name comes back in another colour: kFirstColor keeps the colour it
// had first, kEveryPair lists both.
enum class LegendRule { kFirstColor, kEveryPair };

void AddDurationsOf(StateLegend& legend, const MachineStateTable& table, const StatusDurations& durations,
                    LegendRule rule)
{
    for (const auto& [status, ticks] : durations) {
        if (ticks == 0)
            continue;
        const StateDefinition& definition = table.DefinitionFor(status);
        if (rule == LegendRule::kFirstColor)
            legend.AddFirstColor(definition.name, definition.color);
        else
            legend.Add(definition.name, definition.color);
    }
}

void AddStatesOf(StateLegend& legend, const MachineStateTable& table, const MachineHistory& source, Ticks now,
                 LegendRule rule)
{
    if (source.statuses.empty())
        return;  // no data: StatusDurations would count the current status from the epoch
    AddDurationsOf(legend, table, source.StatusDurations(now), rule);
}

void AddStates(StateLegend& legend, MachineEntry& machine, const MachineHistory* history, Ticks now, LegendRule rule)
{
    // Held until the legend is filled, because the state table, and the live history when
    // `history` is null, are read from the locked machine.
    const LockedMachine locked(machine);
    AddStatesOf(legend, locked.RawConfiguration().monitoring.states, history != nullptr ? *history : locked.History(),
                now, rule);
}

}  // namespace

void AddLegendStates(StateLegend& legend, const MachineStateTable& table, const MachineHistory& history, Ticks now)
{
    AddStatesOf(legend, table, history, now, LegendRule::kFirstColor);
}

void AddLegendStates(StateLegend& legend, MachineEntry& machine, const MachineHistory* history, Ticks now)
{
    AddStates(legend, machine, history, now, LegendRule::kFirstColor);
}

StateLegend BuildStateLegend(const MachineHistoryMap& machines, Ticks now, MachineRegistry& registry)
{
    StateLegend legend;
    // Key order decides the colours: when two machines give the same state name different colours,
    // the one with the lower packed key wins.
    for (const auto& [packed, history] : machines) {
        MachineEntry& entry = registry.FindMachine(MachineSpecifier::FromPacked(packed));  // registry mutex released
        AddLegendStates(legend, entry, history.get(), now);
    }
    return legend;
}

StateLegend BuildStateLegend(const MachineHistoryMap& machines)
{
    // The clock is read once here, so the time of every machine is counted up to the same moment.
    return BuildStateLegend(machines, NowTicks(), GetMachineRegistry());
}

void AddMachineStatesToLegend(StateLegend& legend, MachineEntry& machine, const MachineHistory* history, Ticks now)
{
    AddStates(legend, machine, history, now, LegendRule::kEveryPair);
}

void AddMachineStatesToLegend(StateLegend& legend, const MachineStateTable& table, const MachineHistory& history,
                              Ticks now)
{
    AddStatesOf(legend, table, history, now, LegendRule::kEveryPair);
}

void AddMachineStatesToLegend(StateLegend& legend, const MachineStateTable& table, const MachineHistory& history,
                              const StatusDurations& durations)
{
    // The history is checked as well as the durations, since durations worked out from a history
    // without records can still hold the current status, counted from the epoch.
    if (!history.statuses.empty())
        AddDurationsOf(legend, table, durations, LegendRule::kEveryPair);
}

void CollectLegendFromHistories(const std::map<MachineSpecifier, MachineHistory>& histories, StateLegend& legend,
                                Ticks now, MachineRegistry& registry)
{
    // The pointer passed is never null, so the live history is not used; the machine's lock is
    // taken for its state table alone.
    for (const auto& [machine, history] : histories)
        AddMachineStatesToLegend(legend, registry.FindMachine(machine), &history, now);
}

void CollectLegendFromHistories(const std::map<MachineSpecifier, MachineHistory>& histories, StateLegend& legend)
{
    CollectLegendFromHistories(histories, legend, NowTicks(), GetMachineRegistry());
}

}  // namespace ovra
