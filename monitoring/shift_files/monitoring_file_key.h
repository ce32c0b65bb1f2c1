#pragma once

#include "foundation/calendar.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class FolderListingPass;
struct ShiftPosition;

// The identity of one ".MON" file: one shift of one machine, or of one of its
// heads or pallets. The servers file them as
//
//   <monitoring folder>/<"{:%Y-%m}">/<"{:%b%d}_{}_SHIFT{}">[_HEAD{} | _PALLET{}].MON
//
// with the English month abbreviation whatever the locale, for example
// 2024-03/Mar05_MILL 1_SHIFT2_PALLET3.MON. The empty key (every member zero or
// empty) stands for a name that cannot be read.
struct MonitoringFileKey {
    CalendarDate date;             // the day the shift is filed under
    std::string machine_name;      // as configured (UTF-8), blanks included
    std::int32_t shift = 0;        // the number after "_SHIFT"
    std::int32_t index = 0;        // head or pallet number; 0 = neither
    bool pallet = false;           // `index` is a pallet rather than a head
    std::filesystem::path path;    // the file's full path, once built or parsed

    bool IsEmpty() const { return *this == MonitoringFileKey{}; }

    friend bool operator==(const MonitoringFileKey&, const MonitoringFileKey&) = default;
};

// The key of a ".MON" path given in the servers' form or the local one ('\'
// and '/' both separate folders). Year and month come from the parent folder's
// name ("2024-03"), the day from the digits of the file name up to its first
// '_', the machine name from there to "_SHIFT", the shift number from there to
// "_HEAD" or "_PALLET", and the head or pallet number after that. `path` is
// the given path. Never throws: a name without a digit before its first '_',
// a number that is missing or out of the 32-bit range, or "_HEAD"/"_PALLET"
// before "_SHIFT" or at the first '_' gives the empty key.
MonitoringFileKey SplitMonitoringFileName(const std::filesystem::path& path);

// "2024-03": the month folder of a date.
std::string MonitoringMonthFolderName(CalendarDate date);

// "Mar05_MILL 1_SHIFT2_HEAD1.MON": the file name of a key.
std::string MonitoringFileName(const MonitoringFileKey& key);

// The key's file inside the monitoring folder `base`, the name matched in any
// letter case when the exact one is missing. Empty when the machine name
// holds '/', '\', NUL or another control byte, or the result would not lie
// inside `base` (a name from a server's configuration must not lead
// elsewhere).
std::filesystem::path MonitoringFilePath(const MonitoringFileKey& key, const std::filesystem::path& base);

// The key, path included, of the shift at `position` of a machine, with head
// or pallet 0. The shift is filed under the local date of its start when
// `by_start` is set, else of its end; pass DepartmentShift::by_end unchanged,
// which holds exactly that flag.
MonitoringFileKey MonitoringFileKeyForShift(std::string_view machine_name, bool by_start,
                                            const ShiftPosition& position, const std::filesystem::path& base);

// The existing files of that shift, in the order callers prefer them: the
// machine's own file, then head 1, then pallet 1; each only when something
// (file, folder or link) exists at its path. Any error counts as missing.
std::vector<MonitoringFileKey> FindMonitoringFiles(std::string_view machine_name, bool by_start,
                                                   const ShiftPosition& position, const std::filesystem::path& base);

// The same within one pass over many machines: the month folder is looked at
// once per pass and the names are taken from its listing, so a file that is
// not there costs no call (FolderListingPass).
std::vector<MonitoringFileKey> FindMonitoringFiles(std::string_view machine_name, bool by_start,
                                                   const ShiftPosition& position, const std::filesystem::path& base,
                                                   FolderListingPass& pass);

}  // namespace ovra
