#pragma once

#include "machines/config/remote_request_settings.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

struct DncConfiguration;

// The most characters a program name may get from the "RG:" length rule: a
// file name holds no more.
inline constexpr std::size_t kMaxProgramNameLength = 255;

// The program-number length of "RG:"; nullopt when it sets none (negative).
// A length beyond kMaxProgramNameLength is taken as that, so a damaged
// setting cannot pad names to gigabytes.
std::optional<std::size_t> ProgramNumberLength(const DncConfiguration& dnc);

// Windows-style wildcard match of a whole file name: "*" any run, "?" exactly
// one character (one UTF-8 sequence); ASCII letters compared without regard to
// case, other bytes as they are.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Whether the path text ends in a ".ORG" backup name: any character, "ORG",
// then any number of digits (".ORG", "xORG12").
bool IsBackupFile(const std::filesystem::path& path);

// Whether the path text ends with the hold text, ASCII letters without regard
// to case. An empty hold text matches every path, so callers check it first.
bool EndsWithHoldText(std::string_view hold_text, const std::filesystem::path& path);

// A backup, or (with a hold text) a hold file: never a program to send or store.
bool IsHoldOrBackupFile(std::string_view hold_text, const std::filesystem::path& path);

// For each non-empty item of the comma-separated `find_list`, in order, every
// occurrence in `name` becomes the item at the same place in `replace_list`,
// or goes when that list is shorter. One pass per item: a replacement that
// holds its own find text is not searched again.
std::string ReplaceNameTexts(std::string name, std::string_view find_list, std::string_view replace_list);

// Siemens-style names to file names ("_N_" removed, "_MPF", "_SPF", "_TCM"
// to ".MPF", ".SPF", ".TCM"), then the settings' find and replace lists.
std::string MapReceivedName(const RemoteRequestSettings& settings, std::string name);

// The entries of the pattern's folder whose names match its last element
// (MatchesWildcard), as that folder joined with each found name, leaving out
// hold and backup files and entries that lead out of the folder. NTFS order
// (names compared without regard to case), so the first match does not depend
// on the file system. A folder that cannot be read gives no match;
// `listed`, when given, tells whether the folder could be read.
std::vector<std::filesystem::path> FindMatchingFiles(const std::filesystem::path& pattern, std::string_view hold_text,
                                                     bool* listed = nullptr);

// Counting and cutting names by UTF-8 sequences, so a cut never splits one.
std::size_t Utf8CharacterCount(std::string_view text);
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters);

}  // namespace ovra
