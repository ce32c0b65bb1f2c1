#pragma once

#include <filesystem>
#include <string_view>

namespace ovra {

// Replaces `file` with `content` through a temporary file beside it that is
// renamed into place, so a failed write never leaves half a file. False,
// with the old file kept, when it cannot be written.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view content);

}  // namespace ovra
