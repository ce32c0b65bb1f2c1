/*
 * Writes the whole content to a sibling temporary file and renames that over the target; a failed
 * write or rename removes the temporary again.
 */
#include "foundation/replace_file.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace ovra {

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view content)
{
    std::filesystem::path temporary = file;
    temporary += fmt::format(".{}.tmp", ::getpid());
    std::error_code ignored;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes what is still buffered, so an error that appears only now is caught by
        // the test below, before the rename.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace ovra
