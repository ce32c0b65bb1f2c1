/*
 * Checks four text tables of drill sizes and decimal equivalents character by character. The table
 * tests keep their own copy of the values, or compute them, write them at fixed columns on a blank
 * line, join the lines and compare the whole string with what the table function returns. Some
 * lines are also compared with literals written out by hand, which ties the expected grid itself
 * to visible columns. A separate test covers what the four tables share: the line ending, no
 * trailing blanks and no tabs.
 */
#include "editor/calculators/tables/reference_tables.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace ovra {
namespace {

// An expected line built on a blank grid: each value written where its
// column says, the trailing blanks cut.
class Grid {
public:
    // Overwrites as many characters as the text has, so the line keeps its width and values
    // further right stay where they are. Columns count from 0, and returning the grid lets calls
    // be chained.
    Grid& Left(std::size_t column, const std::string& text)
    {
        line_.replace(column, text.size(), text);
        return *this;
    }
    // The last column is inclusive: "80" with last column 2 starts at 2 + 1 - 2 = 1. The text may
    // have at most last_column + 1 characters, because the subtraction is unsigned.
    Grid& Right(std::size_t last_column, const std::string& text)
    {
        return Left(last_column + 1 - text.size(), text);
    }
    // On a grid with nothing written, find_last_not_of gives npos, npos + 1 wraps to 0, and the
    // result is just CR LF.
    std::string Line() const { return line_.substr(0, line_.find_last_not_of(' ') + 1) + "\r\n"; }

private:
    std::string line_ = std::string(100, ' ');
};

// Splits at CR LF and drops the pair, so a table of two lines gives two strings with no empty one
// after the last ending. An empty table gives no lines.
std::vector<std::string> Lines(const std::string& table)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = table.find("\r\n", start);
        if (end == std::string::npos) {
            // The failure is recorded without ending the test. The loop has to stop here, since
            // npos + 2 would wrap to 1 and start the scan over.
            ADD_FAILURE() << "a line without CR LF at the end";
            break;
        }
        lines.push_back(table.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ReferenceTables, EveryLineEndsInCrLfWithoutTrailingBlanks)
{
    for (const std::string& table : {PipeTapDrillTable(), LetterDrillTable(), NumberDrillTable(), DecimalChartTable()}) {
        // Stops before the unsigned size() - 2 below could wrap around on a shorter table.
        ASSERT_GE(table.size(), 2u);
        EXPECT_EQ(table.substr(table.size() - 2), "\r\n");
        for (const std::string& line : Lines(table)) {
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.back(), ' ') << '"' << line << '"';
            // Lines splits at the pair alone, so a lone CR or LF would still be inside a line and
            // is caught here.
            EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << line;
        }
    }
}

TEST(ReferenceTables, PipeTapDrillSizes)
{
    const std::pair<const char*, const char*> left[] = {
        {"1/8-27", "R"},      {"1/4-18", "7/16"},   {"3/8-18", "37/64"},     {"1/2-14", "23/32"},
        {"3/4-14", "59/64"},  {"1-11.5", "1 5/32"}, {"1 1/4-11.5", "1 1/2"},
    };
    const std::pair<const char*, const char*> right[] = {
        {"1.5-11.5", "1 47/64"}, {"2-11.5", "2 7/32"}, {"2.5-8", "2 5/8"},
        {"3-8", "3 1/4"},        {"3.5-8", "3 3/4"},   {"4-8", "4 1/4"},
    };
    std::string expected = " THREAD      DRILL        THREAD      DRILL\r\n"
                           " ------      -----        ------      -----\r\n";
    for (std::size_t row = 0; row < 7; ++row) {
        Grid line;
        line.Left(1, left[row].first).Left(13, left[row].second);
        // The right half has six sizes against seven on the left, so the last row is written on
        // the left alone and ends right after "1 1/2".
        if (row < 6)
            line.Left(26, right[row].first).Left(38, right[row].second);
        expected += line.Line();
    }
    EXPECT_EQ(PipeTapDrillTable(), expected);
    EXPECT_EQ(Lines(PipeTapDrillTable())[2], " 1/8-27      R            1.5-11.5    1 47/64");
    EXPECT_EQ(Lines(PipeTapDrillTable())[8], " 1 1/4-11.5  1 1/2");
}

TEST(ReferenceTables, LetterDrillSizes)
{
    const char* sizes[26] = {
        ".234", ".238", ".242", ".246", ".250", ".257", ".261", ".266", ".272", ".277", ".281", ".290", ".295",
        ".302", ".316", ".323", ".332", ".339", ".348", ".358", ".368", ".377", ".386", ".397", ".404", ".413",
    };
    std::string expected = "  LETTER    SIZE        LETTER    SIZE\r\n"
                           "  ------    ----        ------    ----\r\n";
    // One row pairs letters 13 apart: row 0 holds A with sizes[0], .234, and N with sizes[13],
    // .302.
    for (int row = 0; row < 13; ++row) {
        expected += Grid()
                        .Left(4, std::string(1, static_cast<char>('A' + row)))
                        .Left(12, sizes[row])
                        .Left(26, std::string(1, static_cast<char>('N' + row)))
                        .Left(34, sizes[row + 13])
                        .Line();
    }
    EXPECT_EQ(LetterDrillTable(), expected);
    EXPECT_EQ(Lines(LetterDrillTable())[2], "    A       .234          N       .302");
}

TEST(ReferenceTables, NumberDrillSizes)
{
    // Sizes of the drills 80 down to 1.
    const char* sizes[80] = {
        ".014", ".015", ".016", ".018", ".020", ".021", ".023", ".024", ".025", ".026", ".028", ".029", ".031",
        ".032", ".033", ".035", ".036", ".037", ".038", ".039", ".040", ".041", ".042", ".043", ".047", ".052",
        ".055", ".060", ".064", ".067", ".070", ".073", ".076", ".079", ".081", ".082", ".086", ".089", ".094",
        ".096", ".098", ".100", ".102", ".104", ".107", ".110", ".111", ".113", ".116", ".120", ".129", ".136",
        ".141", ".144", ".147", ".150", ".152", ".154", ".157", ".159", ".161", ".166", ".170", ".173", ".177",
        ".180", ".182", ".185", ".189", ".191", ".194", ".196", ".199", ".201", ".204", ".206", ".209", ".213",
        ".221", ".228",
    };
    // Numbers are aligned by their last column and sizes by their first, so 1 in the last row
    // stands under the units digit of 21 to 80.
    const std::size_t number_ends[4] = {2, 15, 28, 41};
    const std::size_t size_starts[4] = {5, 18, 31, 44};
    std::string expected = " #   SIZE     #   SIZE     #   SIZE     #   SIZE\r\n";
    for (int k = 0; k < 20; ++k) {
        Grid line;
        for (int column = 0; column < 4; ++column) {
            // The table runs down a column before going right: k = 0 gives 80, 60, 40, 20 and k =
            // 19 gives 61, 41, 21, 1. The size of number 60 is sizes[80 - 60], .040.
            const int number = 80 - 20 * column - k;
            line.Right(number_ends[column], std::to_string(number)).Left(size_starts[column], sizes[80 - number]);
        }
        expected += line.Line();
    }
    EXPECT_EQ(NumberDrillTable(), expected);
    EXPECT_EQ(Lines(NumberDrillTable())[1], " 80  .014     60  .040     40  .098     20  .161");
    EXPECT_EQ(Lines(NumberDrillTable())[20], " 61  .039     41  .096     21  .159      1  .228");
}

TEST(ReferenceTables, DecimalChart)
{
    const std::size_t slashes[4] = {3, 22, 41, 60};
    const std::size_t decimal_ends[4] = {14, 33, 52, 71};
    std::string expected;
    for (int r = 1; r <= 16; ++r) {
        Grid line;
        for (int column = 0; column < 4; ++column) {
            const int n = r + 16 * column;
            // The fraction is reduced by the common divisor: n = 16 gives 16, hence 1/4. The slash
            // stays in its column whatever the lengths on both sides.
            const int common = std::gcd(n, 64);
            // 64/64 would reduce to 1/1, so the whole inch is written as a plain 1 in the slash's
            // column.
            if (n == 64) {
                line.Left(slashes[column], "1");
            } else {
                line.Right(slashes[column] - 1, std::to_string(n / common));
                line.Left(slashes[column], "/" + std::to_string(64 / common));
            }
            // Six places hold any 64th exactly, as 1/64 is 0.015625, so no rounding enters the
            // comparison.
            std::string decimal = fmt::format("{:.6f}", n / 64.0);
            if (n < 64)
                decimal.erase(0, 1);  // no leading zero
            line.Right(decimal_ends[column], decimal);
        }
        expected += line.Line();
    }
    EXPECT_EQ(DecimalChartTable(), expected);
    const std::vector<std::string> lines = Lines(DecimalChartTable());
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "  1/64  .015625     17/64  .265625     33/64  .515625     49/64  .765625");
    EXPECT_EQ(lines[15], "  1/4   .250000      1/2   .500000      3/4   .750000       1   1.000000");
}

}  // namespace
}  // namespace ovra
