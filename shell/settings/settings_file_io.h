#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// The station's settings files are a few kilobytes; a reader takes at most
// this much of any file, so a stray huge or binary file cannot stall the
// start-up.
inline constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The text of `name` in `folder` (the exact name first, else any letter
// case) in text mode: a CR right before LF is dropped, and a 0x1A that is
// the last byte read ends the text. nullopt when the file cannot be opened
// (a folder of that name included).
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& folder, std::string_view name);

// The text mode of ReadSettingsFile applied to a file's bytes.
std::string SettingsTextFromFileBytes(std::string_view raw);

// Replaces `name` in `folder` with `content`, under that exact name, through
// a temporary file beside it that is renamed into place, so a failed write
// never leaves half a file. False, with nothing changed, when it cannot be
// written: the settings writers do not report that further.
bool WriteSettingsFile(const std::filesystem::path& folder, std::string_view name, std::string_view content);

}  // namespace ovra
