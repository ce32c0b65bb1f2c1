// Reading a server's "CorlaConf.sys": machine sections of key lines.
#include "foundation/checked_parse.h"
#include "machines/legacy/legacy_dnc_keys.h"
#include "machines/log/logger.h"
#include "machines/config/machine_configuration.h"
#include "machines/config/server_file_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Walks the file's lines; line numbers count from 1.
class LineCursor {
public:
    // Keeps a reference only, so the vector must outlive the cursor.
    explicit LineCursor(const std::vector<std::string>& lines) : lines_(lines) {}

    // The next line, or null at the end of the file.
    const std::string* Next() { return next_ < lines_.size() ? &lines_[next_++] : nullptr; }

    // Number of the line Next gave last.
    std::size_t Number() const { return next_; }

    // Looks from the next unread line on without consuming anything; the line Next gave last is
    // not examined.
    bool AnyNonEmptyLeft() const
    {
        return std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(next_), lines_.end(),
                           [](const std::string& line) { return !line.empty(); });
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// The file format ends its reading quietly at a damaged section header. That
// stays, but a stop that leaves lines unread is logged, so a damaged file
// does not silently lose machines.
void ReportEarlyStop(ILogger& log, std::string_view source, std::size_t line_number, std::string_view reason)
{
    log.LogError(fmt::format("Reading \"{}\" stopped at line {}: {}; the lines after it were not read", source,
                             line_number, reason));
}

// "MCH 1" to "MCH 128": the name of a machine the file does not name.
std::string DefaultMachineName(const MachineSpecifier& machine)
{
    // Group and channel count from 0, eight channels to a group: group 1, channel 2 gives 1 * 8 +
    // 2 + 1, "MCH 11".
    return fmt::format("MCH {}", machine.Group() * 8u + machine.Channel() + 1u);
}

// The number at the start of a header part as strtol reads it, minus 1.
std::int64_t HeaderIndex(std::string_view text)
{
    // Widened before subtracting, so the smallest 32-bit value cannot overflow. A parsed 0 becomes
    // -1, which the caller's range check rejects.
    return std::int64_t{ParseInt32(text).value} - 1;
}

}  // namespace

MachineConfigurationSet MachineConfigurationSet::LegacyLoadDnc(const std::filesystem::path& path,
                                                               unsigned server_index, bool* ok)
{
    const std::shared_ptr<ILogger> logger = GetLogger();
    return LegacyLoadDnc(path, server_index, ok, *logger);
}

MachineConfigurationSet MachineConfigurationSet::LegacyLoadDnc(const std::filesystem::path& path,
                                                               unsigned server_index, bool* ok, ILogger& log)
{
    const std::optional<std::string> content = ReadServerFileBytes(path);
    // Tells only whether the file could be read: a reading that stops early at a damaged header
    // still reports true.
    if (ok)
        *ok = content.has_value();
    // An unreadable file goes on as empty content, so the caller still gets default-named machines
    // rather than an empty set.
    if (!content)
        return LegacyLoadDncContent({}, server_index, log, {});
    const std::filesystem::path file = ServerFilePath(path.parent_path(), path.filename().string());
    return LegacyLoadDncContent(*content, server_index, log, file.string());
}

MachineConfigurationSet MachineConfigurationSet::LegacyLoadDncContent(std::string_view content,
                                                                      unsigned server_index, ILogger& log,
                                                                      std::string_view source)
{
    MachineConfigurationSet set = ReadLegacyDncSections(content, server_index, log, source);
    const auto server = static_cast<std::uint16_t>(server_index);
    // Fills in the machines no section produced; entries that were read keep their name and
    // settings.
    for (MachineSpecifier machine(server, 0, 0); machine.IsValid(); machine.Next()) {
        if (!set.machines.contains(machine))
            set[machine].name = DefaultMachineName(machine);
    }
    return set;
}

// An empty line ends a section, and the line after it is the next header, "group,channel" counted
// from 1. Key lines before any header go to group 0, channel 0. Header "2,3" selects group 1,
// channel 2, whose Ctrl-Z flag is ctrl_z[10]. When a damaged header stops the reading, the
// machines read so far are returned.
MachineConfigurationSet ReadLegacyDncSections(std::string_view content, unsigned server_index, ILogger& log,
                                              std::string_view source)
{
    const auto server = static_cast<std::uint16_t>(server_index);
    MachineConfigurationSet set;

    // Ctrl-Z flags live for this reading only, per (group, channel).
    std::array<bool, MachineSpecifier::kMachinesPerServer> ctrl_z{};
    unsigned group = 0;
    unsigned channel = 0;
    // Captures by reference, so each call works on the group and channel selected at that moment.
    const auto apply = [&](std::string_view line, std::size_t number) {
        // Returns before the entry is made, so a section holding only such short lines creates no
        // machine here.
        if (line.size() < 3)
            return;
        const MachineSpecifier machine(server, group, channel);
        // Leaves an existing entry alone: a second section for the same machine adds to the first,
        // and the default name is set only once, before the line is applied.
        const auto [entry, made] = set.machines.try_emplace(machine);
        if (made)
            entry->second.name = DefaultMachineName(machine);
        const std::string where = fmt::format("{} line {}", source, number);
        ApplyLegacyDncLine(line, {entry->second.name, entry->second.dnc, ctrl_z[group * 8 + channel]},
                           {&log, where});
    };

    const std::vector<std::string> all_lines = SplitTextLines(ServerFileText(content));
    LineCursor lines(all_lines);
    while (const std::string* line = lines.Next()) {
        if (!line->empty()) {
            apply(*line, lines.Number());
            continue;
        }
        const std::string* header = lines.Next();
        if (!header)
            break;
        const std::size_t header_number = lines.Number();
        if (header->empty()) {
            // Blank lines at the end of the file also arrive here; they end the reading without a
            // log entry.
            if (lines.AnyNonEmptyLeft())
                ReportEarlyStop(log, source, header_number, "two empty lines in a row");
            break;
        }
        const std::size_t comma = header->find(',');
        if (comma == std::string::npos) {
            if (lines.AnyNonEmptyLeft())
                ReportEarlyStop(log, source, header_number, "a section header without a comma");
            break;
        }
        const std::int64_t new_group = HeaderIndex(*header);
        const std::int64_t new_channel = HeaderIndex(std::string_view(*header).substr(comma + 1));
        // Taken before the range check, so a header that is the file's last line ends the reading
        // unreported, whatever its numbers.
        const std::string* first = lines.Next();
        if (!first)
            break;
        if (new_group < 0 || new_group >= MachineSpecifier::kGroupCount || new_channel < 0 ||
            new_channel >= MachineSpecifier::kChannelCount) {
            // The line after the header is already consumed and AnyNonEmptyLeft no longer sees it,
            // so it is tested separately.
            if (!first->empty() || lines.AnyNonEmptyLeft())
                ReportEarlyStop(log, source, header_number, "group or channel of the section header out of range");
            break;
        }
        // Assigned only after the range check, which keeps the ctrl_z index within its array.
        group = static_cast<unsigned>(new_group);
        channel = static_cast<unsigned>(new_channel);
        // Applied without the empty-line test of the loop: a blank line directly after a header is
        // dropped as too short and does not end the section.
        apply(*first, lines.Number());
    }
    return set;
}

}  // namespace ovra
