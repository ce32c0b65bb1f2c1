#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The number of value lines that follow a statement line in the queue file:
// 8, plus one for each further placeholder ":9", ":10" ... that the text
// holds, counted up to the first one missing.
std::size_t CountQueueValues(std::string_view statement);

// True for a line that begins with "INSERT" or "DELETE" (case-sensitive).
bool LooksLikeQueueStatement(std::string_view line);

// One entry as read from the file, with where it lies.
struct QueueEntry {
    std::uint64_t begin = 0;          // byte offset of the statement line
    std::uint64_t end = 0;            // byte offset just past the entry
    std::string statement;
    std::vector<std::string> values;  // empty unless the line looks like a statement
};

enum class QueueRead {
    entry,          // a statement line with all its value lines
    not_statement,  // one line that is no statement (statement holds it; no values read)
    truncated,      // the file ends inside an entry
    end,            // nothing left
};

// Reads queue entries from a stream positioned at `offset`. Every line of a
// complete entry ends with a line feed: a last line without one is cut off.
class QueueFileReader {
public:
    QueueFileReader(std::istream& stream, std::uint64_t offset) : stream_(stream), offset_(offset) {}

    QueueRead Next(QueueEntry& entry);
    std::uint64_t Offset() const { return offset_; }

private:
    bool ReadLine(std::string& line);

    std::istream& stream_;
    std::uint64_t offset_;
};

// The bytes of an entry as the writer put them: statement and values, each
// with its line feed.
std::string QueueEntryBytes(const QueueEntry& entry);

// Appends `bytes` to `path` in one write, creating the file with mode 0600.
// On a short or failed write the file is cut back to its size before the
// call, so it never ends inside an entry. False (with `error`) on failure.
bool AppendQueueBytes(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// The saved progress (byte offset of the next entry) of the taken queue
// file; none when missing or unreadable.
std::optional<std::uint64_t> ReadQueueProgress(const std::filesystem::path& path);
// Replaces the saved progress (mode 0600); false when it cannot be written.
bool WriteQueueProgress(const std::filesystem::path& path, std::uint64_t offset);

// Positions the stream at `offset` when an entry may start there (0, or
// within the file just after a line feed) and returns true; otherwise
// positions it at the start and returns false.
bool SeekToEntry(std::istream& stream, std::uint64_t offset);

}  // namespace ovra
