/*
 * Reads a program through a checked descriptor and replaces it by way of a temporary file in the
 * same folder. Input runs from the descriptor through Buffer into the stream; output lines gather
 * in a string that is written out in large pieces. The calls for a rewrite go Create, WriteLine,
 * Finish, CommitOver. A write error is held until Finish returns it, and CommitOver does not look
 * at it, so Finish's result must be checked first. The stat taken by Open ties both sides
 * together: Finish copies owner and mode from it, CommitOver compares the program with it.
 */
#include "editor/batch/batch_file_io.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ovra {
namespace {

// Large enough that reading and writing cost one system call per 64 KB; the
// measured gain stops there.
constexpr std::size_t kBufferSize = 64 * 1024;

// Must run before any clean-up call, since close or unlink may overwrite errno; hence the error
// copies taken before closing or discarding below.
std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code NotARegularFile(const struct stat& st)
{
    return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
}

bool SameInstant(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The program as it stands now is the one that was read: same file, not
// written to since.
bool Unchanged(const struct stat& now, const struct stat& opened)
{
    // Access and status-change times are left out, so merely reading the program or changing its
    // permissions does not count as a change.
    return now.st_dev == opened.st_dev && now.st_ino == opened.st_ino && now.st_size == opened.st_size &&
           SameInstant(now.st_mtim, opened.st_mtim);
}

// The process id separates concurrent runs and the counter separates calls within one: process
// 4242 gets ".batch-4242-0.tmp", then ".batch-4242-1.tmp".
std::string UniqueHiddenName()
{
    static std::atomic<unsigned> counter{0};
    return ".batch-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

// ---------------------------------------------------------------------------

// A read-only stream buffer over a descriptor it owns.
class BatchInputFile::Buffer final : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd), data_(kBufferSize, '\0') {}
    ~Buffer() override { Close(); }

    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    const std::error_code& Error() const { return error_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // An error is sticky: later calls report the end without reading again, so the first error
        // is the one kept.
        if (fd_ < 0 || error_)
            return traits_type::eof();
        ssize_t count = 0;
        do count = ::read(fd_, data_.data(), data_.size());
        while (count < 0 && errno == EINTR);
        if (count <= 0) {
            if (count < 0)
                error_ = LastError();
            return traits_type::eof();
        }
        setg(data_.data(), data_.data(), data_.data() + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    std::string data_;
    std::error_code error_;
};

BatchInputFile::BatchInputFile() = default;
BatchInputFile::~BatchInputFile() = default;

std::error_code BatchInputFile::Open(const std::filesystem::path& path)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return LastError();
    if (::fstat(fd, &opened_) != 0) {
        const std::error_code error = LastError();
        ::close(fd);
        return error;
    }
    if (!S_ISREG(opened_.st_mode)) {
        ::close(fd);
        return NotARegularFile(opened_);
    }
    buffer_ = std::make_unique<Buffer>(fd);
    // Setting the buffer also clears the stream's state, which is bad from being constructed
    // without one.
    stream_.rdbuf(buffer_.get());
    return {};
}

std::error_code BatchInputFile::ReadError() const { return buffer_ ? buffer_->Error() : std::error_code{}; }

// The Buffer object stays, so ReadError still answers and the stream's pointer stays valid after
// closing.
void BatchInputFile::Close()
{
    if (buffer_)
        buffer_->Close();
}

// ---------------------------------------------------------------------------

BatchTempFile::~BatchTempFile() { Discard(); }

std::error_code BatchTempFile::Create(const std::filesystem::path& file)
{
    Discard();
    // O_EXCL fails on any existing entry of the name, a link (even a dangling
    // one) included, so nothing that was there is opened or replaced.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            attempt == 0 ? std::filesystem::path(file.native() + ".tmp") : file.parent_path() / UniqueHiddenName();
        const int fd = ::open(candidate.c_str(), kFlags, 0600);
        if (fd >= 0) {
            fd_ = fd;
            // Set only once the file is ours, so Discard cannot remove an entry that made an
            // attempt fail.
            path_ = std::move(candidate);
            error_.clear();
            buffer_.clear();
            buffer_.reserve(kBufferSize + 2);
            return {};
        }
        if (errno == EINTR) {
            // An interrupted open does not use up an attempt: the loop's increment restores the
            // same number.
            --attempt;
            continue;
        }
        if (errno != EEXIST && errno != ENAMETOOLONG)
            return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

void BatchTempFile::WriteLine(std::string_view line)
{
    if (error_)
        return;
    if (line.size() >= kBufferSize) {
        // A huge line (a binary file without line ends) goes out as it is,
        // without a second copy in the buffer.
        Flush();
        // Earlier lines were flushed first, so the order in the file holds.
        WriteAll(line);
    } else {
        buffer_.append(line);
    }
    buffer_.append("\r\n");
    // Checked after appending, so the buffer may exceed the limit: 65,000 bytes plus a 1,000-byte
    // line and CR LF go out as 66,002.
    if (buffer_.size() >= kBufferSize)
        Flush();
}

void BatchTempFile::Flush()
{
    WriteAll(buffer_);
    buffer_.clear();
}

void BatchTempFile::WriteAll(std::string_view bytes)
{
    while (!error_ && !bytes.empty()) {
        const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno != EINTR)
                error_ = LastError();
            continue;
        }
        // A write may take only part: 40,000 of 65,536 bytes leaves 25,536 for the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::error_code BatchTempFile::Finish(const struct stat& program)
{
    if (fd_ < 0)
        return error_ ? error_ : std::make_error_code(std::errc::bad_file_descriptor);
    Flush();
    if (!error_) {
        // The program keeps its owner where we may set it, and its mode.
        if (program.st_uid != ::geteuid() || program.st_gid != ::getegid())
            (void)::fchown(fd_, program.st_uid, program.st_gid);
        // Comes after fchown, which can clear the set-user and set-group bits.
        if (::fchmod(fd_, program.st_mode & 07777) != 0)
            error_ = LastError();
    }
    // Closing can report a delayed write failure; an earlier error takes precedence.
    if (::close(fd_) != 0 && !error_)
        error_ = LastError();
    fd_ = -1;
    return error_;
}

std::error_code BatchTempFile::CommitOver(const std::filesystem::path& file, const struct stat& opened)
{
    struct stat now {};
    if (::stat(file.c_str(), &now) != 0) {
        const std::error_code error = LastError();
        Discard();
        return error;
    }
    if (!Unchanged(now, opened)) {
        Discard();
        return std::make_error_code(std::errc::device_or_resource_busy);
    }
    if (::rename(path_.c_str(), file.c_str()) != 0) {
        const std::error_code error = LastError();
        Discard();
        return error;
    }
    // The temporary name no longer belongs to us, so the destructor must not unlink it.
    path_.clear();
    // UTIME_OMIT leaves the access time alone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, now.st_mtim};
    if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    return {};
}

void BatchTempFile::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace ovra
