#pragma once

#include "foundation/time_ticks.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_status.h"

#include <cstdint>
#include <string_view>

namespace ovra {

struct MonitoringConfiguration;

// What a status change reads and writes of one machine: its history, its
// monitoring settings (state table, cycle-time and setup rules, shifts) and
// the runtime values it keeps. The machine's lock is held by the caller.
struct StatusChangeContext {
    MachineHistory& history;
    const MonitoringConfiguration& monitoring;
    std::uint8_t& cycleSuppressed;   // set while a cancelled cycle's signals are held back
    std::uint32_t& shortCycleCount;  // restarted with the part count
    std::uint32_t& lockEvent;        // 1 became locked, 2 became unlocked
};

// Results of the rules below: the values of UpdateOutcome.
inline constexpr std::uint32_t kStatusUnchanged = 1;
inline constexpr std::uint32_t kStatusChanged = 2;
inline constexpr std::uint32_t kStatusRefused = 3;

// Enters `status` at `time`, asking the state definitions unless `force`.
std::uint32_t ChangeStatus(const StatusChangeContext& machine, MachineStatus status, Ticks time, bool force,
                           std::string_view comment);

// Replaces the records of the current run by one record of `status` that
// starts where the run started.
void ReplaceCurrentRun(MachineHistory& history, const MachineStatus& status, std::string_view comment);

// A cycle starts or ends at `time`; `fromDprint` when the signal came from
// DPRNT output.
std::uint32_t StartCycle(const StatusChangeContext& machine, Ticks time, bool fromDprint);
std::uint32_t EndCycle(const StatusChangeContext& machine, Ticks time, bool fromDprint);

// A copy of the history without the latest records that later updates may
// still rewrite (what the database export may take as final).
MachineHistory SettledHistory(const MachineHistory& history, const MonitoringConfiguration& monitoring);

}  // namespace ovra
