#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string_view>

namespace ovra {

// The directory log: for every NC program directly in a folder, its name and
// the lines of its head that say what it is, in "_DirLog.sys" in that folder.

inline constexpr std::string_view kDirectoryLogName = "_DirLog.sys";
// One line of a program as the log takes it at most; the rest of a longer
// line is skipped (a binary file may have no line end for megabytes).
inline constexpr std::size_t kMaxDirectoryLogLine = 64 * 1024;

// The lines one program adds, each ended by CR LF: its `name`; its first
// line unless that holds a '%'; its second line when there is one; the
// lines after it that begin with '(' up to the first that does not; an empty
// line. Lines end at LF, CR, CR LF or LF CR and are copied as bytes.
void WriteDirectoryLogEntry(std::istream& program, std::string_view name, std::ostream& log);

enum class DirectoryLogOutcome {
    kWritten,
    kFolderUnreadable,  // the folder could not be listed: nothing was written
    kNotCreated,        // the log could not be created there: nothing changed
    kWriteFailed,       // writing or renaming failed: the previous log is left as it was
};

// Lists `folder` first (so neither the log nor its temporary file is in it),
// then writes the log of every regular file of a size other than 0, in the
// order of the listing, to a temporary file beside the log that is renamed
// into place. Links count as what they point to; entries whose status cannot
// be read, and files that cannot be opened when their turn comes (deleted
// meanwhile, or no longer regular files), are left out.
DirectoryLogOutcome WriteDirectoryLog(const std::filesystem::path& folder);

}  // namespace ovra
