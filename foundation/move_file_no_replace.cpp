#include "foundation/move_file_no_replace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace ovra {
namespace {

bool LacksNoReplaceRename(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Same file system only. Returns 0 or the errno of the failure; EXDEV means the
// caller must copy.
int RenameNoReplace(const std::filesystem::path& source, const std::filesystem::path& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int rename_error = errno;
    if (!LacksNoReplaceRename(rename_error))
        return rename_error;

    // link() refuses an existing target, which is the guarantee we need.
    if (::link(source.c_str(), target.c_str()) != 0) {
        const int link_error = errno;
        // A file system without hard links: the copy path still moves safely.
        return (link_error == EPERM || link_error == EOPNOTSUPP) ? EXDEV : link_error;
    }
    if (::unlink(source.c_str()) != 0) {
        const int unlink_error = errno;
        ::unlink(target.c_str());  // keep one copy, where it was
        return unlink_error;
    }
    return 0;
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    std::string name = ".";
    name += target.filename().native();
    name += ".part-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    return target.parent_path() / name;
}

void CopyThenRemove(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec)
{
    namespace fs = std::filesystem;
    const fs::path temporary = TemporaryBeside(target);
    if (!fs::copy_file(source, temporary, fs::copy_options::none, ec)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        if (!ec)
            ec = std::make_error_code(std::errc::io_error);
        return;
    }
    if (const int error = RenameNoReplace(temporary, target); error != 0) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        ec.assign(error, std::generic_category());
        return;
    }
    fs::remove(source, ec);
}

}  // namespace

void MoveFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec)
{
    ec.clear();
    const int error = RenameNoReplace(source, target);
    if (error == 0)
        return;
    if (error != EXDEV) {
        ec.assign(error, std::generic_category());
        return;
    }
    CopyThenRemove(source, target, ec);
}

}  // namespace ovra
