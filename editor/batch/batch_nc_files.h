#pragma once

#include "editor/batch/batch_nc_operation.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace ovra {

// The list of files without a "%" that PercentSearch appends to, in the
// chosen folder. Never cleared: lines accumulate over runs.
inline constexpr std::string_view kPercentListName = "Percent.txt";

// Applies `operation` to every eligible file of `folder`: its own entries
// (no subfolder is entered) that are regular files after following links,
// except those whose extension is ".dll", ".exe", ".sys" or ".com" in any
// ASCII case. The whole list is made before the first file changes, so what
// the run creates or renames is not processed again. The first error ends
// the run and is returned: the files before it keep their changes, the
// files after it are untouched. An error while listing changes nothing.
std::error_code ApplyBatchToFolder(const std::filesystem::path& folder, BatchNcOperation operation);

// Applies `operation` to one file. The six rewriting operations write the
// new program to a temporary file beside it and move that over the file,
// which keeps its last write time; on any failure the program is left as it
// was. The two renaming operations move the file in its own folder and never
// replace another file (file_exists). A value outside the nine operations
// gives invalid_argument.
std::error_code ApplyBatchToFile(const std::filesystem::path& file, BatchNcOperation operation);

}  // namespace ovra
