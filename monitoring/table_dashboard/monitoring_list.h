#pragma once

#include "machines/registry/machine_specifier.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class MachineRegistry;

// One line of "MonList.sys" as the dashboards read it.
struct MonitoringListEntry {
    enum class Kind : std::uint8_t { kMachine = 0, kMainTitle = 1, kSubtitle = 2 };

    Kind kind = Kind::kMachine;
    std::uint32_t machine = MachineSpecifier().Packed();  // packed; machines only
    std::string title;                                     // UTF-8; titles only
};

// Reads one line of the list (no line end):
// - "_MT_" + text: a main title, "_ST_" + text: a subtitle (byte for byte);
// - "name,group,channel": a machine of server 0; the name is not used, group
//   and channel are decimal numbers after leading blanks (no digits read as
//   0), 255 outside 0-15 and 0-7; without a second comma the channel is -1,
//   so the machine is invalid;
// - a bare name: the machine of exactly that name (case-sensitive), or the
//   invalid specifier. The registry's look-up may name another server's
//   machine; the dashboards skip those.
MonitoringListEntry SplitMonitoringListLine(std::string_view line, MachineRegistry& registry);

// A title row of a table dashboard; top and height are pixels before
// scrolling, set by the layout.
struct MonitoringTitle {
    std::u16string text;
    std::int64_t line = 0;  // accepted-line number in the list
    int top = 0;
    int height = 0;
};

// A machine row of a table dashboard.
struct MonitoringSlot {
    std::int64_t line = 0;
    int top = 0;
    int height = 0;
};

// What a table dashboard shows of "MonList.sys": its titles and the monitored
// machines of server 0, numbered by accepted line in file order.
struct MonitoringList {
    static constexpr std::size_t kSlotCount = MachineSpecifier::kMachinesPerServer;

    std::vector<MonitoringTitle> main_titles;
    std::vector<MonitoringTitle> subtitles;
    // Index group x 8 + channel. A machine listed twice keeps its later line;
    // the earlier line number is then left without an entry.
    std::array<std::optional<MonitoringSlot>, kSlotCount> machine_slots;
    int machine_count = 0;  // accepted machine lines, a repeated machine counted each time

    bool HasSlot(const MachineSpecifier& machine) const;
};

static_assert(MonitoringList::kSlotCount == 128);

// The slot index of a valid machine: group x 8 + channel.
constexpr std::size_t SlotIndexOf(const MachineSpecifier& machine)
{
    return std::size_t{machine.Group()} * MachineSpecifier::kChannelCount + machine.Channel();
}
constexpr MachineSpecifier SlotMachine(std::size_t index)
{
    return MachineSpecifier(0, static_cast<unsigned>(index / MachineSpecifier::kChannelCount),
                            static_cast<unsigned>(index % MachineSpecifier::kChannelCount));
}

// Builds the list from its lines: titles always take a line number; a machine
// only when it is valid, of server 0 and monitored (either monitoring source
// set, read under the machine's lock). Other lines take none.
MonitoringList BuildMonitoringList(const std::vector<std::string>& lines, MachineRegistry& registry);

// Reads "MonList.sys" (text mode: one CR before LF dropped; the exact name
// first, then any letter case). A missing file gives the empty list.
MonitoringList ReadMonitoringList(const std::filesystem::path& file, MachineRegistry& registry);

}  // namespace ovra
