#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ovra {

// The one way a name that came from outside (a server, a machine, a serial
// line, a file) becomes a local path. `relative` is split at '\' and '/';
// the join is refused when any component is empty, "." or "..", or holds NUL
// or another control byte (0x01-0x1F, 0x7F), and when the result, with links
// and ".." resolved (weakly_canonical), does not lie strictly inside `base`.
//
// Returns that resolved path, so what was checked is what gets opened. Never
// logs: callers report the refusal in their own words.
std::optional<std::filesystem::path> JoinInsideFolder(const std::filesystem::path& base, std::string_view relative);

// Whether `path` lies strictly inside `base` (never `base` itself), both taken
// with links and ".." resolved (weakly_canonical). False when either cannot be
// resolved or is empty. For paths already made, e.g. before deleting a tree.
bool IsPathInsideFolder(const std::filesystem::path& base, const std::filesystem::path& path);

}  // namespace ovra
