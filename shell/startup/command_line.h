#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ovra {

// The arguments of one start (those after the program name), as they go to
// "COMMAND.TXT" and "DROPIN.TXT": one name a line, so that the running
// program can read them back.
//
// File arguments (every one that does not start with '-') are made absolute
// against `working_folder`, the starting process's own working folder: the
// first instance moves into the editor's default folder during start-up,
// before it reads the names, so a relative name would open another file
// there. Options stay as they are. An argument holding a line break is left
// out, as it would read back as two names; so is an empty one.
std::vector<std::string> StartArguments(std::span<const std::string> arguments,
                                        const std::filesystem::path& working_folder);

bool IsFileArgument(const std::string& argument);

// The file a start names (the first file argument), or nullopt.
std::optional<std::string> FirstFileArgument(std::span<const std::string> arguments);

// Appends each argument and "\n" to the file, creating it when missing (also
// with no arguments). False when it cannot be written; the start goes on
// without it.
bool AppendCommandFile(const std::filesystem::path& file, std::span<const std::string> arguments);

// Replaces the file with `name` and "\n". False when it cannot be written.
bool WriteDropInFile(const std::filesystem::path& file, const std::string& name);

}  // namespace ovra
