#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// Reads an NC file's first lines as narrow text, the way a text-mode stream
// reads them (CR LF gives LF; 0x1A as the very last byte is the end of the
// file), with two bounds of its own:
// - a line holding a byte below 0x20 that is not white space ends the file
//   there: that line and everything after it count as not there;
// - a line longer than kMaxLineBytes ends the file the same way, so a huge
//   file without line feeds is never read into memory.
// Opens with O_NONBLOCK and refuses anything but a regular file, so a FIFO or
// device put in a file's place never blocks the loader reading it.
class HeaderInput {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    explicit HeaderInput(const std::filesystem::path& path);
    // `name` inside the folder open as `folder_fd` (-1: not open, nothing read).
    HeaderInput(int folder_fd, const std::string& name);
    ~HeaderInput();
    HeaderInput(const HeaderInput&) = delete;
    HeaderInput& operator=(const HeaderInput&) = delete;

    // True while the file is open and neither its end nor a bad line was met.
    bool Good() const { return good_; }

    // The next line without its line feed; false (and Good() false from then
    // on) at the end of the file, on a bad line or on a read error.
    bool ReadLine(std::string& line);

private:
    void Open(int folder_fd, const char* path);
    bool Fill();  // more bytes into buffer_; false at the end or on an error
    void Fail();

    int fd_ = -1;
    bool good_ = false;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
};

// One file's header as the explorer shows it: the program name and up to two
// comments of its first lines. The texts are the file's bytes; the list
// converts them for display.
struct NcFileHeader {
    explicit NcFileHeader(std::filesystem::path file_path);
    // The file `name` of the folder open as `folder_fd`; path is the name.
    NcFileHeader(int folder_fd, const std::string& name);

    HeaderInput input;
    std::filesystem::path path;
    std::string program_name;
    std::string comment;
    std::string second_comment;
    bool ok = true;  // false: not opened, no designator, or reading failed
};

// `text` without its leading and trailing bytes that are white space (space,
// tab, LF, VT, FF, CR) or one of `extra`.
std::string_view TrimmedText(std::string_view text, std::string_view extra = {});

// Fills the header's texts from its input: the first line of trimmed length 3
// or more must hold a program designator (one of "O:$L<"); the comment is on
// that line or in the two after it, the second comment (when wanted and a
// comment was found) in the rest of the comment's line or the three after it.
// True when a header was found.
bool ReadProgramHeader(NcFileHeader& header, bool want_second_comment);

}  // namespace ovra
