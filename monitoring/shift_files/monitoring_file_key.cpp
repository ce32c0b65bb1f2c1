/*
 * Translates between a shift of a machine and its .MON file, in both directions. Reading takes a
 * path apart as text and touches no disk. Writing goes from a shift position to a key, from the
 * key to a month folder and file name, and then to a path checked to lie inside the base folder.
 * Asking for one key's path gives an answer whether or not the file exists, while the search for a
 * shift's files returns just those found, through a listing pass that several machines can share.
 */
#include "monitoring/shift_files/monitoring_file_key.h"

#include "foundation/calendar.h"
#include "foundation/checked_parse.h"
#include "foundation/path_containment.h"
#include "foundation/time_format.h"
#include "machines/history/cycle_counts.h"
#include "machines/production/shift_schedule.h"
#include "monitoring/shift_files/folder_name_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <system_error>

namespace ovra {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A number of a file or folder name, as std::stoi reads it: blanks and a
// sign first, at least one digit, within 32 bits.
std::optional<std::int32_t> NameNumber(std::string_view text)
{
    const auto parsed = ParseInt32(text, NumberLead::blanks_and_sign);
    if (!parsed.Ok())
        return std::nullopt;
    return parsed.value;
}

// A name from a server's configuration goes into one file name: it must not
// reach another folder or hold bytes no file name should.
bool IsUsableInFileName(std::string_view name)
{
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and
    // count as control bytes below 0x20.
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return IsSeparator(c) || byte < 0x20 || byte == 0x7F;
    });
}

bool SomethingExistsAt(const std::filesystem::path& path)
{
    // The status of the link itself is taken, so a link whose target is gone still counts as
    // existing. An error goes to ec instead of being thrown.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

MonitoringFileKey SplitMonitoringFileName(const std::filesystem::path& path)
{
    // Split by hand, since std::filesystem on Linux takes '\' for an ordinary character of a name.
    const std::string_view text = path.native();
    const auto last_separator = std::find_if(text.rbegin(), text.rend(), IsSeparator);
    // One past the last separator, or 0 without one: in 2024-03/Mar05_A_SHIFT1.MON the separator
    // is at 7 and the name starts at 8.
    const std::size_t name_start = static_cast<std::size_t>(text.rend() - last_separator);
    const std::string_view file_name = text.substr(name_start);
    const std::string_view stem = file_name.substr(0, file_name.rfind('.'));

    std::size_t folder_end = name_start;
    // Skips a run of separators, so that 2024-03//Mar05_A_SHIFT1.MON still finds its month folder.
    while (folder_end > 0 && IsSeparator(text[folder_end - 1]))
        --folder_end;
    std::size_t folder_start = folder_end;
    while (folder_start > 0 && !IsSeparator(text[folder_start - 1]))
        --folder_start;
    const std::string_view folder = text.substr(folder_start, folder_end - folder_start);

    const std::size_t first_digit = stem.find_first_of("0123456789");
    const std::size_t first_underscore = stem.find('_');
    if (first_digit == npos || first_underscore == npos || first_underscore < first_digit)
        return {};

    const std::size_t dash = folder.find('-');
    if (dash == npos)
        return {};
    const auto year = NameNumber(folder.substr(0, dash));
    const auto month = NameNumber(folder.substr(dash + 1));
    // In Mar05_MILL 1 the first digit is at 3 and the '_' at 5, which leaves "05". The month
    // letters are not read; the folder gives the month.
    const auto day = NameNumber(stem.substr(first_digit, first_underscore - first_digit));
    if (!year || !month || !day)
        return {};

    MonitoringFileKey key;
    std::size_t unit = stem.find("_HEAD");
    // Starts as 0 rather than nullopt, so that a name with neither marker passes the check below
    // as the machine's own file.
    std::optional<std::int32_t> index = 0;
    if (unit != npos) {
        index = NameNumber(stem.substr(unit + 5));
    } else if ((unit = stem.find("_PALLET")) != npos) {
        index = NameNumber(stem.substr(unit + 7));
        key.pallet = true;
    }
    if (!index)
        return {};

    // Without "_SHIFT" the machine name runs up to the head or pallet marker or the stem's end,
    // and the shift number stays 0.
    std::size_t name_end = unit == npos ? stem.size() : unit;
    const std::size_t shift_at = stem.size() > 5 ? stem.find("_SHIFT") : npos;
    if (shift_at != npos) {
        // Also keeps unit - digits below from wrapping around: a marker after "_SHIFT" starts at
        // its end or later.
        if (unit != npos && unit < shift_at)
            return {};
        const std::size_t digits = shift_at + 6;
        // In Mar05_MILL 1_SHIFT2_PALLET3 the digits start at 18 and the marker at 19, so one
        // character, "2", is read.
        const auto shift = NameNumber(stem.substr(digits, unit == npos ? npos : unit - digits));
        if (!shift)
            return {};
        key.shift = *shift;
        name_end = shift_at;
    }
    // "_SHIFT", "_HEAD" or "_PALLET" at the first '_' leaves no room for a name.
    if (name_end <= first_underscore)
        return {};

    key.date = CalendarDate(*year, *month, *day);
    // The length cannot wrap after the check above, but it can be 0: Mar05__SHIFT1 gives an empty
    // machine name.
    key.machine_name = std::string(stem.substr(first_underscore + 1, name_end - first_underscore - 1));
    key.index = *index;
    key.path = path;
    return key;
}

std::string MonitoringMonthFolderName(CalendarDate date)
{
    return fmt::format("{:04}-{:02}", date.Year(), date.Month());
}

std::string MonitoringFileName(const MonitoringFileKey& key)
{
    std::string name = fmt::format("{}_{}_SHIFT{}", FormatMonthDay(key.date), key.machine_name, key.shift);
    // With index 0 the pallet flag leaves no trace in the name.
    if (key.index > 0)
        name += fmt::format("_{}{}", key.pallet ? "PALLET" : "HEAD", key.index);
    name += ".MON";
    return name;
}

std::filesystem::path MonitoringFilePath(const MonitoringFileKey& key, const std::filesystem::path& base)
{
    // Checked here: JoinInsideFolder would take a separator in the name for
    // a folder of its own.
    if (!IsUsableInFileName(key.machine_name))
        return {};
    const std::string month = MonitoringMonthFolderName(key.date);
    const std::string name = MonitoringFileName(key);
    auto joined = JoinInsideFolder(base, month + '/' + name);
    if (!joined)
        return {};
    // The exact name is tried first, which spares the folder listing when it is there.
    if (SomethingExistsAt(*joined))
        return std::move(*joined);
    // A Windows server's names match in any letter case; the entry found
    // may be a link, so it is checked again.
    if (const auto found = FindFileNoCaseCached(joined->parent_path(), name)) {
        // Joined again under the spelling found on disk. If that leads out of the base, the path
        // built from the key is returned below instead.
        if (auto inside = JoinInsideFolder(base, month + '/' + found->filename().native()))
            return std::move(*inside);
    }
    return std::move(*joined);
}

namespace {

// The key of the shift at `position`, head or pallet 0, without its path.
MonitoringFileKey ShiftKey(std::string_view machine_name, bool by_start, const ShiftPosition& position)
{
    // A shift from 22:00 on March 5 that lasts 8 hours is filed under Mar05 by its start and under
    // Mar06 by its end.
    Ticks instant = SaturatingAddTicks(position.day_start, position.shift.start);
    if (!by_start)
        instant = SaturatingAddTicks(instant, position.shift.length);
    MonitoringFileKey key;
    key.date = ToLocalDateAndTime(instant).date;
    key.machine_name = std::string(machine_name);
    // Positions count shifts from 0, file names from 1: shift_index 1 is SHIFT2.
    key.shift = position.shift_index + 1;
    return key;
}

}  // namespace

MonitoringFileKey MonitoringFileKeyForShift(std::string_view machine_name, bool by_start,
                                            const ShiftPosition& position, const std::filesystem::path& base)
{
    MonitoringFileKey key = ShiftKey(machine_name, by_start, position);
    key.path = MonitoringFilePath(key, base);
    return key;
}

std::vector<MonitoringFileKey> FindMonitoringFiles(std::string_view machine_name, bool by_start,
                                                   const ShiftPosition& position, const std::filesystem::path& base)
{
    // Lives for this call alone, so the three names looked up share one look at the month folder.
    FolderListingPass pass;
    return FindMonitoringFiles(machine_name, by_start, position, base, pass);
}

std::vector<MonitoringFileKey> FindMonitoringFiles(std::string_view machine_name, bool by_start,
                                                   const ShiftPosition& position, const std::filesystem::path& base,
                                                   FolderListingPass& pass)
{
    std::vector<MonitoringFileKey> found;
    // Checked here: the listing would take a separator in the name for a
    // folder of its own.
    if (!IsUsableInFileName(machine_name))
        return found;
    const MonitoringFileKey own = ShiftKey(machine_name, by_start, position);
    const std::string month = MonitoringMonthFolderName(own.date);
    struct Unit {
        std::int32_t index;
        bool pallet;
    };
    // The order here is the order of the result, which callers rely on as their preference.
    for (const Unit unit : {Unit{0, false}, Unit{1, false}, Unit{1, true}}) {
        MonitoringFileKey key = own;
        key.index = unit.index;
        key.pallet = unit.pallet;
        if (auto path = pass.FindInside(base, month, MonitoringFileName(key))) {
            // May be the target of a link, so its file name can differ from the one the key would
            // build.
            key.path = std::move(*path);
            found.push_back(std::move(key));
        }
    }
    return found;
}

}  // namespace ovra
