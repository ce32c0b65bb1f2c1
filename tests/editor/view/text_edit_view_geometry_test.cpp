#include "editor/view/text_edit_view_geometry.h"
#include "nc/text_edit_document.h"
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

// The recording canvas's fixed measures: 8 px a character, 16 px a line.
constexpr int kChar = 8;
constexpr int kLine = 16;

void SetText(TextEditDocument& document, std::u16string_view text)
{
    document.DeleteContents();
    document.InsertText(text, false);
    document.MoveTo({0, 0, -1});
}

std::u16string Lines(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += i == 0 ? u"L" : u"\nL";
    return text;
}

TEST(TextEditViewGeometry, DigitsAndMarginFollowTheLineCount)
{
    struct Case {
        int lines;  // 0: a document without any line
        int digits;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{9, 1}, Case{10, 2}, Case{99, 2}, Case{100, 3}}) {
        TextEditDocument document;
        if (c.lines > 0)
            SetText(document, Lines(c.lines));
        RecordingCanvas canvas;
        TextEditViewGeometry with_numbers(canvas, document, true);
        EXPECT_EQ(with_numbers.Digits(), c.digits) << c.lines;
        EXPECT_EQ(with_numbers.MarginWidth(), 3 * kChar / 2 + c.digits * kChar) << c.lines;
        EXPECT_EQ(with_numbers.MarginWidth(true), c.digits * kChar) << c.lines;
        TextEditViewGeometry without(canvas, document, false);
        EXPECT_EQ(without.MarginWidth(), 3 * kChar / 2) << c.lines;
    }
    TextEditDocument document;
    SetText(document, Lines(120));
    RecordingCanvas canvas;
    TextEditViewGeometry geometry(canvas, document, true);
    EXPECT_EQ(geometry.FormatLineNumber(7), u"  7");
    EXPECT_EQ(geometry.FormatLineNumber(120), u"120");
}

TEST(TextEditViewGeometry, TabsStopAtTheNextStopStrictlyRightOfTheText)
{
    struct Case {
        std::u16string line;
        std::size_t column;
        int x;  // in character widths
    };
    const Case cases[] = {
        {u"abcd\tx", 5, 8},   // a tab standing on a stop goes a whole tab further
        {u"\tx", 1, 4},
        {u"abc\tx", 4, 4},
        {u"a\t\tb", 3, 8},
        {u"abcdx", 99, 5},    // columns past the line count its length
        {u"", 3, 0},
    };
    for (const Case& c : cases) {
        TextEditDocument document;
        SetText(document, c.line);
        RecordingCanvas canvas;
        TextEditViewGeometry geometry(canvas, document, false);
        EXPECT_EQ(geometry.ColumnX({0, c.column, -1}), c.x * kChar) << c.column;
        EXPECT_EQ(geometry.ColumnX({5, c.column, -1}), 0) << "a line that does not exist";
    }
}

TEST(TextEditViewGeometry, PointsMapToTheNearestCharacterBoundary)
{
    TextEditDocument document;
    SetText(document, u"G1 X10\n\tY5\nM30");
    RecordingCanvas canvas;
    TextEditViewGeometry geometry(canvas, document, false);
    const int margin = geometry.MarginWidth();
    struct Case {
        Point point;
        TextPosition expected;
        int hint;
    };
    const Case cases[] = {
        {{margin - 10, 2}, {0, 0}, -10},                      // left of the text
        {{margin + 1000, 2}, {0, 6}, 1000},                   // right of it
        {{margin + 10, kLine + 1}, {1, 0}, 10},               // inside the tab: nearer its start
        {{margin + 20, kLine + 1}, {1, 1}, 20},               // nearer its end
        {{margin + kChar * 2, 0}, {0, 2}, 16},                // exactly on a boundary
        {{margin + 3, 5 * kLine}, {2, 3}, -1},                // below the last line: the end
    };
    for (const Case& c : cases) {
        const TextPosition found = geometry.PositionFromPoint(c.point, 0, 0);
        EXPECT_EQ(found.line, c.expected.line) << c.point.x << "," << c.point.y;
        EXPECT_EQ(found.column, c.expected.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(found.hint, c.hint) << c.point.x << "," << c.point.y;
    }
    // Above the first line, scrolled or not.
    const TextPosition above = geometry.PositionFromPoint({margin + 20, -kLine - 1}, 0, 0);
    EXPECT_EQ(above, (TextPosition{0, 0, -1}));
    // Scrolling moves the point with the text.
    const TextPosition scrolled = geometry.PositionFromPoint({margin + 2 * kChar - 40, 0}, 1, 40);
    EXPECT_EQ(scrolled.line, 1u);
    EXPECT_EQ(scrolled.column, 0u);
    EXPECT_EQ(geometry.PointOf({2, 1, -1}, 1, 40).x, margin - 40 + kChar);
    EXPECT_EQ(geometry.PointOf({2, 1, -1}, 1, 40).y, kLine);
}

TEST(TextEditViewGeometry, ABrokenFontCountsOnePixel)
{
    TextEditDocument document;
    SetText(document, u"a\tb\nc");
    RecordingCanvas canvas(RecordingCanvas::Metrics{0, 0, 0, true});
    TextEditViewGeometry geometry(canvas, document, true);
    EXPECT_EQ(geometry.CharWidth(), 1);
    EXPECT_EQ(geometry.LineHeight(), 1);
    EXPECT_EQ(geometry.VisibleLineCount(10), 10);
    EXPECT_EQ(geometry.VisibleLineCount(-5), 0);
    EXPECT_EQ(geometry.ColumnX({0, 3, -1}), 5);
    EXPECT_EQ(geometry.PositionFromPoint({1000, 1}, 0, 0).line, 1u);
}

TEST(TextEditViewGeometry, VariablePitchMeasuresTheRunsOnTheCanvas)
{
    // A surrogate pair is two columns but one character: counted as columns
    // with a fixed-pitch font, measured by the canvas (one character) with a
    // proportional one.
    TextEditDocument document;
    SetText(document, u"a\U0001F600b\tx");
    for (const bool fixed : {true, false}) {
        RecordingCanvas canvas;
        canvas.SetMetrics({10, 16, 13, fixed});
        TextEditViewGeometry geometry(canvas, document, false);
        EXPECT_EQ(geometry.FixedPitch(), fixed);
        EXPECT_EQ(geometry.ColumnX({0, 4, -1}), fixed ? 40 : 30);
        EXPECT_EQ(geometry.ColumnX({0, 5, -1}), fixed ? 80 : 40);
    }
}

}  // namespace
}  // namespace ovra
