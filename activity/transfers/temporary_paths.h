#pragma once

#include "machines/registry/ovra_temporary_file.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ovra {

class AppPathConfiguration;

// A new random UUID as its 36-character text (8-4-4-4-12 lower-case hex
// digits, no braces). Throws std::runtime_error "UuidCreate failed" when the
// system cannot give random bytes.
std::string UuidText();

// A new path for a temporary file: the ephemeral folder joined with a new
// UuidText. Nothing is created on disk.
std::filesystem::path NewTemporaryFilePath(const AppPathConfiguration& paths);

// The same in `folder` (an upload is written where it will be renamed into
// place); the ephemeral folder when `folder` is empty.
std::filesystem::path NewTemporaryFilePathIn(const AppPathConfiguration& paths, const std::filesystem::path& folder);

// An owned temporary file at a new path of NewTemporaryFilePathIn, recording
// the folder it was named in as the only place it may delete.
OvraTemporaryFile NewOwnedTemporaryFile(const AppPathConfiguration& paths, const std::filesystem::path& folder = {});

// The file's path, or one process-wide empty path when the pointer is empty.
const std::filesystem::path& TemporaryPathOf(const std::shared_ptr<OvraTemporaryFile>& file);

// The path of `path` relative to `base`, computed lexically without looking at
// the disk: empty when the two have different roots or `path` lies above
// `base` by more than `base` has; "." for the folder itself.
std::filesystem::path MakeRelativePath(const std::filesystem::path& path, const std::filesystem::path& base);

}  // namespace ovra
