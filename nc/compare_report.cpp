/*
 * Compares two files in two stages and reports what differs. A plain line comparison settles
 * identical files first; only otherwise are both loaded as documents, where Compare sets marks on
 * their lines. The report is then a walk over both sets of marks, each run of marked lines
 * becoming one block. The file variant collects that text in memory and converts its line ends
 * before writing.
 */
#include "nc/compare_report.h"

#include "foundation/read_line.h"
#include "foundation/text_conversion.h"
#include "nc/text_edit_document.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

namespace ovra {

namespace {

bool IsMarked(const TextLine& line)
{
    return (line.flags & CompareMarkMask) != 0;
}

// One block of directly following marked lines of one document.
std::size_t WriteBlock(std::ostream& out, const TextEditDocument& document, std::size_t line, std::size_t count,
                       char side, const std::filesystem::path& path, const char* one_sided)
{
    out << side << ' ' << path.string() << '\n';
    // Returns the first line not written, where the caller goes on. It moves forward only if the
    // starting line is marked and below count.
    for (; line < count && IsMarked(document.GetLine(line)); ++line) {
        const TextLine text_line = document.GetLine(line);
        // Numbers are one-based and LineChanged wins over the one-sided label: a changed line at
        // index 4 starts with "5 (modified): ".
        out << line + 1 << ' ' << ((text_line.flags & LineChanged) ? "(modified)" : one_sided) << ": "
            << ToUtf8(text_line.text.ToU16String()) << '\n';
    }
    out << '\n';
    return line;
}

}  // namespace

bool FilesIdentical(const std::filesystem::path& first, const std::filesystem::path& second)
{
    std::ifstream first_file(first, std::ios::binary);
    std::ifstream second_file(second, std::ios::binary);
    // A file that cannot be opened is read like an empty one.
    std::istringstream empty;
    std::istream& a = first_file.is_open() ? static_cast<std::istream&>(first_file) : empty;
    std::istringstream other_empty;
    std::istream& b = second_file.is_open() ? static_cast<std::istream&>(second_file) : other_empty;

    std::string line_a, line_b;
    for (;;) {
        ReadLineAnyEnding(a, line_a);
        ReadLineAnyEnding(b, line_b);
        // The texts are compared before the stream states, so a last line read together with the
        // end of the file still counts.
        if (line_a != line_b)
            return false;
        // A stream that stopped on a read error has not reached its end, so the result is then
        // false even though the lines so far were equal.
        if (!a || !b)
            return a.eof() && b.eof();
    }
}

bool CompareFilesToStream(const std::filesystem::path& first, const std::filesystem::path& second,
                          std::ostream& out)
{
    if (FilesIdentical(first, second))
        return true;
    try {
        // Files that cannot be opened leave their document without lines.
        TextEditDocument left, right;
        left.OnOpenDocument(first);
        right.OnOpenDocument(second);
        // A negative result means the compare failed, so no usable marks exist and nothing is
        // written.
        if (left.Compare(right) < 0)
            return false;

        // A document without lines counts as one empty line.
        const std::size_t left_count = std::max<std::size_t>(left.LineCount(), 1);
        const std::size_t right_count = std::max<std::size_t>(right.LineCount(), 1);
        std::size_t j = 0;
        std::size_t i = 0;
        while (j < left_count || i < right_count) {
            if (IsMarked(left.GetLine(j)))
                j = WriteBlock(out, left, j, left_count, '<', first, "+");
            else
                ++j;
            if (IsMarked(right.GetLine(i)))
                i = WriteBlock(out, right, i, right_count, '>', second, "(deleted)");
            else
                ++i;
        }
    } catch (const std::exception&) {
        // The report stays as far as it got; the files still differ.
    }
    return false;
}

bool CompareFilesToReport(const std::filesystem::path& first, const std::filesystem::path& second,
                          const std::filesystem::path& report)
{
    std::ofstream file(report, std::ios::binary | std::ios::trunc);
    std::ostringstream text;
    const bool identical = CompareFilesToStream(first, second, text);
    if (file.is_open()) {
        // Text mode: every line feed goes out as CR LF.
        const std::string body = std::move(text).str();
        std::string crlf;
        // Leaves room for one added CR per 16 bytes; shorter lines only cost a reallocation.
        crlf.reserve(body.size() + body.size() / 16);
        for (const char c : body) {
            if (c == '\n')
                crlf.push_back('\r');
            crlf.push_back(c);
        }
        file.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
    }
    return identical;
}

}  // namespace ovra
