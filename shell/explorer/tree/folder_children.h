#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ovra {

// One entry of a folder as the folder tree shows it. `name` is the native
// file name (bytes, not necessarily valid UTF-8).
struct FolderChild {
    std::string name;
    bool is_folder = false;     // a folder, following links
    bool has_children = false;  // folders only: FolderHasChildren
};

// Whether the folder has an entry the tree would show below it: a folder
// (following links) or, with `show_files`, any entry. Stops at the first such
// entry; a folder that cannot be read has none.
bool FolderHasChildren(const std::filesystem::path& folder, bool show_files);

// The entries the tree shows below a folder: the folders first, then (with
// `show_files`) every other entry, each group ordered by name without regard
// to ASCII case (equal names in other case by their bytes). Every folder
// carries its FolderHasChildren answer. A folder that cannot be read gives
// nothing; nothing here recurses, so link loops cost nothing.
std::vector<FolderChild> ReadFolderChildren(const std::filesystem::path& folder, bool show_files);

// Names in the tree's order: without regard to ASCII case, then by bytes.
bool FolderNameLess(const std::string& a, const std::string& b);

}  // namespace ovra
