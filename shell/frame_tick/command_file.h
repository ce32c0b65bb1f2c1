#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// Takes over "COMMAND.TXT", where every start of the program appends its
// command-line arguments (UTF-8, one a line). With `read`, returns its lines
// in order: each up to its line feed, a carriage return before the feed
// dropped, empty lines left out. The file is deleted in either case; a
// missing file gives nothing, and a failed delete is ignored.
std::vector<std::string> TakeCommandFile(const std::filesystem::path& path, bool read);

// The lines of the file's content, as TakeCommandFile returns them.
std::vector<std::string> CommandFileLines(std::string_view content);

}  // namespace ovra
