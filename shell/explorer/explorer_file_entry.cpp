#include "shell/explorer/explorer_file_entry.h"

#include "foundation/no_case.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace ovra {

std::vector<ExplorerFileEntry> ListFolderFiles(const std::filesystem::path& folder)
{
    std::vector<ExplorerFileEntry> entries;
    if (folder.empty())
        return entries;
    // readdir plus one fstatat per name: std::filesystem's entry would stat
    // twice (size, then time) and build a full path for each file.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    const int dir_fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..")
            continue;
        if (item->d_type != DT_REG && item->d_type != DT_LNK && item->d_type != DT_UNKNOWN)
            continue;  // a folder, FIFO, socket or device as the folder tells it
        struct stat info {};
        if (::fstatat(dir_fd, item->d_name, &info, 0) != 0) {
            // A dangling link or a file deleted meanwhile: only a plain file
            // is still listed, with unknown time and size.
            if (item->d_type == DT_REG)
                entries.push_back({std::string(name), 0, kUnknownFileSize});
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;  // stat follows links: a link to a folder is no file
        ExplorerFileEntry file;
        file.name = std::string(name);
        file.last_write = static_cast<Ticks>(info.st_mtim.tv_sec) * kTicksPerSecond + info.st_mtim.tv_nsec / 100;
        file.size = static_cast<std::uint64_t>(info.st_size);
        entries.push_back(std::move(file));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const ExplorerFileEntry& a, const ExplorerFileEntry& b) {
        const int order = CompareNoCase(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;  // names apart only by case: a fixed order
    });
    return entries;
}

int HeaderBatchSize(std::size_t files, unsigned hardware_threads)
{
    const std::size_t threads = std::max(1U, hardware_threads);
    return static_cast<int>(std::clamp<std::size_t>(files / threads, 1, std::numeric_limits<int>::max()));
}

std::vector<RowBatch> PlanHeaderBatches(std::size_t files, unsigned hardware_threads)
{
    std::vector<RowBatch> batches;
    const std::size_t size = static_cast<std::size_t>(HeaderBatchSize(files, hardware_threads));
    for (std::size_t first = 0; first < files; first += size)
        batches.push_back({static_cast<int>(first), static_cast<int>(std::min(files, first + size) - 1)});
    return batches;
}

}  // namespace ovra
