#pragma once

#include "editor/batch/batch_nc_rules.h"

#include <sys/stat.h>

#include <filesystem>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <system_error>

namespace ovra {

// Reading one program: a binary input stream over a descriptor of our own,
// so that what was opened can be checked (a regular file, and the same file
// at the commit) and a read error is told apart from the end of the file.
class BatchInputFile {
public:
    BatchInputFile();
    ~BatchInputFile();
    BatchInputFile(const BatchInputFile&) = delete;
    BatchInputFile& operator=(const BatchInputFile&) = delete;

    // Opens `path` for reading, following a link. Opened without blocking,
    // so a file replaced by a FIFO or a device during the run is refused
    // instead of hanging the run: anything but a regular file gives
    // invalid_argument (is_a_directory for a folder).
    std::error_code Open(const std::filesystem::path& path);

    std::istream& Stream() { return stream_; }
    // The file as it was when opened.
    const struct stat& Opened() const { return opened_; }
    // The first read error; none at a clean end of the file.
    std::error_code ReadError() const;
    void Close();

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::istream stream_{nullptr};
    struct stat opened_ {};
};

// The temporary file of one rewrite, beside the program: created
// exclusively (never through an existing file or link of its name) as
// "<name>.tmp", or under a unique hidden name when that one is taken or too
// long. Lines are written with CR LF through a buffer of its own. Removed on
// destruction unless committed.
class BatchTempFile final : public BatchLineSink {
public:
    BatchTempFile() = default;
    ~BatchTempFile();
    BatchTempFile(const BatchTempFile&) = delete;
    BatchTempFile& operator=(const BatchTempFile&) = delete;

    std::error_code Create(const std::filesystem::path& file);
    const std::filesystem::path& Path() const { return path_; }

    void WriteLine(std::string_view line) override;
    // Writes what is buffered, gives the temporary file the program's
    // permissions and closes it; the first write error, if any.
    std::error_code Finish(const struct stat& program);

    // Moves the temporary file over `file` and gives it `file`'s last write
    // time from before. `opened` is the program as it was opened for reading:
    // a program that was replaced or written to since then is not
    // overwritten (device_or_resource_busy), so no one's change is lost.
    std::error_code CommitOver(const std::filesystem::path& file, const struct stat& opened);

    // Removes the temporary file when it still exists.
    void Discard();

private:
    void Flush();
    void WriteAll(std::string_view bytes);

    std::filesystem::path path_;
    int fd_ = -1;
    std::string buffer_;
    std::error_code error_;
};

}  // namespace ovra
