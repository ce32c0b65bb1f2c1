#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The configuration files in a server's install folder were written on
// Windows and read there in text mode. These read them the same way here.

// The file `name` in `folder` as FindFileNoCase finds it (the exact name
// first), else folder / name.
std::filesystem::path ServerFilePath(const std::filesystem::path& folder, std::string_view name);

// The bytes of the file at `path` as they lie on disk (resolved in any letter
// case when the exact name is missing); nullopt when the file cannot be
// opened or read.
std::optional<std::string> ReadServerFileBytes(const std::filesystem::path& path);

// A server file's bytes in text mode: a CR right before LF is dropped, and a
// 0x1A that is the very last byte ends the text (one anywhere else is kept).
std::string ServerFileText(std::string_view bytes);

// The whole text of the file at `path`: ServerFileText of its bytes.
std::optional<std::string> ReadServerFileText(const std::filesystem::path& path);

// The lines of a text-mode text, without their LF. A text that ends with LF
// gives no extra empty line; an empty text gives no line.
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace ovra
