#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace ovra {

// Reads a file as the editor's text mode sees it, in blocks of translated
// bytes: CR LF becomes LF (also when the pair straddles two reads), every
// other CR becomes LF, and a SUB byte (0x1A) ends the text only when it is the
// file's last byte, so a stray SUB inside a program never cuts it short.
class TextModeReader {
public:
    static constexpr std::size_t kBlockSize = 4096;

    static std::error_code NotARegularFile();

    TextModeReader() = default;
    ~TextModeReader();
    TextModeReader(const TextModeReader&) = delete;
    TextModeReader& operator=(const TextModeReader&) = delete;

    // Opens a regular file for reading; other programs may keep writing it
    // meanwhile. A folder gives errc::is_a_directory; a FIFO, device or
    // socket is refused at once with NotARegularFile(), never waited on.
    std::error_code Open(const std::filesystem::path& path);
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // Replaces `block` with the next translated bytes: kBlockSize of them, or
    // fewer once the text has ended (then every later call gives none).
    std::error_code ReadBlock(std::string& block, std::size_t block_size = kBlockSize);

    // The whole remaining text, read block by block.
    std::error_code ReadAll(std::string& text);

private:
    // Makes at least one raw byte available; false at the end of the file.
    bool FillRaw(std::error_code& error);

    int fd_ = -1;
    // Raw bytes read ahead: not zeroed, as a string resized for each read
    // would be (a 64 KB fill for every read, however few bytes it brings).
    std::unique_ptr<char[]> raw_;
    std::size_t raw_size_ = 0;   // bytes of raw_ read
    std::size_t raw_pos_ = 0;
    bool raw_end_ = false;       // the file has no more bytes
};

}  // namespace ovra
