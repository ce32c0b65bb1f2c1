#pragma once

#include <filesystem>
#include <system_error>

namespace ovra {

// Older installations kept their settings and window-position files in the
// program folder; they now live in "_SETUP" and "_TMP".

// Moves one legacy file. Nothing happens (ec cleared) when `source` is not a
// regular file. When `target` is a regular file (links followed), that copy
// already wins: `source` is deleted. When `target` is anything else, or its
// state cannot be read, both stay as they are, so no folder or unreadable file
// is ever replaced by an old copy. Otherwise `source` is moved without
// replacing (MoveFileNoReplace). `ec` carries the error of the step that failed.
void MoveLegacyFile(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);

// Moves every known legacy file from `base` into base/"_TMP" and base/"_SETUP".
// Names are matched without regard to case on both sides, so an "OVRACONF.SYS"
// already in "_SETUP" is the target of "OvraConf.sys". Every failure is silent:
// start-up goes on and the later readers and writers meet their own errors.
void MigrateLegacyFiles(const std::filesystem::path& base);

}  // namespace ovra
