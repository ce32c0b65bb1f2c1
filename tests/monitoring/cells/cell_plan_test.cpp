/*
 * Checks what the cells have in common: choosing text colours, scaling values to columns, centring
 * text vertically and painting a finished plan. A CellPlan only collects steps, and PaintCellPlan
 * then carries them out on a canvas in the order they were added. The painting test reads the
 * outcome from a recording canvas, whose calls each keep the state they were drawn with, so
 * colours and clips can be checked after the canvas has been put back.
 */
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_plan.h"
#include "monitoring/cells/cell_text.h"

#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra {
namespace {

TEST(CellColors, ContrastTextIsWhiteBelowBrightness120)
{
    // Brightness is red / 6 + green / 2 + blue / 3, each truncated, with red in the low byte of
    // the colour. A brightness of exactly 120 already gets black text.
    const struct {
        ColorRef fill;
        ColorRef text;
    } cases[] = {
        {0x808080, kCellBlack},  // 21 + 64 + 42 = 127
        {0x0000C0, kCellWhite},  // 32
        {0x000000, kCellWhite},
        {0xFFFFFF, kCellBlack},
        {0x00EE00, kCellWhite},  // green 238: 119
        {0x00F000, kCellBlack},  // green 240: 120
        {0x0000FF, kCellWhite},  // pure red: 42
        {0xFF0000, kCellWhite},  // pure blue: 85
        {0x00FF00, kCellBlack},  // pure green: 127
        {0xAB000000, kCellWhite},  // the unused high byte plays no part
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastTextColor(c.fill), c.text) << std::hex << c.fill;
}

TEST(CellColors, CellTextColorPrefersTheGivenColourThenTheFillsContrast)
{
    EXPECT_EQ(CellTextColor(0x0000C0, std::nullopt), kCellWhite);
    EXPECT_EQ(CellTextColor(0x0000C0, 0x123456), 0x123456u);
    EXPECT_EQ(CellTextColor(std::nullopt, 0x123456), 0x123456u);
    // With neither a fill nor a colour there is nothing to contrast with; the result stays empty,
    // and a text painted without a colour takes the caller's.
    EXPECT_EQ(CellTextColor(std::nullopt, std::nullopt), std::nullopt);
}

TEST(CellPlan, ScaledColumnsStayInsideTheirRange)
{
    // One more than the largest 32-bit int, so a value like this has to be scaled and limited as a
    // double before it becomes a column.
    constexpr double kHuge = 2147483648.0;  // 2^31 seconds
    const struct {
        const char* name;
        int left;
        int width;
        double value;
        double span;
        int expected;
    } cases[] = {
        {"a share", 10, 200, 60, 150, 90},
        {"the whole", 10, 200, 150, 150, 210},
        {"truncated", 0, 10, 1, 3, 3},
        {"past the end", 10, 200, 151, 150, 210},
        {"a limit of 2^31 seconds", 10, 200, kHuge, 150, 210},
        {"a limit of 2^31 over a huge span", 10, 200, kHuge, 2 * kHuge, 110},
        {"negative", 10, 200, -5, 150, 10},
        {"a span of 0", 10, 200, 5, 0, 10},
        {"NaN", 10, 200, std::nan(""), 150, 10},
        {"infinite", 10, 200, std::numeric_limits<double>::infinity(), 150, 210},
        {"no width", 10, 0, 5, 10, 10},
        {"a negative width", 10, -4, 5, 10, 10},
        {"at the right end of int", std::numeric_limits<int>::max() - 5, 100, 1, 1,
         std::numeric_limits<int>::max()},
    };
    // The column is left + width * value / span, truncated and held between left and left + width:
    // 10 + 200 * 60 / 150 = 90, and 10 * 1 / 3 gives 3. NaN, a span of 0 and a width of 0 or less
    // give left. In the last row left + width would pass the end of int, so the result is held to
    // the largest int.
    for (const auto& c : cases)
        EXPECT_EQ(ScaledColumn(c.left, c.width, c.value, c.span), c.expected) << c.name;
}

TEST(CellPlan, VerticalCentringShrinksByHalfTheSpareHeight)
{
    RecordingCanvas canvas;  // 16 px a line
    const Rect cell{0, 0, 100, 61};
    // One line leaves 61 - 16 = 45 px to spare. Half of that, truncated to 22, comes off the top
    // and the bottom alike, giving 22 to 39. Two lines leave 29 px, so 14 comes off each side.
    EXPECT_EQ(VerticallyCentredTextRect(canvas, cell, u"ONE", kCellTextCentered), (Rect{0, 22, 100, 39}));
    EXPECT_EQ(VerticallyCentredTextRect(canvas, cell, u"ONE\nTWO", kCellTextCentered), (Rect{0, 14, 100, 47}));
    // Taller text than the cell keeps the cell.
    EXPECT_EQ(VerticallyCentredTextRect(canvas, Rect{0, 0, 100, 20}, u"A\nB\nC", kCellTextCentered),
              (Rect{0, 0, 100, 20}));
    // Word breaking counts the broken lines: "AAAA BBBB" is two lines in 40 px.
    EXPECT_EQ(VerticallyCentredTextRect(canvas, Rect{0, 0, 40, 64}, u"AAAA BBBB", kCellTextCentered | DT_WORDBREAK),
              (Rect{0, 16, 40, 48}));
    // No room at all.
    EXPECT_EQ(VerticallyCentredTextRect(canvas, Rect{5, 5, 5, 5}, u"X", kCellTextCentered), (Rect{5, 5, 5, 5}));
}

TEST(CellPlan, PaintDrawsInOrderAndPutsTheCanvasBack)
{
    RecordingCanvas canvas;
    canvas.SetTextColor(0x111111);
    canvas.SetBkColor(0x222222);
    canvas.SetBkMode(BackgroundMode::kOpaque);
    canvas.SelectPen(Pen::Solid(0x333333, 2));
    // Taken after the caller's settings and before the painting, so that a colour, mode, pen or
    // clip left behind shows up in the comparison below.
    const CanvasState before = canvas.State();

    CellPlan plan;
    plan.background_mode = BackgroundMode::kTransparent;
    plan.Fill({0, 0, 50, 20}, 0x00FF00);
    plan.Text({0, 0, 50, 20}, u"RED", kCellLineCentered, 0x0000FF, Rect{0, 0, 25, 20});
    plan.Text({0, 0, 50, 20}, u"OWN", kCellLineCentered);
    plan.Line({5, 0}, {5, 20}, Pen::Solid(0xFF0000, 3));
    plan.Line({9, 0}, {9, 20});
    plan.Edge({0, 0, 50, 20}, EdgeKind::kSunken);
    PaintCellPlan(canvas, plan);

    EXPECT_EQ(canvas.State(), before);
    const auto& calls = canvas.Calls();
    ASSERT_FALSE(calls.empty());
    // The fill was added first and the edge last, so the two ends of the record stand for the
    // order of the whole plan.
    EXPECT_EQ(calls.front().verb, CanvasVerb::kFillSolidRect);
    EXPECT_EQ(calls.back().verb, CanvasVerb::kDrawEdge);

    const CanvasCall* red = canvas.FindText(u"RED");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->state.text_color, 0x0000FFu);
    EXPECT_EQ(red->state.background_mode, BackgroundMode::kTransparent);
    EXPECT_EQ(red->state.clip, (Rect{0, 0, 25, 20}));
    // A text without a colour of its own takes the caller's, not the one
    // the text before it set; the clip ends with its text.
    const CanvasCall* own = canvas.FindText(u"OWN");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->state.text_color, 0x111111u);
    EXPECT_EQ(own->state.clip, std::nullopt);

    const auto lines = canvas.CallsOf(CanvasVerb::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].state.pen, Pen::Solid(0xFF0000, 3));
    EXPECT_EQ(lines[1].state.pen, Pen::Solid(0x333333, 2));  // the caller's pen
}

}  // namespace
}  // namespace ovra
