#pragma once

#include "activity/transfers/program_element.h"
#include "machines/config/dnc_configuration.h"
#include "machines/config/remote_request_settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// The text before which the program writers send nothing: the record's own
// start text when it has one (even an empty one), else "SI:" when "SA:" is
// set, else none.
std::string StartTextOf(const DncConfiguration& dnc, const std::optional<std::string>& start_text);

// The file name a program gets in `folder`: with a plain extension pattern
// ("RT:", "XM:" for Mazatrol formats, the third pattern for format 15) the
// pattern is appended when the name has no extension, or ("EA:") a different
// one; with a wildcard pattern an existing file of the name keeps it, else the
// first file matching name and pattern that is no backup or hold file gives
// the name, and only backups or hold files matching give an empty name.
std::string ResolveProgramExtension(const RemoteRequestSettings& settings, std::string_view name,
                                    TransferFormat format, const std::filesystem::path& folder,
                                    std::string_view hold_text);

// The file of a program that a download names: the download naming rules
// give the file name in `folder` (or its sub-folder `folder_text`, or the one
// "AD:" chooses); when no regular file (a link is none) is there, the parent
// ("OU:") and then the sub-folders ("OD:") are tried. Falls back to the first
// candidate, existing or not. Empty for an empty name and for a name or
// sub-folder that would lead outside the folder (or, for the parent probe,
// outside the parent).
std::filesystem::path FindProgramFile(const DncConfiguration& dnc, const std::filesystem::path& folder,
                                      std::string_view name, std::string folder_text, TransferFormat format);

// Whether the path is a regular file, judged without following a link.
bool IsRegularFileEntry(const std::filesystem::path& path);

}  // namespace ovra
