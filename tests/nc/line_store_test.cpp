#include "nc/line_store.h"

#include "foundation/text_conversion.h"
#include "nc/text_mode_reader.h"
#include "tests/nc/document_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::TempDir;

// Tiny blocks put block edges everywhere: splits, merges and edits that span
// several blocks all happen within a few lines.
const LineStoreLimits kBlockSizes[] = {{1, 1}, {2, 3}, {2, 5}, {3, 8}, {}};

struct ModelLine {
    std::u16string text;
    std::int32_t flags = 0;
};

std::string Describe(const LineStoreLimits& limits)
{
    return std::to_string(limits.maxLines) + " lines / " + std::to_string(limits.maxUnits) + " units";
}

void ExpectEqual(const LineStore& store, const std::vector<ModelLine>& model, const std::string& where)
{
    ASSERT_EQ(store.size(), model.size()) << where;
    std::size_t i = 0;
    for (const TextLine& line : store) {
        ASSERT_TRUE(line.text == model[i].text) << where << " line " << i;
        ASSERT_EQ(line.text.ToU16String(), model[i].text) << where << " line " << i;
        ASSERT_EQ(line.flags, model[i].flags) << where << " line " << i;
        ASSERT_EQ(store.Line(i).text, line.text) << where << " line " << i;   // a search finds the same line
        ++i;
    }
    ASSERT_LE(store.BlockCount(), store.size()) << where;
}

// Random insertions, deletions and flag changes, with Latin-1 and wider
// units, against a vector of lines.
TEST(LineStore, RandomEditsMatchAListOfLinesAtEveryBlockSize)
{
    const std::u16string pieces[] = {u"", u"a", u"G01 X1", u"\n", u"x\n", u"\ny", u"p\nq\nr", u"\n\n",
                                     u"caf\u00e9", u"\u20ac\n\u00e9", u"N10 G00 X10. Y20. Z-5. F1500 S12000 M03"};
    for (const LineStoreLimits& limits : kBlockSizes) {
        std::mt19937 random(11);
        for (int round = 0; round < 12; ++round) {
            LineStore store(limits);
            store.Reset();
            std::vector<ModelLine> model(1);
            for (int step = 0; step < 60; ++step) {
                const std::string where = Describe(limits) + " round " + std::to_string(round) + " step " +
                                          std::to_string(step);
                const std::size_t line = random() % model.size();
                const std::size_t column = random() % (model[line].text.size() + 1);
                switch (random() % 4) {
                case 0:
                case 1: {
                    const std::u16string& text = pieces[random() % std::size(pieces)];
                    const TextPosition after = store.Insert({line, column, -1}, text);
                    std::u16string tail = model[line].text.substr(column);
                    model[line].text.erase(column);
                    std::size_t start = 0;
                    std::size_t at = line;
                    for (std::size_t feed; (feed = text.find(u'\n', start)) != std::u16string::npos; start = feed + 1) {
                        model[at].text += text.substr(start, feed - start);
                        model.insert(model.begin() + static_cast<std::ptrdiff_t>(++at), ModelLine{});
                    }
                    model[at].text += text.substr(start);
                    ASSERT_EQ(after.line, at) << where;
                    ASSERT_EQ(after.column, model[at].text.size()) << where;
                    model[at].text += tail;
                    break;
                }
                case 2: {
                    const std::size_t last = line + random() % std::min<std::size_t>(model.size() - line, 4);
                    const std::size_t end_column = random() % (model[last].text.size() + 1);
                    if (last == line && end_column < column)
                        break;
                    store.Erase({line, column, -1}, {last, end_column, -1});
                    model[line].text = model[line].text.substr(0, column) + model[last].text.substr(end_column);
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(line + 1),
                                model.begin() + static_cast<std::ptrdiff_t>(last + 1));
                    break;
                }
                case 3: {
                    const auto flags = static_cast<std::int32_t>(random() % 16);
                    store.SetFlags(line, flags);
                    model[line].flags = flags;
                    break;
                }
                }
                ExpectEqual(store, model, where);

                // The first longest line, kept by the blocks through the edits.
                std::size_t longest = 0;
                for (std::size_t i = 1; i < model.size(); ++i)
                    if (model[i].text.size() > model[longest].text.size())
                        longest = i;
                ASSERT_EQ(store.FirstLongestLine(), longest) << where;

                // Offsets count a line break as one unit, both ways.
                std::size_t offset = 0;
                for (std::size_t i = 0; i < model.size(); ++i) {
                    for (std::size_t c = 0; c <= model[i].text.size(); c += 1 + model[i].text.size() / 3) {
                        ASSERT_EQ(store.OffsetOf({i, c, -1}), offset + c) << where;
                        const TextPosition back = store.PositionAt(offset + c);
                        ASSERT_EQ(back.line, i) << where;
                        ASSERT_EQ(back.column, c) << where;
                    }
                    offset += model[i].text.size() + 1;
                }
                ASSERT_EQ(store.PositionAt(offset).line, store.size()) << where;   // past the text
            }
        }
    }
}

// A block that reaches the units cap closes before the next line, so two
// blocks whose units add up to the cap cannot become one: merging them once
// dropped the second block's lines.
TEST(LineStore, BlocksFillingTheUnitsCapTogetherStayTwo)
{
    LineStore store({2, 5});
    store.Reset();
    store.Insert({0, 0, -1}, u"[G01\nX1\n");
    store.Erase({0, 3, -1}, {1, 0, -1});   // leaves 5 units beside a block of one empty line
    std::vector<std::u16string> lines;
    for (const TextLine& line : store)
        lines.push_back(line.text.ToU16String());
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"[G0X1", u""}));
    EXPECT_EQ(store.Line(1).text.size(), 0u);
}

TEST(LineStore, SelectedTextJoinsLinesWithTheSeparatorAtEveryBlockSize)
{
    for (const LineStoreLimits& limits : kBlockSizes) {
        LineStore store(limits);
        store.Reset();
        store.Insert({0, 0, -1}, u"N10 G01\nX1 \u00e9\n\nY2\u20ac\nM30");
        const struct { TextPosition start, end; std::u16string text; } cases[] = {
            {{0, 4, -1}, {0, 7, -1}, u"G01"},
            {{0, 4, -1}, {1, 2, -1}, u"G01\r\nX1"},
            {{1, 3, -1}, {4, 0, -1}, u"\u00e9\r\n\r\nY2\u20ac\r\n"},
            {{0, 0, -1}, {4, 3, -1}, u"N10 G01\r\nX1 \u00e9\r\n\r\nY2\u20ac\r\nM30"},
        };
        for (const auto& c : cases) {
            std::u16string out = u">";
            store.AppendText(c.start, c.end, out, u"\r\n");
            EXPECT_EQ(out, u">" + c.text) << Describe(limits);
        }
    }
}

// A unit above 0xFF widens its own block only; the rest stay one byte a unit.
TEST(LineStore, WideUnitsWidenOnlyTheirBlock)
{
    LineStore store({2, 64});
    store.Reset();
    store.Insert({0, 0, -1}, u"A\nB\nC\nD\nE\nF");
    store.Insert({2, 1, -1}, u"\u20ac");
    std::string widths;
    for (const TextLine& line : store)
        widths += line.text.IsWide() ? 'W' : 'N';
    EXPECT_EQ(widths, "NNWWNN");
    EXPECT_EQ(store.Line(2).text, std::u16string_view(u"C\u20ac"));
    store.Insert({4, 0, -1}, u"\u00e9");   // Latin-1 keeps its block narrow
    EXPECT_FALSE(store.Line(4).text.IsWide());
}

// ---------------------------------------------------------------------------
// Reading a file

// How the editor has always read a file: text-mode blocks of 4096 bytes,
// each piece up to the last byte below 0x80 of a block decoded on its own.
std::vector<std::u16string> ReadAsTextModeBlocks(const std::filesystem::path& path)
{
    TextModeReader reader;
    EXPECT_FALSE(reader.Open(path));
    std::u16string text;
    std::string pending, block;
    for (;;) {
        EXPECT_FALSE(reader.ReadBlock(block));
        const std::size_t old_size = pending.size();
        pending += block;
        const bool last = block.size() < TextModeReader::kBlockSize;
        std::size_t end = pending.size();
        if (!last)
            while (end > old_size && static_cast<unsigned char>(pending[end - 1]) >= 0x80)
                --end;
        if (!last && end == old_size)
            end = 0;
        text += FromUtf8(std::string_view(pending).substr(0, end));
        pending.erase(0, end);
        if (last)
            break;
    }
    std::vector<std::u16string> lines(1);
    for (const char16_t unit : text) {
        if (unit == u'\n')
            lines.emplace_back();
        else
            lines.back() += unit;
    }
    return lines;
}

std::vector<std::u16string> LinesOf(const LineStore& store)
{
    std::vector<std::u16string> lines;
    for (const TextLine& line : store)
        lines.push_back(line.text.ToU16String());
    return lines;
}

std::string RandomProgram(std::mt19937& random, std::size_t size)
{
    const std::string_view pieces[] = {"N10 G01 X1.5", "\r\n", "\n", "\r", "\x1a", "(CAF\xc3\xa9)", "\xe9", "\xc3",
                                       "\xa9", "\xe2\x82\xac", " ", "Y-2.", "\n\r", "\x80\x80"};
    std::string bytes;
    while (bytes.size() < size)
        bytes += pieces[random() % std::size(pieces)];
    return bytes;
}

// Every way the reads and buffers can split a file gives the lines the
// editor's text mode and piecewise decoding give.
TEST(ReadLineStore, ReadsAsTheTextModeBlocksDoAtEverySplit)
{
    std::mt19937 random(5);
    std::vector<std::string> files = {
        "",
        "A\r\nB\rC\n\rD\r\r\nE\x1a",
        "A\x1a\x1a",
        "\r",
        std::string(4095, 'a') + "\r\n" + "\xc3\xa9",
        std::string(4094, 'a') + "\xc3\xa9\r\nb",
        "\xc3\xa9" + std::string(4094, 'a') + "\xe9" + std::string(5000, 'b') + "\xc3\xa9",
        std::string(4096, '\xe9') + "x\r\n" + std::string(4096, 'y'),
        std::string(8192, 'z'),
        std::string(8192, 'z') + "\xc3\xa9",
        // Blocks count the text's bytes, a CR LF as one: here that alone keeps
        // the UTF-8 piece before the block's end apart from the Windows-1252 one after it.
        [] {
            std::string s;
            for (int i = 0; i < 100; ++i) s += "\r\n";
            return s + std::string(3900, 'a') + "\xc3\xa9" + std::string(98, 'a') + "\xe9" + std::string(50, 'b');
        }(),
    };
    for (int i = 0; i < 6; ++i)
        files.push_back(RandomProgram(random, 2000 + random() % 12000));
    // ASCII blocks around decoded pieces, with lines long and short.
    std::string mixed;
    for (int i = 0; i < 400; ++i)
        mixed += i % 97 == 0 ? "(\xc3\xa9)\r\n" : "N" + std::to_string(i) + " G01 X" + std::string(i % 40, '1') + "\r\n";
    files.push_back(mixed);

    const LineReadOptions splits[] = {{1, 1}, {3, 7}, {16, 100}, {17, 0}, {4096, 5000}, {65536, 0}, {}};
    TempDir dir;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto path = dir.WriteFile("p.nc", files[f]);
        const std::vector<std::u16string> expected = ReadAsTextModeBlocks(path);
        for (const LineReadOptions& split : splits) {
            for (const LineStoreLimits& limits : {LineStoreLimits{3, 8}, LineStoreLimits{}}) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                LineStore store(limits);
                EXPECT_FALSE(ReadLineStore(fd, store, split));
                ::close(fd);
                ASSERT_EQ(LinesOf(store), expected) << "file " << f << ", reads of " << split.chunk << ", first buffer "
                                                    << split.firstBuffer << ", " << Describe(limits);
            }
        }
    }
}

TEST(ReadLineStore, AFailedReadLeavesTheStoreAsItWas)
{
    TempDir dir;
    const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LineStore store;
    store.Reset();
    store.Insert({0, 0, -1}, u"kept\nlines");
    EXPECT_EQ(ReadLineStore(fd, store), std::errc::is_a_directory);
    ::close(fd);
    EXPECT_EQ(LinesOf(store), (std::vector<std::u16string>{u"kept", u"lines"}));
}

}  // namespace
}  // namespace ovra
