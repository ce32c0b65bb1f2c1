#include "monitoring/shift_files/folder_name_index.h"

#include "foundation/no_case.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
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
