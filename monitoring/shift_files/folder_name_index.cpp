#include "monitoring/shift_files/folder_name_index.h"

#include "foundation/no_case.h"
#include "foundation/path_containment.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace ovra {
namespace {

std::string Folded(std::string_view name)
{
    std::string folded(name.size(), '\0');
    std::transform(name.begin(), name.end(), folded.begin(), [](char c) { return static_cast<char>(FoldAsciiCase(c)); });
    return folded;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A folder whose last change lies within this of the listing may still be
// changing inside one tick of a coarse file-system clock.
constexpr std::time_t kRacySeconds = 2;

// Where a listed link leads inside the base; none: out of it.
using LinkTarget = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

}  // namespace

// One folder's entries as last listed, with what tells whether they still
// hold: the folder's device, inode and modification time.
struct ContainedListing {
    struct Entry {
        std::string folded;
        std::string name;
        // Where to open it; empty: a link that leads out of the base.
        std::filesystem::path path;
    };

    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool reusable = false;
    bool inside = false;         // the folder itself lies inside the base
    std::vector<Entry> entries;  // by (folded, name): the first of equal folded names is the byte-wise first

    bool Holds(const struct stat& info) const
    {
        return reusable && device == info.st_dev && inode == info.st_ino && SameTime(modified, info.st_mtim);
    }

    // The entry `name`: the exact name first, else the byte-wise first equal
    // with ASCII letters folded; null when there is none.
    const Entry* Find(std::string_view name) const
    {
        const std::string folded = Folded(name);
        auto it = std::lower_bound(entries.begin(), entries.end(), folded,
                                   [](const Entry& entry, const std::string& key) { return entry.folded < key; });
        if (it == entries.end() || it->folded != folded)
            return nullptr;
        for (auto exact = it; exact != entries.end() && exact->folded == folded; ++exact) {
            if (exact->name == name)
                return &*exact;
        }
        return &*it;
    }
};

namespace {

// Lists `folder` (none: a folder outside the base, listed as empty). Each
// entry opens as `folder`/name; with `link_target`, a link entry opens where
// it leads instead, resolved once per listing rather than once per look-up.
std::shared_ptr<const ContainedListing> Scan(const std::optional<std::filesystem::path>& folder,
                                             const struct stat& info, const LinkTarget& link_target)
{
    namespace fs = std::filesystem;
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    auto listing = std::make_shared<ContainedListing>();
    listing->device = info.st_dev;
    listing->inode = info.st_ino;
    listing->modified = info.st_mtim;
    listing->inside = folder.has_value();
    std::error_code ec;
    if (folder) {
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().native();
            std::error_code link_ec;
            fs::path path;
            if (link_target && it->is_symlink(link_ec)) {
                if (auto target = link_target(name))
                    path = std::move(*target);
            } else {
                path = *folder / name;
            }
            listing->entries.push_back({Folded(name), std::move(name), std::move(path)});
        }
        std::sort(listing->entries.begin(), listing->entries.end(),
                  [](const auto& a, const auto& b) { return std::tie(a.folded, a.name) < std::tie(b.folded, b.name); });
    }
    listing->reusable = !ec && started.tv_sec - info.st_mtim.tv_sec > kRacySeconds;
    return listing;
}

// The listings of every folder asked for, by key: a single look-up's folder
// or a pass's base and sub-folder. Thread-safe.
class FolderListings {
public:
    // The listing kept under `key` while it still holds for the folder's
    // `info`; else `scan`'s, which replaces it.
    template <class ScanFolder>
    std::shared_ptr<const ContainedListing> Get(const std::string& key, const struct stat& info, ScanFolder&& scan)
    {
        const std::lock_guard lock(mutex_);
        // Folders come and go with the months; a full table starts afresh.
        constexpr std::size_t kMaxFolders = 256;
        if (listings_.size() >= kMaxFolders && listings_.find(key) == listings_.end())
            listings_.clear();
        std::shared_ptr<const ContainedListing>& listing = listings_[key];
        if (!listing || !listing->Holds(info))
            listing = scan();
        return listing;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ContainedListing>> listings_;
};

FolderListings& Listings()
{
    static FolderListings listings;
    return listings;
}

}  // namespace

FolderListingPass::FolderListingPass() = default;
FolderListingPass::~FolderListingPass() = default;

std::optional<std::filesystem::path> FolderListingPass::FindInside(const std::filesystem::path& base,
                                                                   std::string_view folder_name, std::string_view name)
{
    if (base.empty() || folder_name.empty() || name.empty())
        return std::nullopt;
    std::string key = base.native();
    key += '\0';
    key += folder_name;
    auto seen = seen_.find(key);
    if (seen == seen_.end()) {
        std::shared_ptr<const ContainedListing> listing;
        struct stat info {};
        const std::filesystem::path folder = base / std::filesystem::path(folder_name);
        if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // Whether the sub-folder and each listed link stay inside is
            // settled when the listing is taken, not at every look-up.
            const LinkTarget inside = [&](const std::string& name) {
                return JoinInsideFolder(base, std::string(folder_name) + '/' + name);
            };
            listing = Listings().Get(key, info, [&] { return Scan(JoinInsideFolder(base, folder_name), info, inside); });
        }
        seen = seen_.emplace(std::move(key), std::move(listing)).first;
    }
    const ContainedListing* listing = seen->second.get();
    if (listing == nullptr || !listing->inside)
        return std::nullopt;
    const ContainedListing::Entry* entry = listing->Find(name);
    if (entry == nullptr || entry->path.empty())
        return std::nullopt;
    return entry->path;
}

std::optional<std::filesystem::path> FindFileNoCaseCached(const std::filesystem::path& folder, std::string_view name)
{
    namespace fs = std::filesystem;
    if (name.empty())
        return std::nullopt;
    std::error_code ec;
    fs::path exact = folder / fs::path(name);
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    struct stat info {};
    const fs::path& listed = folder.empty() ? fs::path(".") : folder;
    if (::stat(listed.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    // Keyed apart from every pass's listings: a key of those holds a NUL.
    const std::shared_ptr<const ContainedListing> listing =
        Listings().Get(listed.native(), info, [&] { return Scan(listed, info, nullptr); });
    if (const ContainedListing::Entry* entry = listing->Find(name))
        return folder / fs::path(entry->name);
    return std::nullopt;
}

}  // namespace ovra
