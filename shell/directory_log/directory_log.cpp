/*
 * Writes a text log of the heads of a folder's program files. WriteDirectoryLog collects the files
 * first, then copies a few lines of each through WriteDirectoryLogEntry into a temporary file, and
 * renames that over the log only when the stream reports no failure. Someone opening the log
 * meanwhile finds the old one or the finished new one, not a partial one.
 */
#include "shell/directory_log/directory_log.h"

#include "foundation/read_line.h"
#include "shell/directory_log/regular_file_input.h"

#include <fmt/format.h>

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace ovra {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void WriteLine(std::ostream& log, std::string_view line)
{
    log.write(line.data(), static_cast<std::streamsize>(line.size()));
    log.write(kLineEnd.data(), static_cast<std::streamsize>(kLineEnd.size()));
}

bool ReadLine(std::istream& program, std::string& line)
{
    return static_cast<bool>(ReadLineAnyEnding(program, line, kMaxDirectoryLogLine));
}

// The log itself and the temporary files of this and earlier runs (a run
// that was killed leaves one behind).
bool IsOwnFile(const std::string& name)
{
    if (name == kDirectoryLogName)
        return true;
    const std::string prefix = std::string(kDirectoryLogName) + '.';
    // The length test keeps prefix and suffix from sharing a dot: "_DirLog.sys.812.tmp" has 19
    // characters, more than 12 + 4, and matches; "_DirLog.sys.tmp" has 15 and does not.
    return name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".tmp");
}

struct Program {
    std::filesystem::path path;
    std::string name;
};

// The programs of the folder in the listing's order; false when it cannot
// be listed.
bool ListPrograms(const std::filesystem::path& folder, std::vector<Program>& programs)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    if (error)
        return false;
    for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (error)
            return false;
        std::string name = entry->path().filename().string();
        if (IsOwnFile(name))
            continue;
        // Kept apart from `error`: a bad entry is only left out, while a failure of the iteration
        // fails the whole listing.
        std::error_code status_error;
        if (!std::filesystem::is_regular_file(entry->status(status_error)) || status_error)
            continue;
        const std::uintmax_t size = entry->file_size(status_error);
        if (status_error || size == 0)
            continue;
        programs.push_back({entry->path(), std::move(name)});
    }
    // A failed increment turns the iterator into the end iterator, so only `error` tells a broken
    // listing from a finished one.
    return !error;
}

}  // namespace

void WriteDirectoryLogEntry(std::istream& program, std::string_view name, std::ostream& log)
{
    WriteLine(log, name);
    std::string line;
    if (ReadLine(program, line)) {
        // For the lines "%", "O100", "(PLATE)", "G21" the entry is the name, "O100", "(PLATE)" and
        // an empty line; "G21" is read but not written.
        if (line.find('%') == std::string::npos)
            WriteLine(log, line);
        if (ReadLine(program, line)) {
            WriteLine(log, line);
            while (ReadLine(program, line) && line.starts_with('('))
                WriteLine(log, line);
        }
    }
    WriteLine(log, {});
}

DirectoryLogOutcome WriteDirectoryLog(const std::filesystem::path& folder)
{
    std::vector<Program> programs;
    if (!ListPrograms(folder, programs))
        return DirectoryLogOutcome::kFolderUnreadable;

    const std::filesystem::path log_path = folder / kDirectoryLogName;
    // The process id keeps two programs on one computer from sharing a temporary file; the common
    // folder lets the rename replace the log directly.
    const std::filesystem::path temporary = folder / fmt::format("{}.{}.tmp", kDirectoryLogName, ::getpid());
    std::error_code ignored;
    {
        std::ofstream log(temporary, std::ios::binary | std::ios::trunc);
        if (!log)
            return DirectoryLogOutcome::kNotCreated;
        for (const Program& program : programs) {
            RegularFileInput input(program.path);
            if (!input.IsOpen())
                continue;
            std::istream in(&input);
            WriteDirectoryLogEntry(in, program.name, log);
            if (!log)
                break;
        }
        // Closing flushes the buffer, so a full disk may show only here. The test after it also
        // catches a failure that broke the loop.
        log.close();
        if (!log) {
            std::filesystem::remove(temporary, ignored);
            return DirectoryLogOutcome::kWriteFailed;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, log_path, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        return DirectoryLogOutcome::kWriteFailed;
    }
    return DirectoryLogOutcome::kWritten;
}

}  // namespace ovra
