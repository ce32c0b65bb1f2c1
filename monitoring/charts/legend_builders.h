#pragma once

#include "foundation/time_ticks.h"
#include "machines/history/history_statistics.h"
#include "monitoring/charts/history_map.h"
#include "monitoring/charts/state_legend.h"

#include <map>

namespace ovra {

class MachineEntry;
class MachineHistory;
class MachineRegistry;
class MachineSpecifier;
class MachineStateTable;

// The legend builders. Each adds, for every normalized status in which a
// history spent time up to `now` (MachineHistory::StatusDurations, non-zero
// durations only), the name and colour of its definition in the machine's
// state table. The machine is locked for this (LockedMachine) and nothing
// else is held meanwhile: the registry's look-up has released the registry's
// mutex before a machine's lock is taken, so the two are never held together.
// `history` null reads the machine's own live history. A history without
// status records adds nothing (the charts draw it as having no data).

// The shift graph's family: a name keeps the first colour it came with
// (StateLegend::AddFirstColor).
void AddLegendStates(StateLegend& legend, MachineEntry& machine, const MachineHistory* history, Ticks now);
// The same from a state table the caller holds (a copy taken with the
// history, which knows the names the history's file brought): no lock.
void AddLegendStates(StateLegend& legend, const MachineStateTable& table, const MachineHistory& history, Ticks now);
// Every machine of the map in key order, looked up with
// MachineRegistry::FindMachine: a machine without an entry uses the shared
// default entry (its state table) and no entry is made for it.
StateLegend BuildStateLegend(const MachineHistoryMap& machines, Ticks now, MachineRegistry& registry);
// The same at the station's clock, in the station's registry.
StateLegend BuildStateLegend(const MachineHistoryMap& machines);

// The table dashboards' family: every distinct (name, colour) pair
// (StateLegend::Add).
void AddMachineStatesToLegend(StateLegend& legend, MachineEntry& machine, const MachineHistory* history, Ticks now);
// The same from a state table the caller holds: no lock.
void AddMachineStatesToLegend(StateLegend& legend, const MachineStateTable& table, const MachineHistory& history,
                              Ticks now);
// The same with the history's time per status worked out by the caller (a
// HistoryTotalsCache keeps it between paints).
void AddMachineStatesToLegend(StateLegend& legend, const MachineStateTable& table, const MachineHistory& history,
                              const StatusDurations& durations);
// The same for every machine of the map, in specifier order, each looked up
// as BuildStateLegend looks it up.
void CollectLegendFromHistories(const std::map<MachineSpecifier, MachineHistory>& histories, StateLegend& legend,
                                Ticks now, MachineRegistry& registry);
void CollectLegendFromHistories(const std::map<MachineSpecifier, MachineHistory>& histories, StateLegend& legend);

}  // namespace ovra
