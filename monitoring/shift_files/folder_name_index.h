#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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

struct ContainedListing;

// The entries of sub-folders of one base folder as one pass over many names
// sees them: the dashboards' one-second load asks for every listed machine's
// shift files, and on a server share each file-system call is a round trip.
//
// Each sub-folder is looked at once per pass (one stat of it); its listing is
// kept across passes on the terms of FindFileNoCaseCached (one cache serves
// both), so a name that is not listed costs no call at all. Whether the sub-folder lies inside the
// base (links and ".." resolved) is settled when its listing is taken, and
// for each listed link where it leads; a plain entry of a folder inside the
// base is inside too. So the guarantee of JoinInsideFolder holds without
// resolving every name every second.
//
// One object per pass, used by one thread; the listings behind it are
// shared and thread-safe.
class FolderListingPass {
public:
    FolderListingPass();
    ~FolderListingPass();
    FolderListingPass(const FolderListingPass&) = delete;
    FolderListingPass& operator=(const FolderListingPass&) = delete;

    // The entry `name` of `base`/`folder_name` (one component), the exact
    // name first, else the byte-wise first equal with ASCII letters folded:
    // the path to open, resolved where the entry is a link. Nullopt when
    // there is none, the folder cannot be read, or the sub-folder or a link
    // entry leads out of `base`.
    std::optional<std::filesystem::path> FindInside(const std::filesystem::path& base, std::string_view folder_name,
                                                    std::string_view name);

private:
    // Per folder as first seen in this pass; null: missing or unreadable.
    std::unordered_map<std::string, std::shared_ptr<const ContainedListing>> seen_;
};

}  // namespace ovra
