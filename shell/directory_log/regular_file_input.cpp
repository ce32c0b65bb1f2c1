/*
 * Feeds a std::istream from a file descriptor, one buffer at a time, and reports the end when the
 * file could not be opened, is used up or fails to read.
 */
#include "shell/directory_log/regular_file_input.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {

RegularFileInput::RegularFileInput(const std::filesystem::path& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return;
    struct stat info {};
    // Tested on the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
    }
}

RegularFileInput::~RegularFileInput()
{
    if (fd_ >= 0)
        ::close(fd_);
}

RegularFileInput::int_type RegularFileInput::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (fd_ < 0)
        return traits_type::eof();
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            // to_int_type keeps a 0xFF byte distinct from eof. The byte is returned but not
            // consumed, as underflow requires.
            return traits_type::to_int_type(buffer_[0]);
        }
        if (got < 0 && errno == EINTR)
            continue;
        // The end, or a read error (a file cut short meanwhile): no more bytes.
        return traits_type::eof();
    }
}

}  // namespace ovra
