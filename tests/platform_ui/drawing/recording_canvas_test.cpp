/*
 * Pins down the drawing state a RecordingCanvas keeps and the calls it writes down. Each test
 * builds its own canvas, changes pens, colours, clip or position through the setters, and then
 * reads State() or the recorded CanvasCall entries. A recorded call carries a copy of the state in
 * force when it was made, so the order of setters and drawing calls matters. Measuring uses fixed
 * metrics until SetMetricsFor supplies a function that answers per font.
 */
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

TEST(RecordingCanvas, StartsAsANewDeviceContext)
{
    RecordingCanvas canvas;
    const CanvasState& state = canvas.State();
    EXPECT_EQ(state.text_color, 0x000000u);
    EXPECT_EQ(state.background_color, 0xFFFFFFu);
    EXPECT_EQ(state.background_mode, BackgroundMode::kOpaque);
    EXPECT_EQ(state.pen, Pen::Solid(0));
    EXPECT_EQ(state.brush, Brush::Solid(0xFFFFFF));
    EXPECT_TRUE(state.font.IsDefault());
    EXPECT_FALSE(state.clip.has_value());
}

TEST(RecordingCanvas, SettersReturnWhatTheyReplace)
{
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.SetTextColor(0x112233), 0x000000u);
    // The colour returned is the one stored by the line before. Of 0xFF445566 only the low three
    // bytes are stored.
    EXPECT_EQ(canvas.SetTextColor(0xFF445566), 0x112233u);
    EXPECT_EQ(canvas.TextColor(), 0x445566u);  // the high byte is not a colour
    EXPECT_EQ(canvas.SetBkMode(BackgroundMode::kTransparent), BackgroundMode::kOpaque);
    EXPECT_EQ(canvas.SelectPen(Pen::Solid(0x0000FF, 2)), Pen::Solid(0));
    EXPECT_EQ(canvas.SelectBrush(Brush::None()), Brush::Solid(0xFFFFFF));
    const Font title = Font::WithCharacterHeight(LogFont{}, 30);
    EXPECT_TRUE(canvas.SelectFont(title).IsDefault());
    // Getting the title font back shows that the canvas kept the font selected before.
    EXPECT_EQ(canvas.SelectFont(Font()), title);
    // A new canvas starts at the origin; the second call returns (5, 6) because the first one
    // stored it.
    EXPECT_EQ(canvas.MoveTo(5, 6), (Point{0, 0}));
    EXPECT_EQ(canvas.MoveTo(0, 0), (Point{5, 6}));
}

TEST(RecordingCanvas, PensAreHeldToWhatTheWindowsUse)
{
    RecordingCanvas canvas;
    canvas.SelectPen(Pen::Solid(0x123456, 12));
    // The width is clamped when the pen is selected: 12 comes down to 3, and -4 further on comes
    // up to 0.
    EXPECT_EQ(canvas.State().pen.width, 3);
    canvas.SelectPen(Pen::Solid(0x123456, -4));
    EXPECT_EQ(canvas.State().pen.width, 0);
    canvas.SelectPen(Pen{PenStyle::kDot, 3, 0x123456});
    // A dotted pen does not keep the width 3 it was built with; it becomes the same pen that
    // Pen::Dotted makes from the colour alone.
    EXPECT_EQ(canvas.State().pen, Pen::Dotted(0x123456));
    canvas.SelectPen(Pen{PenStyle::kNull, 2, 0x123456});
    // A null pen loses width and colour alike, so it compares equal to Pen::None().
    EXPECT_EQ(canvas.State().pen, Pen::None());
}

// "Restores what it changes": nested saves come back in order, clip included.
TEST(RecordingCanvas, SavedStatesComeBackInOrder)
{
    RecordingCanvas canvas;
    canvas.SetTextColor(0x0000FF);
    {
        // Saves the whole state here and restores it at the closing brace, so the braces decide
        // when colour and clip go back.
        ScopedCanvasState outer(canvas);
        canvas.SetTextColor(0x00FF00);
        canvas.IntersectClip({0, 0, 100, 100});
        {
            // ScopedClip narrows the clip it finds instead of replacing it: (0, 0, 100, 100) and
            // (50, 50, 200, 200) leave (50, 50, 100, 100). It restores more than the clip, as the
            // background mode set inside is opaque again afterwards.
            ScopedClip inner(canvas, {50, 50, 200, 200});
            canvas.SetBkMode(BackgroundMode::kTransparent);
            EXPECT_EQ(canvas.State().clip, (Rect{50, 50, 100, 100}));
        }
        EXPECT_EQ(canvas.State().clip, (Rect{0, 0, 100, 100}));
        EXPECT_EQ(canvas.BkMode(), BackgroundMode::kOpaque);
        EXPECT_EQ(canvas.TextColor(), 0x00FF00u);
    }
    EXPECT_EQ(canvas.TextColor(), 0x0000FFu);
    // No clip and an empty clip are opposites: without a value drawing is not limited, with an
    // empty rectangle nothing shows. Restoring has to bring back the first.
    EXPECT_FALSE(canvas.State().clip.has_value());
    canvas.RestoreState();  // nothing saved: nothing happens
    EXPECT_EQ(canvas.TextColor(), 0x0000FFu);

    // Clips that do not meet leave nothing to draw in.
    canvas.IntersectClip({0, 0, 10, 10});
    canvas.IntersectClip({20, 20, 30, 30});
    EXPECT_TRUE(canvas.State().clip->IsEmpty());
}

// MFC's FillSolidRect sets the background colour: opaque text drawn next on
// that cell gets a box of the cell's own colour.
TEST(RecordingCanvas, FillSolidRectLeavesItsColourAsTheBackground)
{
    RecordingCanvas canvas;
    canvas.FillSolidRect({0, 0, 80, 30}, 0xFF0000);
    // No colour is set between the fill and the text, so the background colour recorded with the
    // text can only come from the fill.
    canvas.DrawText({0, 0, 80, 30}, u"M1", 2085);
    const CanvasCall* text = canvas.FindText(u"M1");
    // The pointer is dereferenced below, so a null one has to stop the test here.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->state.background_color, 0xFF0000u);
    EXPECT_EQ(text->format, 2085u);
    // An empty fill draws nothing but still sets the colour, as MFC's does.
    canvas.FillSolidRect({5, 5, 5, 5}, 0x00FF00);
    // Left and right are both 5, so the width is 0 and the count stays at the one fill made
    // earlier.
    EXPECT_EQ(canvas.CallsOf(CanvasVerb::kFillSolidRect).size(), 1u);
    EXPECT_EQ(canvas.BkColor(), 0x00FF00u);
}

TEST(RecordingCanvas, RecordsEachCallWithItsArgumentsAndState)
{
    RecordingCanvas canvas;
    canvas.SelectPen(Pen::Solid(0x0000FF, 2));
    canvas.SelectBrush(Brush::Solid(0x00FF00));
    canvas.Pie({0, 0, 40, 40}, {40, 20}, {20, 0});
    // MoveTo records nothing and only sets where the next line starts. Each LineTo is recorded as
    // a Polyline of two points and moves the position to its end, so the second segment starts at
    // (10, 2).
    canvas.MoveTo(1, 2);
    canvas.LineTo(10, 2);
    canvas.LineTo(10, 20);
    const Point outline[] = {{0, 40}, {0, 0}, {40, 0}};
    canvas.Polyline(outline);
    canvas.DrawEdge({0, 0, 40, 40}, EdgeKind::kSunken);
    canvas.InvertRect({2, 2, 4, 4});
    canvas.StretchImage(CanvasImage(64, 48), {0, 0, 32, 24});
    canvas.TextOut(3, 4, u"abc");

    // Empty shapes and null images reach no device.
    canvas.Ellipse({10, 10, 10, 20});
    // An inverted rectangle counts as empty too.
    canvas.Pie({10, 10, 0, 0}, {0, 0}, {0, 0});
    canvas.Rectangle({});
    canvas.StretchImage(CanvasImage(), {0, 0, 10, 10});
    // A single point makes no segment.
    canvas.Polyline(std::span<const Point>(outline, 1));

    // Comparing the whole list of verbs checks order and absence together: eight calls drew
    // something, and the five empty ones left no entry.
    std::vector<CanvasVerb> verbs;
    for (const CanvasCall& call : canvas.Calls())
        verbs.push_back(call.verb);
    EXPECT_EQ(verbs, (std::vector<CanvasVerb>{CanvasVerb::kPie, CanvasVerb::kPolyline, CanvasVerb::kPolyline,
                                             CanvasVerb::kPolyline, CanvasVerb::kDrawEdge, CanvasVerb::kInvertRect,
                                             CanvasVerb::kStretchImage, CanvasVerb::kTextOut}));
    const auto& calls = canvas.Calls();
    EXPECT_EQ(calls[0].points, (std::vector<Point>{{40, 20}, {20, 0}}));
    EXPECT_EQ(calls[0].state.brush, Brush::Solid(0x00FF00));
    EXPECT_EQ(calls[0].state.pen.width, 2);
    EXPECT_EQ(calls[1].points, (std::vector<Point>{{1, 2}, {10, 2}}));
    EXPECT_EQ(calls[2].points, (std::vector<Point>{{10, 2}, {10, 20}}));
    EXPECT_EQ(calls[3].points.size(), 3u);
    EXPECT_EQ(canvas.State().position, (Point{10, 20}));  // Polyline leaves it
    EXPECT_EQ(calls[4].edge, EdgeKind::kSunken);
    // The size recorded is that of the source image, not the 32 by 24 it is stretched to.
    EXPECT_EQ(calls[6].image_size, (Size{64, 48}));
    // TextOut is given only a corner; measuring completes the box: 3 + 3 x 8 = 27 and 4 + 16 = 20.
    EXPECT_EQ(calls[7].rect, (Rect{3, 4, 27, 20}));
}

TEST(RecordingCanvas, MeasuresWithFixedOrPerFontMetrics)
{
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.TextExtent(u"HELLO"), (Size{40, 16}));
    // The pair takes two UTF-16 units, yet the width is 2 x 8 = 16, not 24.
    EXPECT_EQ(canvas.TextExtent(u"\U0001F600x"), (Size{16, 16}));  // a surrogate pair is one character
    // Empty text has no width but keeps the height of a line.
    EXPECT_EQ(canvas.TextExtent(u""), (Size{0, 16}));
    const TextMetrics metrics = canvas.GetTextMetrics();
    EXPECT_EQ(metrics.height, 16);
    EXPECT_EQ(metrics.average_char_width, 8);
    EXPECT_TRUE(metrics.fixed_pitch);

    const Font title = Font::WithCharacterHeight(LogFont{}, 30);
    // The lambda holds title by reference, so the canvas must not measure once title is gone.
    canvas.SetMetricsFor([&title](const Font& font) {
        return font == title ? RecordingCanvas::Metrics{20, 36, 29, false} : RecordingCanvas::Metrics{};
    });
    canvas.SelectFont(title);
    EXPECT_EQ(canvas.TextExtent(u"AB"), (Size{40, 36}));
    EXPECT_FALSE(canvas.GetTextMetrics().fixed_pitch);
    canvas.DrawText({0, 0, 100, 100}, u"AB", DT_LEFT);
    // DrawText lays out with the same per-font metrics and records the measured box of each line,
    // 2 x 20 by 36, not the rectangle it was given.
    EXPECT_EQ(canvas.CallsOf(CanvasVerb::kTextLine)[0].rect, (Rect{0, 0, 40, 36}));
}

}  // namespace
}  // namespace ovra
