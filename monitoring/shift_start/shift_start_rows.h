#pragma once

#include "foundation/calendar.h"
#include "machines/registry/machine_specifier.h"
#include "monitoring/shift_files/monitoring_file_key.h"

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class AppPathConfiguration;
class MachineRegistry;

// One entry of the "Shift start" dialog: when a machine's shift and the first
// cycle of that shift started.
struct ShiftStartRow {
    std::string machine_name;  // UTF-8, as listed
    DateAndTimeOfDay shift_start;
    DateAndTimeOfDay first_cycle_start;

    friend bool operator==(const ShiftStartRow&, const ShiftStartRow&) = default;
};

// The texts one monitoring file gives. They stay at these defaults when the
// file is missing or holds no such line.
struct ShiftStartTexts {
    static constexpr std::string_view kNoDate = "00/00/0000";
    static constexpr std::string_view kNoTime = "00:00:00";

    std::string date{kNoDate};
    std::string shift_start{kNoTime};
    std::string cycle_start{kNoTime};

    friend bool operator==(const ShiftStartTexts&, const ShiftStartTexts&) = default;
};

// One machine's texts, before they become a list entry and a row.
struct ShiftStartEntry {
    std::string machine_name;  // UTF-8
    ShiftStartTexts texts;

    friend bool operator==(const ShiftStartEntry&, const ShiftStartEntry&) = default;
};

// The list text of a row: name, separator, date, three blanks, shift start, a
// tab, cycle start. The separator is two tabs after a name shorter than 7
// bytes or of exactly 7 bytes holding a blank, else one, so that with tab
// stops every 8 average characters the dates of short and long names line up.
std::string ShiftStartListText(std::string_view name, std::string_view date, std::string_view shift_start,
                               std::string_view cycle_start);

// The row of a list entry: the times read by ParseDateTime from the date and
// each time text.
ShiftStartRow MakeShiftStartRow(std::string name, const ShiftStartTexts& texts);

// A current-shift "MonitorData" file, read in text mode (lines end at LF, a CR
// before it is dropped). The first line gives the date (up to its first comma)
// and the shift start (from there to the second comma or the end); the first
// line that holds "_CON", the first line included, gives the cycle start
// (between its first and second comma) and ends the reading. A first line
// without a comma is the date alone; a "_CON" line without one gives no cycle
// start.
ShiftStartTexts ReadCurrentShiftStart(const std::filesystem::path& file);
ShiftStartTexts ReadCurrentShiftStart(std::istream& in);

// A ".MON" shift file, lines ending at LF, CR, CR LF or LF CR. The first line
// gives the shift start only; a later line holding "_CON" gives the cycle
// start and ends the reading. The date stays the default: the file's name
// holds it.
ShiftStartTexts ReadPreviousShiftStart(const std::filesystem::path& file);
ShiftStartTexts ReadPreviousShiftStart(std::istream& in);

// "MonitorData{:x}{}.SYS_": the current-shift file name of a machine.
std::string CurrentShiftFileName(const MachineSpecifier& machine);

// The valid machine lines of the monitoring list "MonList.sys" in file order,
// a machine listed twice included twice. Bare names resolve through the
// registry and may name another server's machine: the current-shift data of
// such a machine lies on that server. A missing file gives none.
std::vector<MachineSpecifier> ReadShiftStartMachines(const std::filesystem::path& monitoring_list,
                                                     MachineRegistry& registry);
// The same from the list's text (ServerFileText of its bytes).
std::vector<MachineSpecifier> ShiftStartMachinesFromText(std::string_view text, MachineRegistry& registry);

// The current-shift file of `machine`: its name in the "_TMP" folder of the
// machine's server (the program's own "_TMP" when that server names no
// folder), matched exactly first, then ignoring case. The exact path when no
// such file exists, so that reading it gives the defaults.
std::filesystem::path CurrentShiftFilePath(const AppPathConfiguration& folders, const MachineSpecifier& machine);

// The current shift of every machine of the station's monitoring list
// ("MonList.sys" in the program's "_SETUP"), in its order, each named as
// configured (read under the machine's lock; a machine unknown to the
// registry is made there, as any look-up does).
std::vector<ShiftStartEntry> LoadCurrentShiftEntries(const AppPathConfiguration& folders, MachineRegistry& registry);

// The keys of the regular files in the folder of `chosen` that were filed for
// the same shift day and shift number (any machine, head or pallet), in
// directory order, `chosen` itself included. Names that are no shift-file
// names, and entries that cannot be examined, are skipped; an unreadable
// chosen name gives none.
std::vector<MonitoringFileKey> FindSameShiftFiles(const std::filesystem::path& chosen);

// The shift of every file FindSameShiftFiles finds: named after the key's
// machine, dated by the key's day ("MM/DD/YYYY").
std::vector<ShiftStartEntry> LoadPreviousShiftEntries(const std::filesystem::path& chosen);

}  // namespace ovra
