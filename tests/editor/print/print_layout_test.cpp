/*
 * Checks the arithmetic that lays a program out on paper. Margins in inches become a rectangle in
 * tenths of a millimetre, the rectangle yields columns and rows, and the rows yield a page count.
 * The WrapTest cases put one line into a document, measure it on a recording canvas and compare
 * the pieces it is cut into, with their colour runs, against positions worked out by hand.
 */
#include "editor/print/print_layout.h"
#include "editor/view/text_edit_view_geometry.h"
#include "nc/text_edit_document.h"
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The margins come in the order left, right, top, bottom, while expected follows Rect's own order
// of left, top, right, bottom.
struct RectCase {
    const char* name;
    float left, right, top, bottom;
    Rect expected;
};

TEST(PrintLayoutTest, PrintableRectTurnsInchesIntoTruncatedTenthsOfMillimetres)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An inch is 254 units and the fraction is dropped: 0.25 gives 63.5, so 63. Margins that are
    // too wide are not clamped: 9 inches a side put left at 2286 and right at -186, an inverted
    // rectangle.
    const RectCase cases[] = {
        {"one inch", 1.0f, 1.0f, 1.0f, 1.0f, {254, 254, 2100 - 254, 2970 - 254}},
        {"fractions truncate", 0.5f, 0.3f, 0.25f, 0.99f, {127, 63, 2100 - 76, 2970 - 251}},
        {"none", 0.0f, 0.0f, 0.0f, 0.0f, {0, 0, 2100, 2970}},
        {"not a number or negative counts as none", nan, -2.0f, nan, -1.0f, {0, 0, 2100, 2970}},
        {"wider than the page", 9.0f, 9.0f, 1.0f, 1.0f, {2286, 254, 2100 - 2286, 2970 - 254}},
    };
    for (const RectCase& c : cases) {
        EditorPrintOptions options;
        options.LeftMargin = c.left;
        options.RightMargin = c.right;
        options.TopMargin = c.top;
        options.BottomMargin = c.bottom;
        const Rect rect = PrintableRect(options, 210, 297);
        EXPECT_EQ(rect.left, c.expected.left) << c.name;
        EXPECT_EQ(rect.top, c.expected.top) << c.name;
        EXPECT_EQ(rect.right, c.expected.right) << c.name;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.name;
    }
}

TEST(PrintLayoutTest, RowsPerColumnLeaveRoomForHeaderAndPageNumbersAndNeverGoNegative)
{
    // Header and page numbers each cost two lines: 600 / 40 is 15, less two is 13, less four is
    // 11. A height of 150 falls short of the 160 that both need, so it gives 0.
    struct Case {
        bool header, numbers;
        int height, line_height, rows;
    } const cases[] = {
        {false, false, 600, 40, 15}, {true, false, 600, 40, 13}, {false, true, 600, 40, 13},
        {true, true, 600, 40, 11},   {true, true, 150, 40, 0},   {true, true, -300, 40, 0},
        {false, false, 39, 40, 0},
    };
    for (const Case& c : cases) {
        EditorPrintOptions options;
        options.PrintHeader = c.header;
        options.PrintPageNumbers = c.numbers;
        EXPECT_EQ(PrintRowsPerColumn(Rect{0, 0, 1000, c.height}, c.line_height, options), c.rows)
            << c.header << c.numbers << " " << c.height;
    }
}

TEST(PrintLayoutTest, TwoColumnsSplitTheWidthAroundAFiveMillimetreGutter)
{
    EditorPrintOptions options;
    options.LeftMargin = options.RightMargin = options.TopMargin = options.BottomMargin = 0.0f;
    // 100 by 60 mm is 1000 by 600 units. Each column gets (1000 - 50) / 2 = 475, and the second
    // starts at 475 + 50. The default options print header and page numbers, which leaves 11 rows
    // a column.
    PrintPageLayout layout = MakePrintPageLayout(options, 100, 60, 40);
    EXPECT_EQ(layout.ColumnWidth(), 475);
    EXPECT_EQ(layout.ColumnLeft(0), 0);
    EXPECT_EQ(layout.ColumnLeft(1), 525);
    EXPECT_EQ(layout.RowsPerPage(), 22);

    options.PrintTwoColumns = false;
    layout = MakePrintPageLayout(options, 100, 60, 40);
    EXPECT_EQ(layout.ColumnWidth(), 1000);
    EXPECT_EQ(layout.RowsPerPage(), 11);

    // Margins that meet across the page leave no row, however tall it is.
    options.LeftMargin = options.RightMargin = 2.0f;
    // 2 inches a side are 508 units, so left lands at 508 and right at 492.
    EXPECT_EQ(MakePrintPageLayout(options, 100, 600, 40).rows_per_column, 0);
}

TEST(PrintLayoutTest, PageCountRoundsUpAndIsZeroWithoutRows)
{
    // A part page counts as a whole one, so 23 pieces at 22 a page need 2. Zero rows must give 0
    // instead of a division by zero.
    EXPECT_EQ(PrintPageCount(0, 22), 0);
    EXPECT_EQ(PrintPageCount(1, 22), 1);
    EXPECT_EQ(PrintPageCount(22, 22), 1);
    EXPECT_EQ(PrintPageCount(23, 22), 2);
    EXPECT_EQ(PrintPageCount(33, 22), 2);
    EXPECT_EQ(PrintPageCount(1'000'000, 0), 0);
}

// Wraps lines measured at 10 units a character.
class WrapTest : public ::testing::Test {
protected:
    std::vector<PrintPiece> Wrap(std::u16string_view text, int width, const std::vector<ColorRun>& runs = {})
    {
        document_.DeleteContents();
        document_.InsertText(text, false);
        TextEditViewGeometry geometry(canvas_, document_, false);
        std::vector<PrintPiece> pieces;
        WrapLineForPrint(0, width, document_.GetLine(0).text, runs, geometry, pieces);
        return pieces;
    }

    RecordingCanvas canvas_{RecordingCanvas::Metrics{10, 20, 15, true}};
    TextEditDocument document_;
};

struct Span {
    std::size_t start, length;
};

std::vector<Span> Spans(const std::vector<PrintPiece>& pieces)
{
    std::vector<Span> spans;
    for (const PrintPiece& piece : pieces)
        spans.push_back({piece.start, piece.length});
    return spans;
}

// EXPECT_EQ on vectors of Span needs this in Span's own namespace, where the lookup from inside
// std::vector finds it.
bool operator==(const Span& a, const Span& b) { return a.start == b.start && a.length == b.length; }

TEST_F(WrapTest, PiecesEndAtTheBoundaryNearestTheWidth)
{
    // Width 37 is 3 short of the boundary at 40 and 7 past the one at 30, so the piece takes 4
    // characters and overhangs. A non-empty line gives up at least one character a piece, or
    // wrapping would never advance. Lengths count UTF-16 units, so the surrogate pair has length
    // 2.
    struct Case {
        const char* name;
        std::u16string text;
        int width;
        std::vector<Span> spans;
    } const cases[] = {
        {"fits", u"G1X10", 100, {{0, 5}}},
        {"empty line: one empty piece", u"", 100, {{0, 0}}},
        {"exact widths", u"ABCDEFGHIJ", 40, {{0, 4}, {4, 4}, {8, 2}}},
        {"nearer boundary past the width", u"ABCDEFGHIJ", 37, {{0, 4}, {4, 4}, {8, 2}}},
        {"nearer boundary before the width", u"ABCDEFGHIJ", 33, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        {"narrower than a character: one each", u"ABC", 2, {{0, 1}, {1, 1}, {2, 1}}},
        {"no width at all: one each", u"AB", -50, {{0, 1}, {1, 1}}},
        // Tabs stop every 40 units counted from the piece's start.
        {"tabs only", u"\t\t\t\t\t", 80, {{0, 2}, {2, 2}, {4, 1}}},
        {"surrogate pair kept whole", u"A\U0001F600B", 20, {{0, 1}, {1, 2}, {3, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spans(Wrap(c.text, c.width)), c.spans) << c.name;
}

TEST_F(WrapTest, ColourRunsAreCutAtThePiecesAndCarriedIntoTheNext)
{
    // Each run is colour, start and length, with starts counted from the line, not the piece.
    // Pieces are 10 characters long, so the run over 5 to 14 splits after 9. The last run would
    // reach 57 in a line of 50 and keeps 2 of its 9 characters.
    const std::vector<ColorRun> runs{{0xA, 5, 10}, {0xB, 18, 30}, {0xC, 48, 9}};
    const auto pieces = Wrap(std::u16string(50, u'X'), 100, runs);
    ASSERT_EQ(pieces.size(), 5u);
    const std::vector<std::vector<ColorRun>> expected{
        {{0xA, 5, 5}},
        {{0xA, 10, 5}, {0xB, 18, 2}},
        {{0xB, 20, 10}},
        {{0xB, 30, 10}},
        {{0xB, 40, 8}, {0xC, 48, 2}},  // the last run cut at the line's end
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(pieces[i].runs.size(), expected[i].size()) << "piece " << i;
        for (std::size_t r = 0; r < expected[i].size(); ++r) {
            EXPECT_EQ(pieces[i].runs[r].colour, expected[i][r].colour) << i << "/" << r;
            EXPECT_EQ(pieces[i].runs[r].start, expected[i][r].start) << i << "/" << r;
            EXPECT_EQ(pieces[i].runs[r].length, expected[i][r].length) << i << "/" << r;
        }
    }
}

TEST_F(WrapTest, AHundredThousandCharacterLineWrapsInPiecesOfTheColumn)
{
    // 800 units hold 80 characters, and 100,000 / 80 is 1250 with nothing over, so the last piece
    // is full.
    const auto pieces = Wrap(std::u16string(100'000, u'7'), 800);
    ASSERT_EQ(pieces.size(), 1250u);
    EXPECT_EQ(pieces.back().start, 99'920u);
    EXPECT_EQ(pieces.back().length, 80u);
}

}  // namespace
}  // namespace ovra
