#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class MachineRegistry;

inline constexpr std::string_view kMonitoringListFileName = "MonList.sys";
inline constexpr std::string_view kMonitoringMachineListFileName = "MonList2.sys";

// The two texts the monitoring list dialog writes from its list's items.
struct MonitoringListFiles {
    std::string list;      // "MonList.sys": every item
    std::string machines;  // "MonList2.sys": the machine items alone
};

// Whether an item is a main or sub title ("_MT_" or "_ST_", case-sensitive).
bool IsMonitoringListTitle(std::u16string_view item);

// The files' texts, UTF-8, each line ended by LF. A machine item is written
// "name,group,channel" when its exact name (case-sensitive) belongs to a
// machine of server 0, and as its name alone otherwise: the list's readers
// know server 0 only, so another server's group and channel would be read
// back as a different machine.
MonitoringListFiles FormatMonitoringListFiles(const std::vector<std::u16string>& items, MachineRegistry& registry);

// The items the dialog shows from "MonList.sys" in `setup_folder` (read as
// the dashboards read it, a missing file giving none): machine lines cut
// before their first ',' (the group and channel are found again on saving),
// titles whole; empty lines and repeats (ignoring case) left out.
std::vector<std::u16string> ReadMonitoringListItems(const std::filesystem::path& setup_folder);
// The same from the file's text as ReadSettingsFile gives it.
std::vector<std::u16string> MonitoringListItemsFromText(std::string_view text);

// Writes both files into `setup_folder`, each through a temporary file that
// is renamed into place, so a file that cannot be written stays as it was.
// The paths that could not be written; empty on success.
std::vector<std::filesystem::path> WriteMonitoringListFiles(const std::filesystem::path& setup_folder,
                                                            const MonitoringListFiles& files);

}  // namespace ovra
