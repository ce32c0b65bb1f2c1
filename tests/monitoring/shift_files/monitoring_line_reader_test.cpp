#include "monitoring/shift_files/monitoring_line_reader.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace ovra {
namespace {

using Lines = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

Lines ReadAll(MonitoringLineReader& reader)
{
    Lines lines;
    std::vector<std::string_view> fields;
    while (reader.Next(fields))
        lines.emplace_back(fields.begin(), fields.end());
    return lines;
}

Lines FromMemory(std::string_view text, MonitoringLineLimits limits = {})
{
    MonitoringLineReader reader(text, limits);
    return ReadAll(reader);
}

// The same text read through a file, in reads as small as the limits allow.
Lines FromFile(std::string_view text, MonitoringLineLimits limits = {})
{
    test::TempDir dir;
    const auto path = dir.WriteFile("lines.MON", text);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    MonitoringLineReader reader(fd, limits);
    Lines lines = ReadAll(reader);
    ::close(fd);
    return lines;
}

struct LineCase {
    const char* name;
    std::string text;
    Lines lines;
};

const LineCase kLineCases[] = {
    {"empty text", "", {}},
    {"last line without an end", "a,b,c", {{"a", "b", "c"}}},
    {"LF", "a,b\nc\n", {{"a", "b"}, {"c"}}},
    {"CR LF ends one line", "a\r\nb\r\n", {{"a"}, {"b"}}},
    {"CR alone, LF CR and CR CR LF", "a\rb\n\rc\r\r\nd", {{"a"}, {"b"}, {""}, {"c"}, {""}, {"d"}}},
    {"empty fields", ",,\n", {{"", "", ""}}},
    {"quoted comma", "\"x,y\",z\n", {{"x,y", "z"}}},
    {"quoted line ends", "1,\"two\r\nlines\",3\nnext", {{"1", "two\r\nlines", "3"}, {"next"}}},
    {"doubled quotes", "\"say \"\"hi\"\"\",1", {{"say \"hi\"", "1"}}},
    {"the field goes on after its closing quote", "\"ab\"cd,e", {{"abcd", "e"}}},
    {"a quote inside an unquoted field", "ab\"cd,e\"f", {{"ab\"cd", "e\"f"}}},
    {"quotes after the closing quote stay", "\"ab\"c\"d\",e", {{"abc\"d\"", "e"}}},
    {"empty quoted field", "\"\",\"\"\"\"", {{"", "\""}}},
    {"unterminated quote runs to the end", "\"open,rest\nmore", {{"open,rest\nmore"}}},
    {"a lone quote at the end", "a,\"", {{"a", ""}}},
    {"NUL and high bytes are plain bytes", "a\0b,\xFF\xFE\n"s, {{"a\0b"s, "\xFF\xFE"}}},
};

TEST(MonitoringLineReader, SplitsLinesAndFields)
{
    for (const auto& c : kLineCases) {
        EXPECT_EQ(FromMemory(c.text), c.lines) << c.name;
        EXPECT_EQ(FromFile(c.text), c.lines) << c.name;
    }
}

// Refills fall between any two bytes; with small limits some lines are cut.
// The file reader must always agree with the reader of the same bytes in
// memory, and with the plain answer wherever no line is longer than the limit.
TEST(MonitoringLineReader, FileReadsAgreeAtEveryLimit)
{
    std::string all;
    for (const auto& c : kLineCases)
        all += c.text + "\n";
    all += "x,\"a\"\"b\"\"\r\nc\",\"\"\"\",tail\n,\"\",";
    for (std::size_t limit = 1; limit <= 24; ++limit) {
        const MonitoringLineLimits limits{limit, 1};
        EXPECT_EQ(FromFile(all, limits), FromMemory(all, limits)) << "limit " << limit;
    }
    for (const auto& c : kLineCases) {
        const MonitoringLineLimits limits{c.text.size() + 1, 1};
        EXPECT_EQ(FromFile(c.text, limits), c.lines) << c.name;
    }
}

TEST(MonitoringLineReader, OverlongLinesAreCutAndTheRestSkipped)
{
    const struct {
        const char* name;
        std::string text;
        std::size_t limit;
        Lines lines;
    } cases[] = {
        {"plain", "abcdefgh\nxy\n", 4, {{"abcd"}, {"xy"}}},
        {"cut inside a field", "ab,cdefgh\nxy", 4, {{"ab", "c"}, {"xy"}}},
        {"cut after a comma", "abc,defgh\nxy", 4, {{"abc", ""}, {"xy"}}},
        {"a quote after the cut is plain", "abcd\"\"x\nz", 4, {{"abcd"}, {"z"}}},
        {"a quoted line end after the cut", "abc,\"quoted\nstill\"\nnext\n", 5, {{"abc", ""}, {"next"}}},
        {"a field opening with a quote after the cut", "abc,\"x\ny\"\nnext", 4, {{"abc", ""}, {"next"}}},
        // The quote at the cut pairs with the next one: the line end between
        // them is quoted, so the line goes on to the one after.
        {"a doubled quote across the cut", "\"ab\"\"\n\"\nz", 4, {{"ab"}, {"z"}}},
        {"the limit exactly", "abcd\nef", 4, {{"abcd"}, {"ef"}}},
    };
    for (const auto& c : cases) {
        const MonitoringLineLimits limits{c.limit, 1};
        EXPECT_EQ(FromMemory(c.text, limits), c.lines) << c.name;
        EXPECT_EQ(FromFile(c.text, limits), c.lines) << c.name;
    }
}

// A 10 MB line, and an unterminated quote followed by a large file: each
// gives one line of the default 64 KiB, and the reading goes on after the
// first or ends with the second.
TEST(MonitoringLineReader, HugeLinesKeepTheirFirst64KiB)
{
    const std::size_t kLimit = MonitoringLineLimits{}.max_line_bytes;
    const std::string huge(10'000'000, 'x');
    const Lines huge_lines = FromFile(huge + "\nnext,line\n");
    ASSERT_EQ(huge_lines.size(), 2u);
    ASSERT_EQ(huge_lines[0].size(), 1u);
    EXPECT_EQ(huge_lines[0][0].size(), kLimit);
    EXPECT_EQ(huge_lines[0][0].find_first_not_of('x'), std::string::npos);
    EXPECT_EQ(huge_lines[1], (std::vector<std::string>{"next", "line"}));

    std::string open_quote = "1,\"";
    for (int i = 0; i < 200'000; ++i)
        open_quote += "03/05/24,06:00:00,_CON\n";
    const Lines quoted = FromFile(open_quote);
    ASSERT_EQ(quoted.size(), 1u);
    ASSERT_EQ(quoted[0].size(), 2u);
    EXPECT_EQ(quoted[0][1].size(), kLimit - 3);
}

// The server may truncate or replace the file while the station reads it:
// what was read stands, and the reading ends where the file now ends.
TEST(MonitoringLineReader, FilesThatShrinkOrVanishWhileRead)
{
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "03/05/24,06:00:" + std::to_string(10 + i % 50) + ",_CON,line " + std::to_string(i) + "\n";
    const MonitoringLineLimits small{64, 1};  // reads of 130 bytes

    for (const bool remove : {false, true}) {
        const auto path = dir.WriteFile("shrinking.MON", text);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        MonitoringLineReader reader(fd, small);
        std::vector<std::string_view> fields;
        ASSERT_TRUE(reader.Next(fields));
        EXPECT_EQ(fields.back(), "line 0");
        if (remove) {
            ASSERT_EQ(::unlink(path.c_str()), 0);  // the open file still reads to its end
        } else {
            ASSERT_EQ(::truncate(path.c_str(), 200), 0);
        }
        std::size_t lines = 1;
        std::string last;
        while (reader.Next(fields)) {
            ++lines;
            last = std::string(fields.back());
        }
        ::close(fd);
        if (remove) {
            EXPECT_EQ(lines, 100u);
            EXPECT_EQ(last, "line 99");
        } else {
            EXPECT_LT(lines, 10u);  // the bytes already read, then the truncated rest
        }
    }
}

// Readers of one thread share one buffer: two open at once, the second made
// while the first is half way, each read their own file to the end; so does
// one made after both, in whatever the buffer held before.
TEST(MonitoringLineReader, ReadersOpenAtOnceKeepTheirOwnBytes)
{
    test::TempDir dir;
    std::string first;
    std::string second;
    for (int i = 0; i < 200; ++i) {
        first += "a" + std::to_string(i) + ",first\n";
        second += "b" + std::to_string(i) + ",second\r\n";
    }
    const auto open = [&](const char* name, const std::string& text) {
        const int fd = ::open(dir.WriteFile(name, text).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        return fd;
    };
    const int a = open("a.MON", first);
    const int b = open("b.MON", second);
    const MonitoringLineLimits small{64, 1};
    MonitoringLineReader outer(a, small);
    std::vector<std::string_view> fields;
    ASSERT_TRUE(outer.Next(fields));
    EXPECT_EQ(fields, (std::vector<std::string_view>{"a0", "first"}));
    Lines inner_lines;
    {
        MonitoringLineReader inner(b, small);
        inner_lines = ReadAll(inner);
    }
    Lines outer_lines = ReadAll(outer);
    outer_lines.insert(outer_lines.begin(), {"a0", "first"});
    EXPECT_EQ(outer_lines, FromMemory(first));
    EXPECT_EQ(inner_lines, FromMemory(second));
    ::close(a);
    ::close(b);
    EXPECT_EQ(FromFile(second), FromMemory(second));
    EXPECT_EQ(FromFile(first, small), FromMemory(first));
}

}  // namespace
}  // namespace ovra
