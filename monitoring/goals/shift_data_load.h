#pragma once

#include "foundation/color_text.h"
#include "foundation/time_ticks.h"
#include "machines/registry/machine_specifier.h"
#include "monitoring/goals/shift_goal_rows.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace ovra {

class AppPathConfiguration;
class MachineHistory;
class MachineRegistry;
class MachineStateTable;
struct DashboardSettings;
struct OverrideInputs;
struct ShiftPosition;
struct ShiftSchedule;
struct ShiftFilePass;

// What one pass over the machines (a dashboard's one-second load) learns once
// of the file system: each server's monitoring folder and each month folder
// it looks into (FolderListingPass).
std::shared_ptr<ShiftFilePass> StartShiftFilePass();

// Reads one ".MON" file into a history, as ReadMonitoringFile does.
using MonitoringFileReadFunction = std::function<bool(const std::filesystem::path&, const OverrideInputs&,
                                                      MachineStateTable&, MachineHistory&)>;

// What one load (or one pass over every machine) reads beside the machine.
struct ShiftLoadOptions {
    Ticks now = 0;
    bool best_case = true;             // "shift_goal" "best_case": the goal's first line
    bool achievable = true;            // "shift_goal" "achievable": its second line
    double accuracy = 0.1;             // "shift_goal" "accuracy": tolerance of the slot colours
    ColorRef background = 0;           // the window's background: the colour of "N/A"
    const AppPathConfiguration* paths = nullptr;  // null = AppPathConfiguration::Instance()
    MonitoringFileReadFunction read_file;         // empty = ReadMonitoringFile
    std::shared_ptr<ShiftFilePass> files;         // null = a pass of its own for each machine
};

// Options for a pass at `now` with the goal settings of `settings`, with a
// file pass of their own: make them afresh for each pass.
ShiftLoadOptions MakeShiftLoadOptions(Ticks now, const DashboardSettings& settings, ColorRef background);

// The run of shift slot `slot` that an earlier slot shows while `position`
// (ShiftSchedule::ShiftAt of now) is current: walking back shift by shift
// with FindShiftAt, the first run of that slot met before the current slot
// comes round again; none when the walk meets the current slot first, runs
// out of shifts, or reaches a run that ended a week or more before the
// current day began.
std::optional<ShiftPosition> FindEarlierShiftRun(const ShiftSchedule& schedule, const ShiftPosition& position,
                                                 int slot);

// Fills the shift goal and the three slots of one machine's row.
//
// The machine's entry is made when missing (MachineRegistry::GetMachine:
// the windows load every machine of server 0, listed or not) and locked
// briefly: its inputs are copied, the running shift's slot is copied from
// the live history and its counts are taken in that one hold. With no row
// nothing more is done. The earlier runs' ".MON" files are then found and
// read with no lock held, so the network thread never waits for a file on
// a share; an earlier slot is parsed again only when its file (path,
// identity, size, modification time) or the inputs of its parse changed.
//
// Thread: whichever thread owns `row`, normally the UI thread; it may also
// run on a worker, as it takes no lock but the machine's own. Throws
// std::runtime_error "Machine specifier is invalid" for an invalid machine.
void LoadShiftData(MachineRegistry& registry, const MachineSpecifier& machine, ShiftSlotRowData* row,
                   const ShiftLoadOptions& options);

// The detailed graph and timeline dashboards call it from three places, each
// time with MakeShiftLoadOptions(NowTicks(), the application's settings,
// the window's background colour):
// - Initialize, after the machine list was read and before timer 1 starts:
//   LoadShiftDataForServer0;
// - OnTimer, after flipping the blink phase: LoadShiftData for each machine
//   of server 0 that no event reloaded since the timer's last tick, then the
//   repaint;
// - ProcessEvents, once the events are drained: LoadShiftData of each
//   machine of server 0 (group below 16, channel below 8) with a row that an
//   event of kind 0 or 3 named, in one pass, before the repaint.

// The dashboards' pass at Initialize and at each timer tick: LoadShiftData
// for each of the 128 machines of server 0, rows indexed by group x 8 +
// channel (an empty slot: a machine not shown).
template <class Row>
void LoadShiftDataForServer0(MachineRegistry& registry,
                             std::array<std::unique_ptr<Row>, MachineSpecifier::kMachinesPerServer>& rows,
                             const ShiftLoadOptions& options)
{
    for (unsigned index = 0; index < MachineSpecifier::kMachinesPerServer; ++index) {
        const MachineSpecifier machine(0, index / MachineSpecifier::kChannelCount,
                                       index % MachineSpecifier::kChannelCount);
        LoadShiftData(registry, machine, rows[index].get(), options);
    }
}

}  // namespace ovra
