/*
 * Converts the machine list between UTF-16 names in memory and UTF-8 lines on disk, and gathers
 * machine names from the registry. Reading a file and parsing a string both end in ReadNames, so
 * the same line rules hold for each. Sorting and the duplicate check share one comparison, so
 * names that count as equal in one do so in the other.
 */
#include "remote/dialogs/remote_machine_list_file.h"

#include "foundation/app_path_configuration.h"
#include "foundation/replace_file.h"
#include "foundation/text_conversion.h"
#include "foundation/wide_char.h"
#include "machines/log/logger.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace ovra {
namespace {

// Compares lower-cased UTF-16 units, not numbers or language rules: "MC10" comes before "MC2"
// because '1' is less than '2'. When one name begins the other, the shorter comes first, so "ab"
// against "ABC" gives -1.
int CompareIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = ToLowerWide(a[i]);
        const int y = ToLowerWide(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::vector<std::u16string> ReadNames(std::istream& in, std::string_view file_name, ILogger* logger)
{
    std::vector<std::u16string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (names.size() == kMaxRemoteMachineListLines) {
            (logger != nullptr ? *logger : *GetLogger())
                .LogError(fmt::format("\"{}\" holds more than {} lines; the rest is not offered", file_name,
                                      kMaxRemoteMachineListLines));
            break;
        }
        // Every CR that ends a line goes, the last line's too: a name the
        // writer wrote with one would otherwise lose one CR at each save.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        names.push_back(FromUtf8(line));
    }
    return names;
}

}  // namespace

std::filesystem::path RemoteMchListPath(const AppPathConfiguration& folders)
{
    return folders.GetTmpFolder() / kRemoteMachineListFileName;
}

std::optional<std::vector<std::u16string>> ReadRemoteMachineList(const std::filesystem::path& file, ILogger* logger)
{
    std::error_code error;
    // Some systems let a directory be opened as a stream; its failing reads would then look like
    // an empty list instead of nullopt.
    if (std::filesystem::is_directory(file, error))
        return std::nullopt;
    // Binary, so that CRs reach ReadNames unchanged on every platform.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return ReadNames(in, file.string(), logger);
}

std::vector<std::u16string> ParseRemoteMachineList(std::string_view content, std::string_view file_name,
                                                   ILogger* logger)
{
    // The braces matter: with parentheses this line would declare a function.
    std::istringstream in{std::string(content)};
    return ReadNames(in, file_name, logger);
}

// The last name gets its LF too: "A" and "B" give "A\nB\n". A name must not contain an LF, or it
// would be read back as two.
std::string FormatRemoteMachineList(const std::vector<std::u16string>& names)
{
    std::string text;
    for (const std::u16string& name : names) {
        text += ToUtf8(name);
        text += '\n';
    }
    return text;
}

bool WriteRemoteMachineList(const std::filesystem::path& file, const std::vector<std::u16string>& names)
{
    std::error_code error;
    // The error is not looked at: if the folder could not be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(file.parent_path(), error);
    return ReplaceFileContents(file, FormatRemoteMachineList(names));
}

std::vector<std::u16string> ServerZeroMachineNames(MachineRegistry& registry)
{
    std::vector<std::u16string> names;
    for (MachineSpecifier machine(0, 0, 0); machine.IsValid(); machine.Next()) {
        MachineEntry& entry = registry.GetMachine(machine);
        std::string name;
        {
            // The lock covers only the copy of the name; conversion happens after it is released,
            // and one machine is locked at a time.
            LockedMachine locked(entry);
            name = locked.RawConfiguration().name;
        }
        names.push_back(FromUtf8(name));
    }
    return names;
}

std::vector<std::u16string> OfferedServerZeroMachineNames(MachineRegistry& registry)
{
    std::vector<std::u16string> names = ServerZeroMachineNames(registry);
    // These tests are case-sensitive and the prefix includes the space: "MCH 5" is dropped, while
    // "MCH5" and "open" stay.
    std::erase_if(names, [](const std::u16string& name) {
        return name.empty() || name == u"OPEN" || name.starts_with(u"MCH ");
    });
    return names;
}

void SortNamesIgnoringCase(std::vector<std::u16string>& names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const std::u16string& a, const std::u16string& b) { return CompareIgnoringCase(a, b) < 0; });
}

bool ContainsNameIgnoringCase(const std::vector<std::u16string>& names, const std::u16string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::u16string& item) { return CompareIgnoringCase(item, name) == 0; });
}

}  // namespace ovra
