#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ovra {

// Names in and out of NC programs for the batch utilities.

// A file's name as it is written into NC text (the file-name comment and the
// three headers). The bytes are read as UTF-8, or as Windows-1252 when they
// are not valid UTF-8, and written as UTF-8. "(", ")", ";", "%", '"' and
// control characters become "_": a name such as "A)M30(.NC" would otherwise
// put M30 outside the comment of a program bound for a machine tool, and a
// "%" would end its tape. The file itself keeps its name.
std::string NameAsNcText(std::string_view name);

// The name of the Okuma header line: the file's stem (its name without the
// last extension) with every space removed, as NC text.
std::string OkumaHeaderName(const std::filesystem::path& file);

// The path a renaming operation moves `file` to, in the file's own folder.
// `name` is what the operation made of the file's content (already
// percent-encoded); its bytes are read as Windows-1252 and the name is
// written as UTF-8. Refused with invalid_argument when the name is empty,
// "." or "..", or holds a control character, and with
// filename_too_long when it is longer than the folder's file system allows.
std::error_code RenameTarget(const std::filesystem::path& file, std::string_view name,
                             std::filesystem::path& target);

}  // namespace ovra
