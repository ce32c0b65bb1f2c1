#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace ovra {

struct StdioFileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// Owns a C stdio file; holds null when the open failed.
using StdioFileHandle = std::unique_ptr<std::FILE, StdioFileCloser>;

// Opens `path` with fopen in `mode` (callers read programs with "rb"). The
// path's own encoding is used as is, so a name that came in as UTF-16 reaches
// the file system as UTF-8. No sharing restriction applies.
StdioFileHandle OpenStdioFile(const std::filesystem::path& path, const char* mode);

}  // namespace ovra
