/*
 * Checks the cell that shows a text over an optional fill, within a raised or sunken edge.
 * PlanStateCell is used where rectangles, formats and edges can be compared directly, and
 * DrawStateCell where the result depends on the canvas: the text colour, the background behind the
 * letters, the clipping and the colours restored afterwards. The expected positions rest on the
 * recording canvas's fixed size of 8 px a character and 16 px a line.
 */
#include "monitoring/cells/state_cell.h"
#include "monitoring/cells/cell_text.h"

#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

TEST(StateCell, TextColourFollowsTheFill)
{
    // An explicit text colour wins. Without one the colour is chosen for contrast with the fill,
    // and with neither the caller's colour is kept.
    const struct {
        const char* name;
        OptionalColor fill;
        OptionalColor text;
        bool filled;
        ColorRef drawn_in;
    } cases[] = {
        {"grey fill, contrast black", 0x808080, std::nullopt, true, kCellBlack},
        {"dark red fill, contrast white", 0x0000C0, std::nullopt, true, kCellWhite},
        {"fill and a text colour", 0x0000C0, 0x00FFFF, true, 0x00FFFF},
        {"a text colour only", std::nullopt, 0x00FFFF, false, 0x00FFFF},
        {"neither: the caller's colour", std::nullopt, std::nullopt, false, 0x445566},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        canvas.SetTextColor(0x445566);
        DrawStateCell(canvas, {0, 0, 120, 40}, u"MILL 1", c.fill, c.text, true);
        const auto fills = canvas.CallsOf(CanvasVerb::kFillSolidRect);
        // The edge paints with fills of its own: look for the whole cell.
        const bool filled = !fills.empty() && fills.front().rect == Rect{0, 0, 120, 40};
        EXPECT_EQ(filled, c.filled) << c.name;
        const CanvasCall* text = canvas.FindText(u"MILL 1");
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(text->state.text_color, c.drawn_in) << c.name;
        // The caller's colour must be back after the drawing, whichever colour the text was drawn
        // in.
        EXPECT_EQ(canvas.TextColor(), 0x445566u) << c.name;
    }
}

TEST(StateCell, LinesAreCentredBothWaysAndTheEdgeFollowsTheFlag)
{
    RecordingCanvas canvas;
    const Rect cell{10, 10, 130, 70};
    const CellPlan raised = PlanStateCell(canvas, cell, u"SETUP\nCYCLE ON", 0x004000, std::nullopt, true);
    ASSERT_EQ(raised.Texts().size(), 1u);
    const PlannedText text = raised.Texts().front();
    EXPECT_EQ(text.rect, (Rect{10, 24, 130, 56}));  // two 16-px lines in 60 px: 14 px above
    EXPECT_EQ(text.format, kCellTextCentered);
    ASSERT_EQ(raised.Edges().size(), 1u);
    EXPECT_EQ(raised.Edges().front(), (PlannedEdge{cell, EdgeKind::kRaised}));

    // Extra format flags are added to the centring ones and do not replace them.
    const CellPlan sunken = PlanStateCell(canvas, cell, u"X", std::nullopt, std::nullopt, false, DT_WORDBREAK);
    EXPECT_EQ(sunken.Edges().front().kind, EdgeKind::kSunken);
    EXPECT_EQ(sunken.Texts().front().format, kCellTextCentered | DT_WORDBREAK);
    EXPECT_TRUE(sunken.Fills().empty());

    // Drawn, each line is centred across the cell.
    DrawStateCell(canvas, cell, u"SETUP\nCYCLE ON", 0x004000, std::nullopt, true);
    const auto lines = canvas.CallsOf(CanvasVerb::kTextLine);
    ASSERT_EQ(lines.size(), 2u);
    // "SETUP" is 5 x 8 = 40 px wide, which leaves (120 - 40) / 2 = 40 px on either side, so it
    // starts at 10 + 40 = 50. "CYCLE ON" is 64 px wide and starts at 10 + 28 = 38.
    EXPECT_EQ(lines[0].rect, (Rect{50, 24, 90, 40}));
    EXPECT_EQ(lines[1].rect, (Rect{38, 40, 102, 56}));
}

TEST(StateCell, OpaqueTextBoxesTakeTheFillColour)
{
    RecordingCanvas canvas;
    // Differs from the fill, so the test can tell the colour used behind the text from the one put
    // back afterwards.
    canvas.SetBkColor(0x999999);
    DrawStateCell(canvas, {0, 0, 100, 30}, u"ALARM", 0x0000C0, std::nullopt, true);
    const CanvasCall* text = canvas.FindText(u"ALARM");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->state.background_mode, BackgroundMode::kOpaque);
    EXPECT_EQ(text->state.background_color, 0x0000C0u);
    EXPECT_EQ(canvas.BkColor(), 0x999999u);
}

TEST(StateCell, TinyCellsAndLongTextsDrawWithinTheCell)
{
    std::u16string words;
    for (int i = 0; i < 2000; ++i)
        words += u"WORD ";
    // One text is a single word with no place to break, the other has a break after every fourth
    // letter; both are 10000 characters long.
    for (const std::u16string& text : {std::u16string(10000, u'W'), words}) {
        for (const Rect& cell : {Rect{0, 0, 0, 0}, Rect{3, 3, 4, 4}, Rect{0, 0, 200, 30}, Rect{50, 50, 10, 10}}) {
            RecordingCanvas canvas;
            DrawStateCell(canvas, cell, text, 0x00FF00, std::nullopt, false, DT_WORDBREAK);
            // A line is clipped to the cell unless it lies inside it.
            for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kTextLine)) {
                const Rect shown = call.state.clip.value_or(call.rect);
                // A rectangle equals its intersection with the cell only when no part of it sticks
                // out.
                EXPECT_EQ(Intersection(shown, cell), shown);
            }
        }
    }
}

}  // namespace
}  // namespace ovra
