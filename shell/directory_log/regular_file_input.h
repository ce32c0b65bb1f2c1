#pragma once

#include <array>
#include <filesystem>
#include <streambuf>

namespace ovra {

// A read-only stream buffer over one regular file. It opens with O_NONBLOCK
// and refuses anything but a regular file, so a FIFO or device that took a
// file's place after the folder was listed never blocks the UI thread.
class RegularFileInput : public std::streambuf {
public:
    explicit RegularFileInput(const std::filesystem::path& path);
    ~RegularFileInput() override;
    RegularFileInput(const RegularFileInput&) = delete;
    RegularFileInput& operator=(const RegularFileInput&) = delete;

    // False when the file could not be opened or is no regular file.
    bool IsOpen() const { return fd_ >= 0; }

protected:
    int_type underflow() override;

private:
    int fd_ = -1;
    std::array<char, 64 * 1024> buffer_{};
};

}  // namespace ovra
