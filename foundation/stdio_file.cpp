/*
 * Wraps fopen so that the returned handle closes the stream itself.
 */
#include "foundation/stdio_file.h"

namespace ovra {

StdioFileHandle OpenStdioFile(const std::filesystem::path& path, const char* mode)
{
    return StdioFileHandle(std::fopen(path.c_str(), mode));
}

}  // namespace ovra
