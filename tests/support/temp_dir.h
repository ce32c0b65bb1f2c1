#pragma once

#include <filesystem>
#include <string_view>

namespace ovra::test {

// A fresh folder below the system's temporary folder, removed with its whole
// tree when the object goes. Each object gets its own folder, so tests can run
// in parallel.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes a file below the folder (creating its parent folders) and returns its path.
    std::filesystem::path WriteFile(const std::filesystem::path& relative, std::string_view bytes) const;

    // The whole content of a file, as bytes; empty when it cannot be read.
    static std::string ReadFile(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
};

}  // namespace ovra::test
