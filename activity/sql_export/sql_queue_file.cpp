/*
 * Stores SQL statements in a text file as entries, each a statement line followed by one line per
 * value. QueueFileReader::Next walks a stream entry by entry and reports byte offsets; such an
 * offset can be kept with WriteQueueProgress, read back with ReadQueueProgress and handed to
 * SeekToEntry to resume there. The file has no length fields, so the reader derives the number of
 * value lines from the statement text through CountQueueValues. Writing uses raw descriptors,
 * which lets a failed write or close be reported.
 */
#include "activity/sql_export/sql_queue_file.h"

#include "foundation/checked_parse.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports whether the close (and so the last write) worked.
    bool Close()
    {
        // The member is emptied first, so the destructor cannot close the same number again, which
        // by then may belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Repeating after zero bytes could loop forever, so this counts as a failure.
        if (written == 0)
            return false;
        // write may take only a part: of 100 bytes with 60 taken, the next round sends the other
        // 40.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::size_t CountQueueValues(std::string_view statement)
{
    // A text with :1 to :11 finds :9, :10 and :11, misses :12 and gives 11.
    std::size_t count = 8;
    while (statement.find(":" + std::to_string(count + 1)) != std::string_view::npos)
        ++count;
    return count;
}

bool LooksLikeQueueStatement(std::string_view line)
{
    return line.starts_with("INSERT") || line.starts_with("DELETE");
}

bool QueueFileReader::ReadLine(std::string& line)
{
    line.clear();
    if (!std::getline(stream_, line))
        return false;
    // getline stops at a line feed or at the end; only the first is a line.
    if (stream_.eof())
        return false;
    // The line feed that getline dropped counts too: "abc" moves the offset by 4. A cut-off line
    // leaves the offset at its start.
    offset_ += line.size() + 1;
    return true;
}

QueueRead QueueFileReader::Next(QueueEntry& entry)
{
    entry.begin = offset_;
    entry.values.clear();
    if (!ReadLine(entry.statement)) {
        entry.end = offset_;
        // ReadLine leaves partial text in the statement, which tells a cut-off last line from the
        // plain end of the file.
        return entry.statement.empty() ? QueueRead::end : QueueRead::truncated;
    }
    if (!LooksLikeQueueStatement(entry.statement)) {
        entry.end = offset_;
        return QueueRead::not_statement;
    }
    const std::size_t count = CountQueueValues(entry.statement);
    entry.values.resize(count);
    for (std::string& value : entry.values) {
        if (!ReadLine(value)) {
            entry.end = offset_;
            return QueueRead::truncated;
        }
    }
    entry.end = offset_;
    return QueueRead::entry;
}

std::string QueueEntryBytes(const QueueEntry& entry)
{
    std::string bytes = entry.statement + '\n';
    for (const std::string& value : entry.values) {
        bytes += value;
        bytes += '\n';
    }
    return bytes;
}

bool AppendQueueBytes(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat before {};
    if (::fstat(file.Get(), &before) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!WriteAll(file.Get(), bytes)) {
        // The message is taken before ftruncate, which may overwrite errno.
        error = std::strerror(errno);
        if (::ftruncate(file.Get(), before.st_size) != 0)
            error += "; the file could not be cut back";
        return false;
    }
    if (!file.Close()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<std::uint64_t> ReadQueueProgress(const std::filesystem::path& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return std::nullopt;
    char buffer[32] = {};
    const ssize_t length = ::read(file.Get(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::nullopt;
    const std::string_view text(buffer, static_cast<std::size_t>(length));
    const auto parsed = ParseInt64(text, NumberLead::none);
    // Accepts "120" with or without one line feed after it; "120x" and negative numbers count as
    // no progress.
    if (!parsed.Ok() || parsed.value < 0 || (parsed.length != text.size() && text.substr(parsed.length) != "\n"))
        return std::nullopt;
    return static_cast<std::uint64_t>(parsed.value);
}

bool WriteQueueProgress(const std::filesystem::path& path, std::uint64_t offset)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.Get() < 0)
        return false;
    const std::string text = std::to_string(offset) + '\n';
    return WriteAll(file.Get(), text) && file.Close();
}

bool SeekToEntry(std::istream& stream, std::uint64_t offset)
{
    stream.clear();
    if (offset != 0) {
        char before = 0;
        // For offset 120 this reads byte 119, which checks for the line feed and leaves the stream
        // at 120. Past the end of the file, get fails and reading restarts at 0.
        if (stream.seekg(static_cast<std::streamoff>(offset - 1)) && stream.get(before) && before == '\n')
            return true;
        stream.clear();
    }
    stream.seekg(0);
    return offset == 0;
}

}  // namespace ovra
