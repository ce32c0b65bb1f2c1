/*
 * Builds the path of a machine's MonitorData file and reads such a file name back into a machine
 * and index. Building asks the folder once for the spelling an existing file really has. Reading
 * works on the text alone, leaves the path empty and answers a bad name with the default
 * reference.
 */
#include "monitoring/shift_files/monitor_data_file.h"

#include "foundation/checked_parse.h"
#include "monitoring/shift_files/folder_name_index.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace ovra {
namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

MonitorDataFileRef::MonitorDataFileRef(MachineSpecifier machine_, const std::filesystem::path& folder)
    : machine(machine_)
{
    // Done in the body because the name is built from machine and index, which must be set by
    // then.
    path = MonitorDataFileName(*this, folder);
}

MonitorDataFileRef SplitMonitorDataFileName(const std::filesystem::path& path)
{
    constexpr std::string_view kPrefix = "MonitorData";
    // The servers' form ('\') and the local one ('/') alike.
    const std::string_view text = path.native();
    const std::size_t separator = text.find_last_of("/\\");
    const std::string_view file_name = separator == std::string_view::npos ? text : text.substr(separator + 1);
    const std::string_view stem = file_name.substr(0, file_name.rfind('.'));
    // At least thirteen characters, so that stem[11] and stem[12] below are in range.
    if (!stem.starts_with(kPrefix) || stem.size() < kPrefix.size() + 2)
        return {};
    const int group = HexDigitValue(stem[11]);
    const char channel = stem[12];
    if (group < 0 || !IsAsciiDigit(channel))
        return {};

    MonitorDataFileRef reference;
    // A thirteen-character stem has no suffix and keeps index 0; MonitorDataa31 has the suffix 1
    // and gives index 1.
    if (stem.size() >= 14) {
        const auto index = ParseInt32(stem.substr(13), NumberLead::blanks_and_sign);
        if (!index.Ok())
            return {};
        reference.index = index.value;
    }
    reference.machine = MachineSpecifier(0, static_cast<unsigned>(group), static_cast<unsigned>(channel - '0'));
    return reference;
}

std::filesystem::path MonitorDataFileName(const MonitorDataFileRef& reference, const std::filesystem::path& folder)
{
    std::string name = fmt::format("MonitorData{:x}{}", reference.machine.Group(), reference.machine.Channel());
    if (reference.index > 0)
        name += std::to_string(reference.index - 1);
    name += ".SYS";
    if (auto found = FindFileNoCaseCached(folder, name))
        return std::move(*found);
    // No entry matched: the built name is still returned, so a result does not prove that the file
    // exists.
    return folder / name;
}

}  // namespace ovra
