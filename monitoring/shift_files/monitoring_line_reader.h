#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovra {

// Bounds of one reader. The defaults are the station's; tests and the fuzz
// target shrink them to reach refills and over-long lines with small inputs.
struct MonitoringLineLimits {
    std::size_t max_line_bytes = 64 * 1024;  // raw bytes kept of one line, quoted fields included
    std::size_t buffer_bytes = 256 * 1024;   // read size for a file; raised to hold two whole lines
};

// Splits the servers' monitoring text (".MON" and "MonitorData" files) into
// lines and their comma-separated fields.
//
// The text is 8-bit; every CR and every LF ends a line, but the LF of a CR LF
// pair is taken with its CR: the empty line between them would only be
// skipped (it has fewer than three fields) by every reader. A field that begins with '"' is quoted: commas, CR and LF
// inside it belong to it and "" stands for one '"'; a lone '"' ends the
// quoting and the field goes on, unquoted, to the next comma or line end. A
// '"' anywhere else is an ordinary character.
//
// A line is read to at most max_line_bytes raw bytes and delivered cut there;
// the rest of it is skipped up to its next unquoted line end, still following
// the quotes. So a stray quote can make one line of the rest of a file, but
// never holds more than that much of it in memory, and every byte is looked
// at once: a file read every second stays cheap whatever it holds.
class MonitoringLineReader {
public:
    // The whole text in memory; not copied, so it must outlive the reader.
    explicit MonitoringLineReader(std::string_view text, MonitoringLineLimits limits = {});
    // A file opened for reading, read from its current offset to its end (a
    // read error counts as the end); the caller keeps and closes it.
    explicit MonitoringLineReader(int fd, MonitoringLineLimits limits = {});

    ~MonitoringLineReader();

    MonitoringLineReader(const MonitoringLineReader&) = delete;
    MonitoringLineReader& operator=(const MonitoringLineReader&) = delete;

    // The fields of the next line (at least one, possibly empty), valid until
    // the next call; false once the input is used up.
    bool Next(std::vector<std::string_view>& fields);

private:
    // Where the reader stands inside a line's quoting.
    enum class Quoting { field_start, unquoted, quoted, quote_in_quoted };

    // Makes at least max_line_bytes + 1 bytes available from pos_, or all that
    // is left of the file.
    void EnsureWindow();
    // Appends file bytes after end_ until the buffer is full or the file ends.
    void ReadMore();
    bool NextQuoted(const char* begin, const char* window_end, std::vector<std::string_view>& fields);
    // Moves past the rest of an over-long line, continuing from `state`.
    void SkipRestOfLine(Quoting state);

    const char* data_ = nullptr;
    std::size_t pos_ = 0;  // start of the next line in data_
    std::size_t end_ = 0;  // end of the valid bytes in data_
    bool at_end_ = true;   // nothing follows end_
    int fd_ = -1;
    std::size_t max_line_;
    std::optional<Quoting> skip_from_;  // the last line was cut: where its rest begins
    bool after_cr_ = false;             // the last line ended with CR
    // File bytes: the thread's spare buffer when it is free and large
    // enough, else one of the reader's own. Never zero-filled, as every byte
    // used is read first.
    char* buffer_ = nullptr;
    std::size_t buffer_size_ = 0;
    std::unique_ptr<char[]> own_buffer_;
    bool borrowed_ = false;
    std::string unquoted_;                                  // field bytes of a line with quotes
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // its fields in unquoted_
};

}  // namespace ovra
