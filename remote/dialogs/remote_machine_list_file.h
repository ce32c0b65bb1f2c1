#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class AppPathConfiguration;
class ILogger;
class MachineRegistry;

// "RemoteMchList.sys": the machines the remote send/receive dialog offers,
// one name a line in UTF-8, each line ended by LF, in the user's order.
inline constexpr const char* kRemoteMachineListFileName = "RemoteMchList.sys";

// A machine list is a few dozen names; a reader takes at most this many
// lines, so a stray huge file cannot stall the dialog.
inline constexpr std::size_t kMaxRemoteMachineListLines = 10000;

// "_TMP" / "RemoteMchList.sys" under the program's base folder.
std::filesystem::path RemoteMchListPath(const AppPathConfiguration& folders);

// Every line of the file as UTF-16 (FromUtf8), empty lines included; the CRs
// that end a line are dropped, and a last line without LF counts. nullopt when the
// file cannot be opened. Past kMaxRemoteMachineListLines the rest is left
// out with one error-log line (`logger` null: the station's).
std::optional<std::vector<std::u16string>> ReadRemoteMachineList(const std::filesystem::path& file,
                                                                 ILogger* logger = nullptr);
// The same from the file's content; `file_name` names it in the log line.
std::vector<std::u16string> ParseRemoteMachineList(std::string_view content, std::string_view file_name,
                                                   ILogger* logger = nullptr);

// The content WriteRemoteMachineList writes.
std::string FormatRemoteMachineList(const std::vector<std::u16string>& names);

// Replaces the file: each name in UTF-8 followed by LF, through a temporary
// file renamed into place. False, with the old file kept, when it cannot be
// written.
bool WriteRemoteMachineList(const std::filesystem::path& file, const std::vector<std::u16string>& names);

// The names of the 128 machines of server 0 (group 0-15, channel 0-7 within
// each), whatever they are; entries are made as needed.
std::vector<std::u16string> ServerZeroMachineNames(MachineRegistry& registry);

// The same without empty names, "OPEN", and names that begin with "MCH "
// (the default names): the machines the send/receive dialog offers when the
// file cannot be opened.
std::vector<std::u16string> OfferedServerZeroMachineNames(MachineRegistry& registry);

// Sorted ascending by a comparison that ignores letter case, character by
// character (stable).
void SortNamesIgnoringCase(std::vector<std::u16string>& names);
// True when `names` holds `name` in any letter case.
bool ContainsNameIgnoringCase(const std::vector<std::u16string>& names, const std::u16string& name);

}  // namespace ovra
