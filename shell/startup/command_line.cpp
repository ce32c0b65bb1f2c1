/*
 * Turns the arguments of a start into lines of text and writes such lines to files. StartArguments
 * filters and completes a list, FirstFileArgument picks one entry from a list, and both tell
 * options from files through IsFileArgument. The two public writers end in WriteLines and differ
 * only in the open mode: append for a whole list, truncate for a single name.
 */
#include "shell/startup/command_line.h"

#include <algorithm>
#include <fstream>

namespace ovra {

namespace {

bool WriteLines(const std::filesystem::path& file, std::span<const std::string> lines, std::ios::openmode mode)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    // Opening alone creates a missing file, so an empty list still leaves a file behind.
    std::ofstream out(file, std::ios::binary | mode);
    if (!out)
        return false;
    // One write, so that two starts appending at once do not interleave lines.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so an error such as a full disk may first show here;
    // the result is read afterwards.
    out.close();
    return !out.fail();
}

}  // namespace

bool IsFileArgument(const std::string& argument)
{
    return !argument.empty() && argument.front() != '-';
}

std::vector<std::string> StartArguments(std::span<const std::string> arguments,
                                        const std::filesystem::path& working_folder)
{
    std::vector<std::string> kept;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument.find_first_of("\r\n") != std::string::npos)
            continue;
        if (!IsFileArgument(argument)) {
            kept.push_back(argument);
            continue;
        }
        const std::filesystem::path path(argument);
        // With the working folder "/work", "a.txt" becomes "/work/a.txt" and "../a.txt" becomes
        // "/work/../a.txt", as nothing is normalised.
        kept.push_back(path.is_absolute() || working_folder.empty() ? argument : (working_folder / path).native());
    }
    return kept;
}

std::optional<std::string> FirstFileArgument(std::span<const std::string> arguments)
{
    const auto found = std::find_if(arguments.begin(), arguments.end(), IsFileArgument);
    if (found == arguments.end())
        return std::nullopt;
    return *found;
}

bool AppendCommandFile(const std::filesystem::path& file, std::span<const std::string> arguments)
{
    return WriteLines(file, arguments, std::ios::app);
}

bool WriteDropInFile(const std::filesystem::path& file, const std::string& name)
{
    return WriteLines(file, std::span<const std::string>(&name, 1), std::ios::trunc);
}

}  // namespace ovra
