/*
 * Reads one folder level for the tree and looks just far enough into each subfolder to know
 * whether it needs an expand button. Folder streams are held by DirectoryReader, which closes them
 * on every return path. Subfolders are opened relative to their parent's descriptor, and a folder
 * that fails to open is treated as empty.
 */
#include "shell/explorer/tree/folder_children.h"

#include "foundation/no_case.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {
namespace {

bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entry's type, following links. The directory's own type field spares
// a stat for plain folders and files; links and file systems that leave the
// field unknown are asked.
bool IsFolderEntry(int dir_fd, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    // Flags of 0 make fstatat follow links. A broken link fails here and so counts as a plain
    // entry, not a folder.
    return fstatat(dir_fd, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Owns an open directory stream.
class DirectoryReader {
public:
    explicit DirectoryReader(DIR* dir) : dir_(dir) {}
    ~DirectoryReader()
    {
        if (dir_ != nullptr)
            closedir(dir_);
    }
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    bool IsOpen() const { return dir_ != nullptr; }
    // The descriptor still belongs to the stream: callers must not close it, and the stream must
    // be open.
    int Fd() const { return dirfd(dir_); }
    // The entry is valid only until the next call on the same stream, so names that are kept must
    // be copied.
    const dirent* Next() { return readdir(dir_); }

private:
    DIR* dir_;
};

DIR* OpenFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return nullptr;
    return opendir(folder.c_str());
}

DIR* OpenFolderAt(int dir_fd, const char* name)
{
    // O_DIRECTORY makes the open fail if the entry is no longer a folder.
    const int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // On success the stream takes over the descriptor and closedir closes it; on failure it is
    // still ours to close.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
        close(fd);
    return dir;
}

bool HasChildren(DirectoryReader& reader, bool show_files)
{
    if (!reader.IsOpen())
        return false;
    while (const dirent* entry = reader.Next()) {
        if (IsDotEntry(entry->d_name))
            continue;
        if (show_files || IsFolderEntry(reader.Fd(), *entry))
            return true;
    }
    return false;
}

}  // namespace

bool FolderNameLess(const std::string& a, const std::string& b)
{
    const int folded = CompareNoCase(a, b);
    // Falling back to bytes gives names that differ only in case a fixed order: "b", "B", "a" sort
    // as "a", "B", "b".
    return folded != 0 ? folded < 0 : a < b;
}

bool FolderHasChildren(const std::filesystem::path& folder, bool show_files)
{
    DirectoryReader reader(OpenFolder(folder));
    return HasChildren(reader, show_files);
}

std::vector<FolderChild> ReadFolderChildren(const std::filesystem::path& folder, bool show_files)
{
    std::vector<FolderChild> folders;
    std::vector<FolderChild> files;
    DirectoryReader reader(OpenFolder(folder));
    if (!reader.IsOpen())
        return folders;
    while (const dirent* entry = reader.Next()) {
        if (IsDotEntry(entry->d_name))
            continue;
        if (IsFolderEntry(reader.Fd(), *entry)) {
            // The subfolder has its own stream, so reading it leaves the parent's current entry
            // intact for the name copied below.
            DirectoryReader child(OpenFolderAt(reader.Fd(), entry->d_name));
            folders.push_back({entry->d_name, true, HasChildren(child, show_files)});
        } else if (show_files) {
            files.push_back({entry->d_name, false, false});
        }
    }
    const auto by_name = [](const FolderChild& a, const FolderChild& b) { return FolderNameLess(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    // The groups are sorted separately and joined only now, which keeps the folders ahead of the
    // files.
    folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    return folders;
}

}  // namespace ovra
