/*
 * Gathers the name, date and start times of each machine's shift, from two sources. For the
 * current shift, the monitoring list gives the machines and each machine leads to one file; for a
 * previous shift, one chosen file leads to the others of the same date and shift in its folder.
 * Both paths end in text entries, whose defaults stand in for whatever a file does not give. The
 * stream and text overloads do the parsing, and the path overloads just open the file for them.
 */
#include "monitoring/shift_start/shift_start_rows.h"

#include "foundation/app_path_configuration.h"
#include "foundation/find_file_no_case.h"
#include "foundation/read_line.h"
#include "foundation/time_format.h"
#include "machines/config/server_file_text.h"
#include "machines/config/server_folders.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/table_dashboard/monitoring_list.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace ovra {

namespace {

constexpr std::string_view kCycleStartTag = "_CON";

// The text from the first comma to the second (or to the end); nullopt for a
// line without a comma.
std::optional<std::string_view> SecondField(std::string_view line)
{
    // In "06/01/2005,07:00:00,1" the commas stand at 10 and 19, so the result is "07:00:00". When
    // the second find gives npos, substr takes the rest. A line ending at its first comma gives an
    // empty field, not nullopt.
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(first + 1);
    return rest.substr(0, rest.find(','));
}

bool IsCycleStartLine(std::string_view line)
{
    return line.size() >= kCycleStartTag.size() && line.find(kCycleStartTag) != std::string_view::npos;
}

void TakeCycleStart(std::string_view line, ShiftStartTexts& texts)
{
    // Without a comma the earlier text stays; an empty field does replace it.
    if (const auto field = SecondField(line)) {
        texts.cycle_start = std::string(*field);
    }
}

}  // namespace

std::string ShiftStartListText(std::string_view name, std::string_view date, std::string_view shift_start,
                               std::string_view cycle_start)
{
    // The size counts UTF-8 bytes, not letters. "MILL 12" has 7 bytes and a blank and gets two
    // tabs; "MILL123" has 7 without one and gets a single tab.
    const bool short_name =
        name.size() < 7 || (name.size() == 7 && name.find(' ') != std::string_view::npos);
    return fmt::format("{}{}{}   {}\t{}", name, short_name ? "\t\t" : "\t", date, shift_start, cycle_start);
}

ShiftStartRow MakeShiftStartRow(std::string name, const ShiftStartTexts& texts)
{
    // Both times are read against the same date text, the one the entry holds for the shift.
    return {std::move(name), ParseDateTime(texts.date, texts.shift_start), ParseDateTime(texts.date, texts.cycle_start)};
}

ShiftStartTexts ReadCurrentShiftStart(const std::filesystem::path& file)
{
    // A file that fails to open leaves the stream failed, the first getline ends the loop and the
    // defaults come back; no separate check is needed.
    std::ifstream in(file, std::ios::binary);
    return ReadCurrentShiftStart(in);
}

ShiftStartTexts ReadCurrentShiftStart(std::istream& in)
{
    ShiftStartTexts texts;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Text mode drops a CR only before the LF.
        if (!in.eof() && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (first) {
            first = false;
            // A first line without a comma is all date, and the shift start
            // keeps its default.
            texts.date = line.substr(0, line.find(','));
            if (const auto field = SecondField(line)) {
                texts.shift_start = std::string(*field);
            }
        }
        // The servers may write the first cycle into the shift's first line.
        if (IsCycleStartLine(line)) {
            TakeCycleStart(line, texts);
            // Stops even when the tagged line had no comma: a later tagged line is not tried.
            break;
        }
    }
    return texts;
}

ShiftStartTexts ReadPreviousShiftStart(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return ReadPreviousShiftStart(in);
}

ShiftStartTexts ReadPreviousShiftStart(std::istream& in)
{
    ShiftStartTexts texts;
    std::string line;
    // An empty or unopened file ends here with the defaults.
    if (!ReadLineAnyEnding(in, line)) {
        return texts;
    }
    if (const auto field = SecondField(line)) {
        texts.shift_start = std::string(*field);
    }
    // A finished shift's first line is its start record, never its first cycle.
    while (ReadLineAnyEnding(in, line)) {
        if (IsCycleStartLine(line)) {
            TakeCycleStart(line, texts);
            break;
        }
    }
    return texts;
}

std::string CurrentShiftFileName(const MachineSpecifier& machine)
{
    // The group is in hexadecimal and the channel in decimal: group 10, channel 2 gives
    // "MonitorDataa2.SYS_".
    return fmt::format("MonitorData{:x}{}.SYS_", unsigned{machine.Group()}, unsigned{machine.Channel()});
}

std::vector<MachineSpecifier> ReadShiftStartMachines(const std::filesystem::path& monitoring_list,
                                                     MachineRegistry& registry)
{
    const std::optional<std::string> text = ReadServerFileText(monitoring_list);
    if (!text) {
        return {};
    }
    return ShiftStartMachinesFromText(*text, registry);
}

std::vector<MachineSpecifier> ShiftStartMachinesFromText(std::string_view text, MachineRegistry& registry)
{
    std::vector<MachineSpecifier> machines;
    for (const std::string& line : SplitTextLines(text)) {
        const MonitoringListEntry entry = SplitMonitoringListLine(line, registry);
        const MachineSpecifier machine = MachineSpecifier::FromPacked(entry.machine);
        // Both tests are needed: other kinds of lines are dropped, and so is a machine line whose
        // specifier is not valid.
        if (entry.kind == MonitoringListEntry::Kind::kMachine && machine.IsValid()) {
            machines.push_back(machine);
        }
    }
    return machines;
}

std::filesystem::path CurrentShiftFilePath(const AppPathConfiguration& folders, const MachineSpecifier& machine)
{
    const std::filesystem::path folder = ServerTmpFolder(folders, machine.Server());
    const std::string name = CurrentShiftFileName(machine);
    // The fallback is a path that was not found; callers may pass it on to the reader without a
    // check.
    return FindFileNoCase(folder, name).value_or(folder / name);
}

std::vector<ShiftStartEntry> LoadCurrentShiftEntries(const AppPathConfiguration& folders, MachineRegistry& registry)
{
    std::vector<ShiftStartEntry> entries;
    const std::filesystem::path list = ServerFilePath(folders.GetSetupFolder(), "MonList.sys");
    for (const MachineSpecifier& machine : ReadShiftStartMachines(list, registry)) {
        ShiftStartEntry entry;
        // Read before the machine is locked, so a slow server folder does not hold up others who
        // need that machine.
        entry.texts = ReadCurrentShiftStart(CurrentShiftFilePath(folders, machine));
        const LockedMachine locked(registry.GetMachine(machine));
        // The name is copied while the lock is held; the entry must not refer to the configuration
        // after the lock ends with this loop pass.
        entry.machine_name = locked.RawConfiguration().name;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MonitoringFileKey> FindSameShiftFiles(const std::filesystem::path& chosen)
{
    std::vector<MonitoringFileKey> keys;
    const MonitoringFileKey wanted = SplitMonitoringFileName(chosen);
    // Without a date and shift to compare there is nothing to search for.
    if (wanted.IsEmpty()) {
        return keys;
    }
    std::error_code ec;
    // The error_code forms keep a folder that cannot be read from throwing. If opening fails the
    // loop does not start; if a later step fails, the keys found so far are returned.
    std::filesystem::directory_iterator it(chosen.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Only regular files (or links to them): opening a FIFO would block.
        std::error_code status_error;
        if (!it->is_regular_file(status_error)) {
            continue;
        }
        MonitoringFileKey key = SplitMonitoringFileName(it->path());
        // Machine names are not compared, so one machine with two matching files gives two keys.
        if (!key.IsEmpty() && key.date == wanted.date && key.shift == wanted.shift) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

std::vector<ShiftStartEntry> LoadPreviousShiftEntries(const std::filesystem::path& chosen)
{
    std::vector<ShiftStartEntry> entries;
    for (const MonitoringFileKey& key : FindSameShiftFiles(chosen)) {
        ShiftStartEntry entry{key.machine_name, ReadPreviousShiftStart(key.path)};
        // The reader leaves the date at its default, so it is filled in here, from the file's
        // name.
        entry.texts.date = FormatDateMDY(key.date, '/');
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace ovra
