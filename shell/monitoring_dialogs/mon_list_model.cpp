/*
 * Holds the rows of an editable list, machine names mixed with prefixed titles, and decides what
 * may join them. AddMachines and AddTitle both test a candidate against the present rows before
 * changing them, then report the rows taken, so a caller can select the new items. The flag
 * functions carry seven settings to and from an array, and the display time functions turn ticks
 * into edit text and back. MonitoredMachineNames stands apart from the list: it walks the registry
 * and returns names that AddMachines can take.
 */
#include "shell/monitoring_dialogs/mon_list_model.h"

#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "remote/dashboard_settings.h"
#include "shell/monitoring_dialogs/list_text_case.h"

#include <algorithm>
#include <functional>

namespace ovra {

namespace {

// These prefixes must match the pair in monitoring_list_files.cpp. Otherwise a title made here
// would be saved and read back as a machine name.
constexpr std::u16string_view kMainTitlePrefix = u"_MT_";
constexpr std::u16string_view kSubtitlePrefix = u"_ST_";

// The flags in check box order, as members of the settings.
constexpr std::array<bool DashboardSettings::*, MonListFlags::kCount> kFlagMembers = {
    &DashboardSettings::timeline_part_number, &DashboardSettings::timeline_count,
    &DashboardSettings::timeline_ideal,       &DashboardSettings::timeline_last_cycle,
    &DashboardSettings::timeline_operator,    &DashboardSettings::timeline_oee,
    &DashboardSettings::pieces,
};

}  // namespace

// From and ApplyTo index the same member table, so a value returns to the field it came from as
// long as the table's order follows the check boxes.
MonListFlags MonListFlags::From(const DashboardSettings& settings)
{
    MonListFlags flags;
    for (std::size_t i = 0; i < kCount; ++i) {
        flags.values[i] = settings.*kFlagMembers[i];
    }
    return flags;
}

void MonListFlags::ApplyTo(DashboardSettings& settings) const
{
    for (std::size_t i = 0; i < kCount; ++i) {
        settings.*kFlagMembers[i] = values[i];
    }
}

bool MonListModel::Contains(std::u16string_view item) const
{
    return std::any_of(items_.begin(), items_.end(),
                       [&](const std::u16string& existing) { return EqualIgnoringCase(existing, item); });
}

bool MonListModel::CanAddMachine(std::u16string_view name) const
{
    // The comma belongs to the compared prefix so that only a whole name matches: "M1" is refused
    // beside "M1,0,3" but may join beside "M10".
    const std::u16string with_comma = std::u16string(name) + u',';
    return std::none_of(items_.begin(), items_.end(), [&](const std::u16string& existing) {
        return EqualIgnoringCase(existing, name) ||
               (existing.size() >= with_comma.size() &&
                EqualIgnoringCase(std::u16string_view(existing).substr(0, with_comma.size()), with_comma));
    });
}

std::vector<std::size_t> MonListModel::AddMachines(const std::vector<std::u16string>& names,
                                                   std::optional<std::size_t> position)
{
    std::vector<std::size_t> rows;
    // A position past the end falls back to appending, while one equal to the size is kept and
    // inserts after the last row.
    if (position && *position > items_.size()) {
        position.reset();
    }
    for (const std::u16string& name : names) {
        // Tested against the growing list, so a name repeated within `names` is refused the second
        // time.
        if (!CanAddMachine(name)) {
            continue;
        }
        if (position) {
            items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(*position), name);
            // Moving the position on keeps the names in their given order: two names inserted at 2
            // take rows 2 and 3.
            rows.push_back((*position)++);
        } else {
            items_.push_back(name);
            rows.push_back(items_.size() - 1);
        }
    }
    return rows;
}

void MonListModel::Delete(std::vector<std::size_t> rows)
{
    // Highest row first, because each erase shifts the rows after it. For rows 1 and 3, removing 3
    // first leaves row 1 where it was.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A row given twice would otherwise remove its neighbour too, which moves into the gap after
    // the first erase.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const std::size_t row : rows) {
        if (row < items_.size()) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(row));
        }
    }
}

std::u16string MonListModel::TitleItem(MonListTitleKind kind, std::u16string_view typed)
{
    std::u16string item(kind == MonListTitleKind::kMain ? kMainTitlePrefix : kSubtitlePrefix);
    // With no line break the search gives npos, and substr then takes the whole text.
    item += typed.substr(0, typed.find_first_of(u"\r\n"));
    return item;
}

std::optional<std::size_t> MonListModel::AddTitle(MonListTitleKind kind, std::u16string_view typed,
                                                  std::optional<std::size_t> position)
{
    // The comparison includes the prefix, so a main title and a subtitle may share the same text.
    std::u16string item = TitleItem(kind, typed);
    if (Contains(item)) {
        return std::nullopt;
    }
    if (position && *position <= items_.size()) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(*position), std::move(item));
        return position;
    }
    items_.push_back(std::move(item));
    return items_.size() - 1;
}

Ticks MonListModel::DisplayTimeFromText(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    // Any value beyond the longest display time ends at 300 s, so reading
    // stops growing there instead of overflowing.
    constexpr std::int64_t kEnough = DashboardRotation::kLongestDisplay / kTicksPerSecond + 1;
    std::int64_t seconds = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // With the cap at 301, "4000" runs 4, 40, 301, 301, and the clamp below turns that into
        // 300 s.
        seconds = std::min<std::int64_t>(seconds * 10 + (text[at] - u'0'), kEnough);
    }
    DashboardDisplayTimes times{};
    // The clamp works on a slot of a full set of times, so a scratch set is passed and its first
    // slot read back. A negative number falls under the 10 s minimum and gives 0.
    ClampTimeoutTicks(times, 0, (negative ? -seconds : seconds) * kTicksPerSecond);
    return times[0];
}

std::u16string MonListModel::DisplayTimeText(Ticks ticks)
{
    // Integer division drops any part of a second.
    return FromUtf8(std::to_string(ticks / kTicksPerSecond));
}

std::vector<std::u16string> MonitoredMachineNames(MachineRegistry& registry)
{
    std::vector<std::u16string> names;
    for (unsigned group = 0; group < MachineSpecifier::kGroupCount; ++group) {
        for (unsigned channel = 0; channel < MachineSpecifier::kChannelCount; ++channel) {
            MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, group, channel));
            // The lock lasts for one pass of the loop, so no two machines are held at once.
            LockedMachine locked(entry);
            if (locked.Configuration().monitoring.AreSourcesSet()) {
                names.push_back(FromUtf8(locked.Configuration().name));
            }
        }
    }
    return names;
}

}  // namespace ovra
