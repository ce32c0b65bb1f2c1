#include "nc/text_mode_reader.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {

namespace {

// Raw reads are larger than the blocks: fewer system calls for big programs.
constexpr std::size_t kRawChunk = 64 * 1024;

class ReaderErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "text file"; }
    std::string message(int) const override { return "not a regular file (a pipe, device or socket)"; }
};


}  // namespace

std::error_code TextModeReader::NotARegularFile()
{
    static const ReaderErrorCategory category;
    return {1, category};
}

TextModeReader::~TextModeReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::error_code TextModeReader::Open(const std::filesystem::path& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    raw_size_ = 0;
    raw_pos_ = 0;
    raw_end_ = false;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for
    // one, freezing whoever asked (File Open runs on the UI thread).
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return {errno, std::generic_category()};
    // Only a regular file is a program. A folder opens on Linux but reads
    // nothing; a FIFO, device or socket may block or never end.
    struct stat status {};
    std::error_code refused;
    if (::fstat(fd_, &status) != 0)
        refused = {errno, std::generic_category()};
    else if (S_ISDIR(status.st_mode))
        refused = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(status.st_mode))
        refused = NotARegularFile();
    else if (const int flags = ::fcntl(fd_, F_GETFL); flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = {errno, std::generic_category()};
    if (refused) {
        ::close(fd_);
        fd_ = -1;
        return refused;
    }
    return {};
}

bool TextModeReader::FillRaw(std::error_code& error)
{
    if (raw_pos_ < raw_size_)
        return true;
    if (raw_end_ || fd_ < 0)
        return false;
    if (!raw_)
        raw_ = std::make_unique_for_overwrite<char[]>(kRawChunk);
    raw_size_ = 0;
    raw_pos_ = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, raw_.get(), kRawChunk);
        if (got > 0) {
            raw_size_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = {errno, std::generic_category()};
        raw_end_ = true;
        return false;
    }
}

std::error_code TextModeReader::ReadBlock(std::string& block, std::size_t block_size)
{
    std::error_code error;
    block.clear();
    block.reserve(block_size);
    while (block.size() < block_size && FillRaw(error)) {
        // Copy the plain bytes in one go; stop at the two that need a look ahead.
        const char* data = raw_.get();
        std::size_t end = raw_pos_;
        const std::size_t limit = std::min(raw_size_, raw_pos_ + (block_size - block.size()));
        while (end < limit && data[end] != '\r' && data[end] != '\x1a')
            ++end;
        block.append(data + raw_pos_, end - raw_pos_);
        raw_pos_ = end;
        if (end == limit)
            continue;

        const char special = data[raw_pos_++];
        // The byte after this one may lie in the next raw read.
        const bool has_next = FillRaw(error);
        if (error)
            return error;
        if (special == '\r') {
            if (has_next && raw_[raw_pos_] == '\n')
                ++raw_pos_;
            block.push_back('\n');
        } else if (has_next) {
            block.push_back('\x1a');
        }
    }
    return error;
}

std::error_code TextModeReader::ReadAll(std::string& text)
{
    std::string block;
    for (;;) {
        if (std::error_code error = ReadBlock(block))
            return error;
        text.append(block);
        if (block.size() < kBlockSize)
            return {};
    }
}

}  // namespace ovra
