#include "monitoring/shift_files/folder_name_index.h"

#include "foundation/no_case.h"
#include "foundation/path_containment.h"

#include <algorithm>
#include <memory>
#include <ctime>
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

struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool reusable = false;
    // (folded name, name) in byte order, so the first of equal folded names
    // is the byte-wise first name.
    std::vector<std::pair<std::string, std::string>> names;
};

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A folder whose last change lies within this of the listing may still be
// changing inside one tick of a coarse file-system clock.
constexpr std::time_t kRacySeconds = 2;

void Scan(const std::filesystem::path& folder, const struct stat& info, Listing& listing)
{
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    listing.names.clear();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().native();
        listing.names.emplace_back(Folded(name), std::move(name));
    }
    std::sort(listing.names.begin(), listing.names.end());
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    listing.reusable = !ec && started.tv_sec - info.st_mtim.tv_sec > kRacySeconds;
}

class FolderNameIndex {
public:
    std::optional<std::string> Find(const std::filesystem::path& folder, const struct stat& info,
                                    std::string_view name)
    {
        const std::lock_guard lock(mutex_);
        // Folders come and go with the months; a full table starts afresh.
        constexpr std::size_t kMaxFolders = 256;
        if (listings_.size() >= kMaxFolders && listings_.find(folder.native()) == listings_.end())
            listings_.clear();
        Listing& listing = listings_[folder.native()];
        if (!listing.reusable || listing.device != info.st_dev || listing.inode != info.st_ino ||
            !SameTime(listing.modified, info.st_mtim))
            Scan(folder, info, listing);
        const std::string folded = Folded(name);
        const auto it = std::lower_bound(listing.names.begin(), listing.names.end(), folded,
                                         [](const auto& entry, const std::string& key) { return entry.first < key; });
        if (it == listing.names.end() || it->first != folded)
            return std::nullopt;
        return it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
};

FolderNameIndex& Index()
{
    static FolderNameIndex index;
    return index;
}

}  // namespace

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
    std::vector<Entry> entries;  // by (folded, name)
};

namespace {

std::shared_ptr<const ContainedListing> ScanContained(const std::filesystem::path& base, std::string_view folder_name,
                                                      const struct stat& info)
{
    namespace fs = std::filesystem;
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    auto listing = std::make_shared<ContainedListing>();
    listing->device = info.st_dev;
    listing->inode = info.st_ino;
    listing->modified = info.st_mtim;
    const std::optional<fs::path> folder = JoinInsideFolder(base, folder_name);
    listing->inside = folder.has_value();
    std::error_code ec;
    if (folder) {
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().native();
            std::error_code link_ec;
            fs::path path;
            // A link is resolved once per listing, not once per look-up.
            if (it->is_symlink(link_ec)) {
                if (auto target = JoinInsideFolder(base, std::string(folder_name) + '/' + name))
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

class ContainedListings {
public:
    std::shared_ptr<const ContainedListing> Get(const std::string& key, const std::filesystem::path& base,
                                                std::string_view folder_name, const struct stat& info)
    {
        const std::lock_guard lock(mutex_);
        constexpr std::size_t kMaxFolders = 256;
        if (listings_.size() >= kMaxFolders && listings_.find(key) == listings_.end())
            listings_.clear();
        std::shared_ptr<const ContainedListing>& listing = listings_[key];
        if (!listing || !listing->reusable || listing->device != info.st_dev || listing->inode != info.st_ino ||
            !SameTime(listing->modified, info.st_mtim))
            listing = ScanContained(base, folder_name, info);
        return listing;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ContainedListing>> listings_;
};

ContainedListings& Contained()
{
    static ContainedListings listings;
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
        if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            listing = Contained().Get(key, base, folder_name, info);
        seen = seen_.emplace(std::move(key), std::move(listing)).first;
    }
    const ContainedListing* listing = seen->second.get();
    if (listing == nullptr || !listing->inside)
        return std::nullopt;

    const std::string folded = Folded(name);
    auto it = std::lower_bound(listing->entries.begin(), listing->entries.end(), folded,
                               [](const auto& entry, const std::string& key) { return entry.folded < key; });
    if (it == listing->entries.end() || it->folded != folded)
        return std::nullopt;
    for (auto exact = it; exact != listing->entries.end() && exact->folded == folded; ++exact) {
        if (exact->name == name) {
            it = exact;
            break;
        }
    }
    if (it->path.empty())
        return std::nullopt;
    return it->path;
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
    if (auto found = Index().Find(listed, info, name))
        return folder / fs::path(*found);
    return std::nullopt;
}

}  // namespace ovra
