#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ovra {

// FindFileNoCase for folders that are asked every second: the entry `name` in
// `folder`, the exact name first, else the byte-wise first entry whose name
// equals it with ASCII letters folded; nullopt when there is none or the
// folder cannot be read.
//
// A month folder of shift files holds thousands of entries, and the dashboards
// ask for missing head and pallet files of every listed machine each second,
// so a listing is kept per folder and used again while the folder's device,
// inode and modification time are unchanged (creating, removing or renaming an
// entry changes the time; appending to a file does not). A listing taken
// within two seconds of that time is used once only: a file system with coarse
// times may add an entry without changing it. Thread-safe.
std::optional<std::filesystem::path> FindFileNoCaseCached(const std::filesystem::path& folder, std::string_view name);

}  // namespace ovra
