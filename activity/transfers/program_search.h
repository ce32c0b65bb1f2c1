#pragma once

#include "activity/transfers/program_element.h"
#include "activity/transfers/transfer_log.h"
#include "machines/config/dnc_configuration.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The file name under which the download folder holds the program a machine
// asks for, by the transmit naming rules; "AD:" may replace `sub_folder` by a
// sub-folder chosen from the name. Texts are UTF-8.
std::string RequestedNamePattern(const DncConfiguration& dnc, std::string_view name, std::string& sub_folder,
                                 TransferFormat format);

// Every file in `folder` (the download folder) whose name starts with the
// requested program's file name, hold and backup files left out; then, while
// nothing is found, the folder's parent ("OU:") and its sub-folders ("OD:",
// the first sub-folder with matches wins). Never throws: a sub-folder text
// that leads out of `folder` or a folder that cannot be listed gives no match
// and one log line; a sub-folder that cannot be searched is skipped.
std::vector<std::filesystem::path> FindProgramFiles(const DncConfiguration& dnc, const std::filesystem::path& folder,
                                                    std::string_view name, std::string_view sub_folder,
                                                    TransferFormat format, const TransferLog& log = {});

// `folder` joined with a sub-folder text from outside (split at "/" and "\",
// nested folders allowed); the folder itself for an empty text; nullopt when
// the text would leave the folder. `folder` is taken with links resolved.
std::optional<std::filesystem::path> JoinSubFolder(const std::filesystem::path& folder, std::string_view sub_folder);

// `folder` joined with one file name from outside; nullopt when the name is
// not a single plain name (separators, "..", control bytes, empty) or the
// result lies outside `folder`. The path names the entry itself (with the
// folder resolved), so a link there stays a link.
std::optional<std::filesystem::path> JoinFileName(const std::filesystem::path& folder, std::string_view name);

// The sub-folders of `folder` (links to folders included) in NTFS order;
// nullopt when the folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> ListSubFolders(const std::filesystem::path& folder);

}  // namespace ovra
