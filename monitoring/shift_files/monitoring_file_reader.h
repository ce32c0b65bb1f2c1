#pragma once

#include "foundation/time_ticks.h"

#include <filesystem>
#include <span>
#include <string_view>

namespace ovra {

class MachineHistory;
class MachineStateTable;
struct OverrideInputs;

// Replaying the servers' monitoring files (".MON" shift files and
// "MonitorData" files; the station never writes them) into a machine history.
// Each line is a date, a time of day, a keyword with an optional ":value" and
// the keyword's fields; MonitoringLineReader splits them.
//
// The state table is taken by reference because state names the table does
// not know join its unmatched list: callers pass a copy of the machine's.

// Replays the file at `path` into `history`, stopping after a "_SH_END" line.
// False only when the file cannot be opened or is not a regular file (a FIFO
// would block the caller); `history` is untouched then. A file that opens but
// holds nothing usable, or shrinks or vanishes while it is read, is a success
// with whatever was read. The file is opened read-only, which lets the server
// go on appending to it.
bool ReadMonitoringFile(const std::filesystem::path& path, const OverrideInputs& inputs, MachineStateTable& table,
                        MachineHistory& history);

// The same replay of a text held in memory.
void ReplayMonitoringText(std::string_view text, const OverrideInputs& inputs, MachineStateTable& table,
                          MachineHistory& history);

// Applies one line's fields; lines of fewer than three fields change nothing.
// `last_cycle_time` carries the start of the latest counted cycle from line
// to line (0 at the start of a file). False only for "_SH_END", after which
// the reading stops.
bool ApplyMonitoringLine(std::span<const std::string_view> fields, const OverrideInputs& inputs,
                         MachineStateTable& table, Ticks& last_cycle_time, MachineHistory& history);

// One state change at `time` to the state named `name` (internal names such as
// "_CON", "_COFF", "_SETUP", or a user state), with the markers that the
// comment may carry: "SPINDLE_ON", "SPINDLE_OFF", " - LOCKED" and
// " - UNLOCKED" set the flags and are cut from the comment (with a " - "
// before them), and a leading "_DPRINT_" marks a DPRNT-reported cycle. A
// change dated before the history's last status is dropped.
void ApplyStateKeyword(Ticks time, std::string_view name, std::string_view comment, MachineStateTable& table,
                       MachineHistory& history);

}  // namespace ovra
