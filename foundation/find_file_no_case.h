#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ovra {

// Settings and server files were written on Windows, where names ignore case;
// here an existing "OVRACONF.SYS" must still be found as "OvraConf.sys".
//
// The entry `name` in `folder`: the exact name when such an entry exists (of
// any kind, a dangling link included), else an entry whose name equals it with
// ASCII letters folded. When several names differ only in case, the one that
// sorts first byte-wise wins, so the answer does not depend on directory order.
// nullopt when there is none or the folder cannot be read.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name);

// FindFileNoCase, or folder / name when nothing matches: the path a reader
// opens (and fails on) and a writer creates.
std::filesystem::path ResolveFileNoCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace ovra
