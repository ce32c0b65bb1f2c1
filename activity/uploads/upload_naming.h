#pragma once

#include "activity/transfers/program_element.h"
#include "foundation/time_ticks.h"
#include "machines/config/dnc_configuration.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ovra {

// Where an uploaded program named `name` is stored: `folder` (the upload
// folder or a folder inside it), the receive naming rules, the sub-folder
// ("AD:" may choose it), ".NEW" ("ND:") and the extension rules. Empty for an
// empty name, and for a name or sub-folder that would lead out of `folder`
// (or of "<folder>.NEW").
std::filesystem::path UploadTargetPath(const DncConfiguration& dnc, const std::filesystem::path& folder,
                                       std::string_view name, std::string_view sub_folder, TransferFormat format);

// The hold file beside `path`: its file name (its stem with "HR:") and the
// hold text.
std::filesystem::path HoldFilePath(const DncConfiguration& dnc, const std::filesystem::path& path);

// Moves an existing `path` aside to "<path>.ORG", or with "OG:" and ".ORG"
// taken to the first free "<path>.ORG1", "<path>.ORG2", …; without "OG:" an
// existing ".ORG" stays and nothing moves. Never replaces a file. A failed
// move is returned in `ec`.
void BackupExistingFile(const DncConfiguration& dnc, const std::filesystem::path& path, std::error_code& ec);

// "<machine> <yyyy-mm-dd> <hh.mm.ss>" of the local time, the machine's name
// escaped so it stays one name.
std::string OrphanFileName(std::string_view machine, Ticks time);

// Moves `source` into `folder` as `name`; when that exists (two orphans in one
// second), as "<name> 2", "<name> 3", …, the first free one. Never replaces a
// file. Returns the path used, or an empty path with `ec` set.
std::filesystem::path MoveToFreeName(const std::filesystem::path& source, const std::filesystem::path& folder,
                                     std::string_view name, std::error_code& ec);

}  // namespace ovra
