/*
 * Turns the text of the machine list into the titles and machine slots a dashboard shows.
 * ReadMonitoringList loads the file and splits it, BuildMonitoringList walks the lines in order,
 * and SplitMonitoringListLine classifies each one without judging whether it will be shown. That
 * decision falls in the builder, which hands out line numbers from one counter shared by titles
 * and machines.
 */
#include "monitoring/table_dashboard/monitoring_list.h"

#include "foundation/text_conversion.h"
#include "machines/config/server_file_text.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"

#include <charconv>
#include <limits>

namespace ovra {

namespace {

constexpr std::string_view kMainTitlePrefix = "_MT_";
constexpr std::string_view kSubtitlePrefix = "_ST_";

// The decimal number at the start of `text` after leading blanks, as the
// list was always read: digits up to the first other character, none read as
// 0. A number too large for an int is out of every range, like 255.
long long LeadingNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    long long value = 0;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        return std::numeric_limits<long long>::max();
    }
    // Without digits from_chars leaves end at first, which gives 0. A minus sign is parsed, so
    // "-3" yields -3 and later fails the range check.
    return end == first ? 0 : value;
}

unsigned InRangeOr255(long long value, long long limit)
{
    // The range is checked on the wide value before narrowing, so a large or negative number
    // cannot wrap into a valid one. With a limit of 16, 15 passes while 16 and -1 become kInvalid.
    return value >= 0 && value < limit ? static_cast<unsigned>(value) : MachineSpecifier::kInvalid;
}

bool IsMonitored(MachineRegistry& registry, const MachineSpecifier& machine)
{
    // The lock object lives until the function returns, so the configuration is read entirely
    // under it.
    LockedMachine locked(registry.GetMachine(machine));
    return locked.Configuration().monitoring.AreSourcesSet();
}

}  // namespace

MonitoringListEntry SplitMonitoringListLine(std::string_view line, MachineRegistry& registry)
{
    MonitoringListEntry entry;
    // Prefixes are tested before any comma is sought, so "_MT_Hall 1, north" stays a title instead
    // of being split into a machine.
    if (line.starts_with(kMainTitlePrefix)) {
        entry.kind = MonitoringListEntry::Kind::kMainTitle;
        entry.title = std::string(line.substr(kMainTitlePrefix.size()));
        return entry;
    }
    if (line.starts_with(kSubtitlePrefix)) {
        entry.kind = MonitoringListEntry::Kind::kSubtitle;
        entry.title = std::string(line.substr(kSubtitlePrefix.size()));
        return entry;
    }
    const std::size_t first_comma = line.find(',');
    if (first_comma == std::string_view::npos) {
        // An empty line names nothing, not a machine whose name is empty.
        if (line.empty()) {
            return entry;
        }
        entry.machine = registry.FindByName(line, /*case_sensitive=*/true).Packed();
        return entry;
    }
    const std::string_view after_first = line.substr(first_comma + 1);
    const long long group = LeadingNumber(after_first);
    const std::size_t second_comma = after_first.find(',');
    // For "M1,2,5" the rest is "2,5", giving group 2, channel 5 and slot 2 x 8 + 5 = 21. "M1,2,"
    // has a second comma but no digits after it, so its channel is 0.
    const long long channel = second_comma == std::string_view::npos ? -1 : LeadingNumber(after_first.substr(second_comma + 1));
    entry.machine = MachineSpecifier(0, InRangeOr255(group, MachineSpecifier::kGroupCount),
                                     InRangeOr255(channel, MachineSpecifier::kChannelCount))
                        .Packed();
    return entry;
}

bool MonitoringList::HasSlot(const MachineSpecifier& machine) const
{
    // The slot index leaves the server out, so another server's machine would land on a server 0
    // slot without the first test. Validity is tested before the array is indexed.
    return machine.Server() == 0 && machine.IsValid() && machine_slots[SlotIndexOf(machine)].has_value();
}

MonitoringList BuildMonitoringList(const std::vector<std::string>& lines, MachineRegistry& registry)
{
    MonitoringList list;
    std::int64_t next_line = 0;
    for (const std::string& line : lines) {
        MonitoringListEntry entry = SplitMonitoringListLine(line, registry);
        switch (entry.kind) {
        case MonitoringListEntry::Kind::kMainTitle:
            list.main_titles.push_back({FromUtf8(entry.title), next_line++});
            break;
        case MonitoringListEntry::Kind::kSubtitle:
            list.subtitles.push_back({FromUtf8(entry.title), next_line++});
            break;
        case MonitoringListEntry::Kind::kMachine: {
            // The cheap tests come first, so the registry is asked, and a machine locked, only for
            // a valid machine of server 0.
            const MachineSpecifier machine = MachineSpecifier::FromPacked(entry.machine);
            // The slot table holds server 0 only: a bare name of another
            // server's machine is skipped, as every dashboard skips it.
            if (machine.Server() != 0 || !machine.IsValid() || !IsMonitored(registry, machine)) {
                break;
            }
            list.machine_slots[SlotIndexOf(machine)] = MonitoringSlot{next_line++};
            ++list.machine_count;
            break;
        }
        }
    }
    return list;
}

MonitoringList ReadMonitoringList(const std::filesystem::path& file, MachineRegistry& registry)
{
    const std::optional<std::string> text = ReadServerFileText(file);
    if (!text) {
        return {};
    }
    return BuildMonitoringList(SplitTextLines(*text), registry);
}

}  // namespace ovra
