#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ovra {

// The byte offset of the first byte of line `lineIndex` (0-based) of a
// program file, with the lines split as the editor splits them: LF, CR and
// CR LF each end a line (so LF CR is two ends, with an empty line between, as
// the editor shows it). 0 when the file ends before that line starts, so the
// whole program is sent; nothing when the file cannot be read.
std::optional<std::int64_t> FindLineStartOffset(const std::filesystem::path& file, std::uint64_t lineIndex);

}  // namespace ovra
