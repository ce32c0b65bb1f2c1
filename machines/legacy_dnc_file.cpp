// Reading a server's "CorlaConf.sys": machine sections of key lines.
#include "foundation/checked_parse.h"
#include "foundation/find_file_no_case.h"
#include "machines/legacy_dnc_keys.h"
#include "machines/logger.h"
#include "machines/machine_configuration.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <string>
#include <system_error>

namespace ovra {
namespace {

// The file's lines as a Windows program read them in text mode: a CR right
// before LF belongs to the line end, and a 0x1A that is the file's very last
// byte marks its end. A CR ending the last line counts as its line end too,
// so files with CR LF and LF endings read alike to the end.
class TextModeLines {
public:
    explicit TextModeLines(std::istream& in) : in_(in) {}

    bool Next(std::string& line)
    {
        if (!std::getline(in_, line))
            return false;
        ++number_;
        if (in_.eof()) {
            if (!line.empty() && line.back() == '\x1A')
                line.pop_back();
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return !line.empty();
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    // Whether any non-empty line is left; reads to the end.
    bool AnyNonEmptyLeft()
    {
        std::string line;
        while (Next(line)) {
            if (!line.empty())
                return true;
        }
        return false;
    }

    // 1-based number of the line Next gave last.
    std::size_t Number() const { return number_; }

private:
    std::istream& in_;
    std::size_t number_ = 0;
};

// The file format ends its reading quietly at a damaged section header. That
// stays, but a stop that leaves lines unread is logged, so a damaged file
// does not silently lose machines.
void ReportEarlyStop(ILogger& log, const std::filesystem::path& file, std::size_t line_number,
                     std::string_view reason)
{
    log.LogError(fmt::format("Reading \"{}\" stopped at line {}: {}; the lines after it were not read", file.string(),
                             line_number, reason));
}

// The number at the start of a header part as strtol reads it, minus 1.
std::int64_t HeaderIndex(std::string_view text)
{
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
    const auto server = static_cast<std::uint16_t>(server_index);
    MachineConfigurationSet set;
    for (unsigned group = 0; group < MachineSpecifier::kGroupCount; ++group) {
        for (unsigned channel = 0; channel < MachineSpecifier::kChannelCount; ++channel)
            set[MachineSpecifier(server, group, channel)].name = fmt::format("MCH {}", group * 8 + channel + 1);
    }

    const std::filesystem::path file = ResolveFileNoCase(path.parent_path(), path.filename().string());
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(file, ec))
        in.open(file, std::ios::binary);
    if (ok)
        *ok = in.is_open();
    if (!in.is_open())
        return set;

    // Ctrl-Z flags live for this reading only, per (group, channel).
    std::array<bool, MachineSpecifier::kMachinesPerServer> ctrl_z{};
    unsigned group = 0;
    unsigned channel = 0;
    const std::string file_text = file.string();
    const auto apply = [&](std::string_view line, std::size_t number) {
        if (line.size() < 3)
            return;
        MachineConfiguration& machine = set[MachineSpecifier(server, group, channel)];
        const std::string where = fmt::format("{} line {}", file_text, number);
        ApplyLegacyDncLine(line, {machine.name, machine.dnc, ctrl_z[group * 8 + channel]}, {&log, where});
    };

    TextModeLines lines(in);
    std::string line;
    std::string header;
    while (lines.Next(line)) {
        if (!line.empty()) {
            apply(line, lines.Number());
            continue;
        }
        if (!lines.Next(header))
            break;
        const std::size_t header_number = lines.Number();
        if (header.empty()) {
            if (lines.AnyNonEmptyLeft())
                ReportEarlyStop(log, file, header_number, "two empty lines in a row");
            break;
        }
        const std::size_t comma = header.find(',');
        if (comma == std::string::npos) {
            if (lines.AnyNonEmptyLeft())
                ReportEarlyStop(log, file, header_number, "a section header without a comma");
            break;
        }
        const std::int64_t new_group = HeaderIndex(header);
        const std::int64_t new_channel = HeaderIndex(std::string_view(header).substr(comma + 1));
        if (!lines.Next(line))
            break;
        if (new_group < 0 || new_group >= MachineSpecifier::kGroupCount || new_channel < 0 ||
            new_channel >= MachineSpecifier::kChannelCount) {
            if (!line.empty() || lines.AnyNonEmptyLeft())
                ReportEarlyStop(log, file, header_number, "group or channel of the section header out of range");
            break;
        }
        group = static_cast<unsigned>(new_group);
        channel = static_cast<unsigned>(new_channel);
        apply(line, lines.Number());
    }
    return set;
}

}  // namespace ovra
