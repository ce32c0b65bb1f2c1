/*
 * Splits command text into its non-empty lines and deletes the file it came from; both public
 * functions go through ReadLines, so a file and a string in memory are split alike.
 */
#include "shell/frame_tick/command_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace ovra {

namespace {

std::vector<std::string> ReadLines(std::istream& in)
{
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            names.push_back(std::move(line));
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> TakeCommandFile(const std::filesystem::path& path, bool read)
{
    std::vector<std::string> names;
    if (read) {
        // Binary mode leaves the line endings to ReadLines, and the inner scope closes the stream
        // before the delete, which Windows may refuse for an open file.
        std::ifstream in(path, std::ios::binary);
        names = ReadLines(in);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return names;
}

std::vector<std::string> CommandFileLines(std::string_view content)
{
    std::istringstream in{std::string(content)};
    return ReadLines(in);
}

}  // namespace ovra
