#pragma once

#include <filesystem>
#include <system_error>

namespace ovra {

// Moves `source` to `target` and never replaces a file already at `target`:
// the move fails with std::errc::file_exists instead. Within one file system
// it is renameat2(RENAME_NOREPLACE), or link + unlink where the file system
// lacks that flag. Across file systems the content is copied to a hidden
// temporary file beside `target`, moved into place the same way and only then
// is `source` removed, so an interrupted copy never leaves a partial `target`.
void MoveFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);

}  // namespace ovra
