#include "editor/batch/batch_nc_files.h"

#include "activity/transfers/file_name_escape.h"
#include "editor/batch/batch_file_io.h"
#include "editor/batch/batch_nc_names.h"
#include "editor/batch/batch_nc_rules.h"
#include "foundation/move_file_no_replace.h"
#include "foundation/text_conversion.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace fs = std::filesystem;
namespace {

bool IsSkippedExtension(const fs::path& file)
{
    std::string extension = file.filename().extension().native();
    if (extension.size() != 4)
        return false;
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    constexpr std::array<std::string_view, 4> kSkipped{".dll", ".exe", ".sys", ".com"};
    return std::find(kSkipped.begin(), kSkipped.end(), extension) != kSkipped.end();
}

// A Windows read-only file cannot be replaced; a file without any write
// permission is treated the same, also for a user (root) whom the system
// would let through.
std::error_code CheckWritable(const fs::path& file, const struct stat& opened)
{
    if ((opened.st_mode & 0222) == 0)
        return std::make_error_code(std::errc::permission_denied);
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code Rewrite(const fs::path& file, BatchNcOperation operation, BatchInputFile& input)
{
    if (const std::error_code error = CheckWritable(file, input.Opened()))
        return error;
    BatchTempFile temp;
    if (const std::error_code error = temp.Create(file))
        return error;
    const BatchFileNames names{NameAsNcText(file.filename().native()), OkumaHeaderName(file)};
    RewriteProgram(operation, input.Stream(), names, temp);
    // A read that failed half way must not replace the program with part of it.
    if (const std::error_code error = input.ReadError())
        return error;  // the temporary file goes with `temp`
    input.Close();
    if (const std::error_code error = temp.Finish(input.Opened()))
        return error;
    return temp.CommitOver(file, input.Opened());
}

std::error_code Rename(const fs::path& file, BatchNcOperation operation, BatchInputFile& input)
{
    const bool by_comment = operation == BatchNcOperation::RenameToFirstComment;
    const std::optional<std::string> text =
        by_comment ? FindFirstComment(input.Stream()) : FindFirstProgramNumber(input.Stream());
    if (const std::error_code error = input.ReadError())
        return error;
    input.Close();
    if (!text)
        return {};
    std::string name = EscapePathCharacters(*text);
    if (!by_comment)
        name += ".TXT";
    fs::path target;
    if (const std::error_code error = RenameTarget(file, name, target))
        return error;
    // Already so named: RENAME_NOREPLACE (or link) would refuse the file itself.
    if (target.filename() == file.filename())
        return {};
    std::error_code error;
    MoveFileNoReplace(file, target, error);
    return error;
}

// Appends the file's path and CR LF to the folder's list. Failures are not
// reported; O_NONBLOCK keeps a FIFO of the list's name from blocking the run.
void AddToPercentList(const fs::path& file)
{
    std::error_code ignored;
    fs::path full = fs::absolute(file, ignored);
    if (full.empty())
        full = file;
    const std::string line = ToUtf8(FromUtf8(full.native())) + "\r\n";
    const fs::path list = file.parent_path() / kPercentListName;
    const int fd = ::open(list.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return;
    // One write: lines of two runs never interleave.
    (void)::write(fd, line.data(), line.size());
    ::close(fd);
}

std::error_code SearchPercent(const fs::path& file, BatchInputFile& input)
{
    const bool found = ContainsPercent(input.Stream());
    // A file that could not be read to its end is not listed as lacking "%".
    if (const std::error_code error = input.ReadError())
        return error;
    input.Close();
    if (!found)
        AddToPercentList(file);
    return {};
}

}  // namespace

std::error_code ApplyBatchToFile(const fs::path& file, BatchNcOperation operation)
{
    if (FindBatchNcOperation(operation) == nullptr)
        return std::make_error_code(std::errc::invalid_argument);
    BatchInputFile input;
    if (const std::error_code error = input.Open(file))
        return error;
    if (RewritesFile(operation))
        return Rewrite(file, operation, input);
    if (operation == BatchNcOperation::PercentSearch)
        return SearchPercent(file, input);
    return Rename(file, operation, input);
}

std::error_code ApplyBatchToFolder(const fs::path& folder, BatchNcOperation operation)
{
    if (FindBatchNcOperation(operation) == nullptr)
        return std::make_error_code(std::errc::invalid_argument);
    std::error_code error;
    const fs::path base = fs::absolute(folder, error);
    if (error)
        return error;

    std::vector<fs::path> files;
    for (fs::directory_iterator entry(base, error), end; !error && entry != end; entry.increment(error)) {
        // The entry's own type usually comes with the listing; a link (or a
        // file system that gives no type) costs one stat to follow it.
        fs::file_type type = entry->symlink_status(error).type();
        if (!error && (type == fs::file_type::symlink || type == fs::file_type::unknown))
            type = entry->status(error).type();
        if (type == fs::file_type::not_found) {
            // A dangling link, or an entry gone since the listing: nothing to process.
            error.clear();
            continue;
        }
        if (error)
            return error;
        if (type == fs::file_type::regular && !IsSkippedExtension(entry->path()))
            files.push_back(entry->path());
    }
    if (error)
        return error;

    for (const fs::path& file : files) {
        if (const std::error_code file_error = ApplyBatchToFile(file, operation))
            return file_error;
    }
    return {};
}

}  // namespace ovra
