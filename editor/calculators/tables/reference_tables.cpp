/*
 * Builds the table texts from constant drill lists and, for the decimal chart, from arithmetic
 * alone. Each builder fills one TableLine per row, placing the cells by absolute column, and
 * appends it to the growing table string. The lists run down the columns rather than across, so a
 * row gathers its cells from list positions a fixed distance apart: 7 for the pipe taps, 13 for
 * the letters, 20 for the number drills and 16 for the sixty-fourths.
 */
#include "editor/calculators/tables/reference_tables.h"

#include <fmt/format.h>

#include <numeric>
#include <string_view>

namespace ovra {
namespace {

// One line of a table, written left to right at fixed columns.
class TableLine {
public:
    // The text starting at `column`.
    TableLine& At(std::size_t column, std::string_view text)
    {
        // The line grows just far enough to hold this text, the gap filled with blanks, and is
        // never shortened. Cells can therefore be written in any order, and the line ends with its
        // rightmost cell.
        if (line_.size() < column + text.size())
            line_.resize(column + text.size(), ' ');
        line_.replace(column, text.size(), text);
        return *this;
    }

    // The text with its last character at `column`.
    TableLine& EndingAt(std::size_t column, std::string_view text) { return At(column + 1 - text.size(), text); }

    void AppendTo(std::string& table) const
    {
        table += line_;
        table += "\r\n";
    }

private:
    std::string line_;
};

struct PipeTap {
    std::string_view thread;
    std::string_view drill;
};

constexpr PipeTap kPipeTaps[] = {
    {"1/8-27", "R"},           {"1/4-18", "7/16"},        {"3/8-18", "37/64"},      {"1/2-14", "23/32"},
    {"3/4-14", "59/64"},       {"1-11.5", "1 5/32"},      {"1 1/4-11.5", "1 1/2"},
    {"1.5-11.5", "1 47/64"},   {"2-11.5", "2 7/32"},      {"2.5-8", "2 5/8"},       {"3-8", "3 1/4"},
    {"3.5-8", "3 3/4"},        {"4-8", "4 1/4"},
};
// The 13 taps split into 7 on the left and 6 on the right. With fewer rows than half the list,
// rounded up, the last taps would not be printed.
constexpr std::size_t kPipeTapRows = 7;

// Letter drills A to Z.
constexpr std::string_view kLetterSizes[26] = {
    ".234", ".238", ".242", ".246", ".250", ".257", ".261", ".266", ".272", ".277", ".281", ".290", ".295",
    ".302", ".316", ".323", ".332", ".339", ".348", ".358", ".368", ".377", ".386", ".397", ".404", ".413",
};

// Number drills 80 down to 1.
constexpr std::string_view kNumberSizes[80] = {
    ".014", ".015", ".016", ".018", ".020", ".021", ".023", ".024", ".025", ".026",  // 80 - 71
    ".028", ".029", ".031", ".032", ".033", ".035", ".036", ".037", ".038", ".039",  // 70 - 61
    ".040", ".041", ".042", ".043", ".047", ".052", ".055", ".060", ".064", ".067",  // 60 - 51
    ".070", ".073", ".076", ".079", ".081", ".082", ".086", ".089", ".094", ".096",  // 50 - 41
    ".098", ".100", ".102", ".104", ".107", ".110", ".111", ".113", ".116", ".120",  // 40 - 31
    ".129", ".136", ".141", ".144", ".147", ".150", ".152", ".154", ".157", ".159",  // 30 - 21
    ".161", ".166", ".170", ".173", ".177", ".180", ".182", ".185", ".189", ".191",  // 20 - 11
    ".194", ".196", ".199", ".201", ".204", ".206", ".209", ".213", ".221", ".228",  // 10 - 1
};

std::string_view NumberDrillSize(int number)
{
    // The list starts at 80, so number 80 is index 0 and number 1 is index 79. The number must lie
    // in 1 to 80, as nothing checks the index.
    return kNumberSizes[80 - number];
}

}  // namespace

std::string PipeTapDrillTable()
{
    std::string table;
    TableLine().At(0, " THREAD      DRILL        THREAD      DRILL").AppendTo(table);
    TableLine().At(0, " ------      -----        ------      -----").AppendTo(table);
    constexpr std::size_t kPairs = std::size(kPipeTaps);
    for (std::size_t row = 0; row < kPipeTapRows; ++row) {
        TableLine line;
        line.At(1, kPipeTaps[row].thread).At(13, kPipeTaps[row].drill);
        // The last row has no right-hand partner: 6 + 7 = 13 is already the number of taps, so
        // that line ends after its left pair.
        if (row + kPipeTapRows < kPairs)
            line.At(26, kPipeTaps[row + kPipeTapRows].thread).At(38, kPipeTaps[row + kPipeTapRows].drill);
        line.AppendTo(table);
    }
    return table;
}

std::string LetterDrillTable()
{
    std::string table;
    TableLine().At(0, "  LETTER    SIZE        LETTER    SIZE").AppendTo(table);
    TableLine().At(0, "  ------    ----        ------    ----").AppendTo(table);
    for (int row = 0; row < 13; ++row) {
        // At takes a string_view, and one made from a char array measures up to the terminating
        // zero, so the single letter needs one.
        const char left[] = {static_cast<char>('A' + row), '\0'};
        const char right[] = {static_cast<char>('N' + row), '\0'};
        TableLine()
            .At(4, left)
            .At(12, kLetterSizes[row])
            .At(26, right)
            .At(34, kLetterSizes[row + 13])
            .AppendTo(table);
    }
    return table;
}

std::string NumberDrillTable()
{
    std::string table;
    TableLine().At(0, " #   SIZE     #   SIZE     #   SIZE     #   SIZE").AppendTo(table);
    for (int row = 0; row < 20; ++row) {
        TableLine line;
        for (int column = 0; column < 4; ++column) {
            // Row 0 holds 80, 60, 40 and 20, and row 19 holds 61, 41, 21 and 1.
            const int number = 80 - 20 * column - row;
            const std::size_t offset = 13 * static_cast<std::size_t>(column);
            // EndingAt subtracts the length from an unsigned column, so a text may have at most
            // column + 1 characters. Here 80 ending at column 2 starts at 2 + 1 - 2 = 1.
            line.EndingAt(2 + offset, fmt::format("{}", number)).At(5 + offset, NumberDrillSize(number));
        }
        line.AppendTo(table);
    }
    return table;
}

std::string DecimalChartTable()
{
    std::string table;
    for (int row = 1; row <= 16; ++row) {
        TableLine line;
        for (int column = 0; column < 4; ++column) {
            const int sixty_fourths = row + 16 * column;
            const std::size_t slash = 3 + 19 * static_cast<std::size_t>(column);
            // Row 8 of column 1 is 8 + 16 = 24 sixty-fourths; the common divisor 8 turns it into
            // 3/8, with the 3 at column 21 and the slash at 22.
            const int common = std::gcd(sixty_fourths, 64);
            const int numerator = sixty_fourths / common;
            const int denominator = 64 / common;
            if (denominator == 1)
                line.At(slash, fmt::format("{}", numerator));
            else
                line.EndingAt(slash - 1, fmt::format("{}", numerator)).At(slash, fmt::format("/{}", denominator));
            // Six places show every sixty-fourth exactly, 1/64 being 0.015625. The front digit is
            // tested before it is dropped because 64/64 gives 1.000000 and must keep its 1.
            std::string decimal = fmt::format("{:.6f}", sixty_fourths / 64.0);
            if (decimal.front() == '0')
                decimal.erase(0, 1);
            line.EndingAt(slash + 11, decimal);
        }
        line.AppendTo(table);
    }
    return table;
}

}  // namespace ovra
