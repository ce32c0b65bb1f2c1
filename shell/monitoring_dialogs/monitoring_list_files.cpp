/*
 * Converts the monitoring list between the dialog's items and two text files. Saving goes through
 * FormatMonitoringListFiles, which adds group and channel to machine names, and then
 * WriteMonitoringListFiles. Reading takes the first file alone and strips those numbers again, so
 * "Mill,0,3" comes back as "Mill". The title test steers both directions, since titles are never
 * looked up or cut.
 */
#include "shell/monitoring_dialogs/monitoring_list_files.h"

#include "foundation/text_conversion.h"
#include "machines/registry/machine_registry.h"
#include "shell/monitoring_dialogs/list_text_case.h"
#include "shell/settings/settings_file_io.h"

#include <fmt/format.h>

#include <unordered_set>

namespace ovra {

namespace {

constexpr std::u16string_view kMainTitlePrefix = u"_MT_";
constexpr std::u16string_view kSubtitlePrefix = u"_ST_";

}  // namespace

bool IsMonitoringListTitle(std::u16string_view item)
{
    return item.starts_with(kMainTitlePrefix) || item.starts_with(kSubtitlePrefix);
}

MonitoringListFiles FormatMonitoringListFiles(const std::vector<std::u16string>& items, MachineRegistry& registry)
{
    MonitoringListFiles files;
    for (const std::u16string& item : items) {
        std::string line = ToUtf8(item);
        if (!IsMonitoringListTitle(item)) {
            // Looked up now, not when the item was added: a machine renamed
            // meanwhile is written by its name alone.
            const MachineSpecifier machine = registry.FindByName(line, /*case_sensitive=*/true);
            // The server is tested as well because the line has no field for it. A machine of
            // server 0 in group 1, channel 4 becomes "Mill,1,4".
            if (machine.IsValid() && machine.Server() == 0) {
                line += fmt::format(",{},{}", unsigned{machine.Group()}, unsigned{machine.Channel()});
            }
            files.machines += line;
            files.machines += '\n';
        }
        // Titles and machines both reach this text, in list order; the machine text above skips
        // the titles.
        files.list += line;
        files.list += '\n';
    }
    return files;
}

std::vector<std::u16string> ReadMonitoringListItems(const std::filesystem::path& setup_folder)
{
    const std::optional<std::string> text = ReadSettingsFile(setup_folder, kMonitoringListFileName);
    if (!text) {
        return {};
    }
    return MonitoringListItemsFromText(*text);
}

std::vector<std::u16string> MonitoringListItemsFromText(std::string_view text)
{
    std::vector<std::u16string> items;
    std::unordered_set<std::u16string> seen;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without LF is still taken, and the emptied rest then ends the loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);

        std::u16string item = FromUtf8(line);
        if (!IsMonitoringListTitle(item)) {
            // Without a comma find gives npos and the name stays whole. A title such as "_MT_Hall
            // A, north" keeps its comma because it never gets here.
            item = item.substr(0, item.find(u','));
        }
        // The folded text serves just as the key for finding repeats: the first spelling is kept
        // and later ones are dropped.
        if (item.empty() || !seen.insert(FoldListCase(item)).second) {
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::filesystem::path> WriteMonitoringListFiles(const std::filesystem::path& setup_folder,
                                                            const MonitoringListFiles& files)
{
    std::vector<std::filesystem::path> failed;
    // A folder that cannot be made is not reported here; the writes below then fail and name their
    // files.
    std::error_code ignored;
    std::filesystem::create_directories(setup_folder, ignored);
    if (!WriteSettingsFile(setup_folder, kMonitoringListFileName, files.list)) {
        failed.push_back(setup_folder / kMonitoringListFileName);
    }
    // Tried even when the first file failed, so the result can name both.
    if (!WriteSettingsFile(setup_folder, kMonitoringMachineListFileName, files.machines)) {
        failed.push_back(setup_folder / kMonitoringMachineListFileName);
    }
    return failed;
}

}  // namespace ovra
