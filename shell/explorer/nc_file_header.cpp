#include "shell/explorer/nc_file_header.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {
namespace {

// Most headers sit in the first lines: one page-sized read usually holds them.
constexpr std::size_t kFirstRead = 4096;
constexpr std::string_view kDesignators = "O:$L<";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr char kEndOfFileMark = 0x1A;

bool IsWhiteSpace(char ch) { return kWhiteSpace.find(ch) != std::string_view::npos; }

// A byte below 0x20 that is not white space: the file is binary from here on.
bool HoldsControlByte(std::string_view line)
{
    return std::any_of(line.begin(), line.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x20 && !IsWhiteSpace(ch); });
}

// The text after an opening parenthesis up to the next ')' (or the line's
// end), trimmed of blanks and parentheses; `rest` becomes what follows that
// ')', or nothing when there is none.
std::string CommentAfter(std::string_view line, std::size_t open, std::string_view& rest)
{
    const std::size_t close = line.find(')', open + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    std::string comment(TrimmedText(line.substr(open + 1, end - open - 1), "()"));
    rest = close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
    return comment;
}

}  // namespace

HeaderInput::HeaderInput(const std::filesystem::path& path) { Open(AT_FDCWD, path.c_str()); }

HeaderInput::HeaderInput(int folder_fd, const std::string& name)
{
    if (folder_fd >= 0)
        Open(folder_fd, name.c_str());
}

void HeaderInput::Open(int folder_fd, const char* path)
{
    fd_ = ::openat(folder_fd, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        Fail();
        return;
    }
    good_ = true;
}

HeaderInput::~HeaderInput()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void HeaderInput::Fail()
{
    good_ = false;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_ = {};
    begin_ = end_ = 0;
}

bool HeaderInput::Fill()
{
    if (fd_ < 0)
        return false;
    if (begin_ > 0) {  // keep the unread bytes at the front
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < kFirstRead)
        buffer_.resize(std::max(kFirstRead, buffer_.size() * 2));
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ::close(fd_);  // end of file or a read error: no more bytes come
        fd_ = -1;
        return false;
    }
}

bool HeaderInput::ReadLine(std::string& line)
{
    if (!good_)
        return false;
    std::size_t scanned = begin_;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const auto* feed = end_ > scanned
                               ? static_cast<const char*>(std::memchr(buffer_.data() + scanned, '\n', end_ - scanned))
                               : nullptr;
        if (feed != nullptr) {
            std::string_view text(start, static_cast<std::size_t>(feed - start));
            begin_ = static_cast<std::size_t>(feed - buffer_.data()) + 1;
            if (!text.empty() && text.back() == '\r')  // text mode: CR LF reads as LF
                text.remove_suffix(1);
            if (text.size() > kMaxLineBytes || HoldsControlByte(text)) {
                Fail();
                return false;
            }
            line.assign(text);
            return true;
        }
        if (end_ - begin_ > kMaxLineBytes) {
            Fail();
            return false;
        }
        scanned = end_ - begin_;  // offsets from the front once Fill() compacts
        if (!Fill())
            break;
        // Fill() moved the unread bytes to the front.
    }
    // The end of the file: the bytes left form the last line, without its feed.
    std::string_view text(buffer_.data() + begin_, end_ - begin_);
    if (!text.empty() && text.back() == kEndOfFileMark)
        text.remove_suffix(1);
    if (text.empty() || HoldsControlByte(text)) {
        Fail();
        return false;
    }
    line.assign(text);
    Fail();  // nothing follows the last line
    return true;
}

NcFileHeader::NcFileHeader(std::filesystem::path file_path) : input(file_path), path(std::move(file_path)) {}

NcFileHeader::NcFileHeader(int folder_fd, const std::string& name) : input(folder_fd, name), path(name) {}

std::string_view TrimmedText(std::string_view text, std::string_view extra)
{
    const auto trimmed = [extra](char ch) { return IsWhiteSpace(ch) || extra.find(ch) != std::string_view::npos; };
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

bool ReadProgramHeader(NcFileHeader& header, bool want_second_comment)
{
    header.program_name.clear();
    header.comment.clear();
    header.second_comment.clear();
    if (!header.input.Good()) {
        header.ok = false;
        return false;
    }
    try {
        HeaderInput& input = header.input;
        std::string line;
        do {
            if (!input.ReadLine(line))
                return false;  // no significant line: empty texts, ok as it was
        } while (TrimmedText(line).size() < 3);

        const std::size_t designator = line.find_first_of(kDesignators);
        if (designator == std::string::npos) {
            header.ok = false;
            return false;
        }

        std::string_view rest;  // what is left of the comment's line
        std::string comment_line;
        const std::size_t open = line.find('(', designator + 1);
        if (open != std::string::npos) {
            header.program_name = TrimmedText(std::string_view(line).substr(0, open));
            header.comment = CommentAfter(line, open, rest);
        } else {
            header.program_name = TrimmedText(line);
            // Only the two lines after the designator line are searched.
            for (int searched = 0; searched < 2 && input.ReadLine(comment_line); ++searched) {
                const std::size_t found = comment_line.find('(');
                if (found == std::string::npos)
                    continue;
                header.comment = CommentAfter(comment_line, found, rest);
                break;
            }
        }

        if (want_second_comment && !header.comment.empty()) {
            std::size_t found = rest.find('(');
            std::string next;
            // The rest of the comment's line, then at most three further lines.
            for (int searched = 0; found == std::string_view::npos && searched < 3 && input.ReadLine(next);
                 ++searched) {
                rest = next;
                found = rest.find('(');
            }
            if (found != std::string_view::npos) {
                std::string_view ignored;
                header.second_comment = CommentAfter(rest, found, ignored);
            }
        }
        header.ok = true;
        return true;
    } catch (...) {  // only allocation can throw here
        header.ok = false;
        return false;
    }
}

}  // namespace ovra
