/*
 * Checks the pie chart both by the pixels of a rendered image and by the calls a RecordingCanvas
 * notes down. DrawPie is tested alone for angles, colours and the values it leaves out, and
 * LegendText for the wording of a row. PieChart::Render is then run on whole windows, where title,
 * pie, swatches and legend rows must find their place together, down to a window without any area.
 */
#include "platform/ui/chart/pie_chart.h"

#include "platform/core/drawing/recording_canvas.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ovra::platform {
namespace {

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00C000;
constexpr ColorRef kBlue = 0xFF0000;

// Red is the low byte of a ColorRef, so 0xFF0000 is blue. Without this exchange red and blue would
// change places in the comparisons.
QRgb Rgb(ColorRef color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// With the default side of 120 and 4 taken off at each edge, the circle is 112 wide and centred on
// (60, 60). The pixels probed in the tests are chosen around that centre.
QImage PieImage(const std::vector<PieSlice>& slices, int side = 120)
{
    return RenderCanvasImage(side, side, [&](Canvas& canvas, const Rect& client) {
        DrawPie(canvas, client.Deflated(4, 4), slices);
    });
}

TEST(PieChartDrawing, SlicesRunClockwiseFromTwelveInTheirOwnColours)
{
    // The first half is the right half; 0x0000FF is red, not blue.
    const QImage image = PieImage({{u"a", 30, kRed}, {u"b", 30, kBlue}});
    EXPECT_EQ(image.pixel(90, 60), Rgb(kRed));
    EXPECT_EQ(image.pixel(30, 60), Rgb(kBlue));
    // A quarter each: top right, bottom right, then the left half.
    const QImage quarters = PieImage({{u"a", 1, kRed}, {u"b", 1, kGreen}, {u"c", 2, kBlue}});
    // 25 right of and 25 above the centre is the middle of the first quarter. The third slice is 2
    // of 4, half the circle, so it has to fill both probes on the left.
    EXPECT_EQ(quarters.pixel(85, 35), Rgb(kRed));
    EXPECT_EQ(quarters.pixel(85, 85), Rgb(kGreen));
    EXPECT_EQ(quarters.pixel(35, 35), Rgb(kBlue));
    EXPECT_EQ(quarters.pixel(35, 85), Rgb(kBlue));
}

TEST(PieChartDrawing, ThreeSlicesMatchTheGolden)
{
    EXPECT_TRUE(test::MatchesGolden(PieImage({{u"a", 50, kRed}, {u"b", 30, kGreen}, {u"c", 20, kBlue}}),
                                    test::GoldenFile("pie_chart_three_slices.png")));
}

TEST(PieChartDrawing, WhatCountsAndWhatIsLeftOut)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<PieSlice> slices;
        // Number of pie calls expected. A slice that takes the whole circle is drawn as an ellipse
        // instead and does not count here.
        std::size_t pies;
        std::vector<ColorRef> ellipses;  // brush colours of whole circles
    };
    // Only finite values above zero count. Of these, a sliver such as 1e-6 beside 1e9 takes far
    // less than a pixel of the rim and is dropped; if one slice then remains, it becomes a full
    // circle in its colour. If nothing counts at all, a white circle is drawn.
    const Case cases[] = {
        {"no slice: an empty circle", {}, 0, {0xFFFFFF}},
        {"only zero, negative and NaN values: an empty circle",
         {{u"a", 0, kRed}, {u"b", -5, kGreen}, {u"c", kNaN, kBlue}},
         0,
         {0xFFFFFF}},
        {"one slice with all the time: the whole circle in its colour", {{u"a", 0, kBlue}, {u"b", 7, kRed}}, 0, {kRed}},
        {"a sliver beside a billion minutes: the big slice a whole circle, the sliver left out",
         {{u"a", 1e9, kRed}, {u"b", 1e-6, kGreen}}, 0, {kRed}},
        {"a sliver first", {{u"b", 1e-6, kGreen}, {u"a", 1e9, kRed}}, 0, {kRed}},
        {"slivers between", {{u"a", 1, kRed}, {u"b", 1e-9, kGreen}, {u"c", 1, kBlue}}, 2, {}},
        {"infinite values count as nothing", {{u"a", std::numeric_limits<double>::infinity(), kRed}, {u"b", 2, kGreen}},
         0, {kGreen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        DrawPie(canvas, {0, 0, 100, 100}, c.slices);
        const std::vector<CanvasCall> pies = canvas.CallsOf(CanvasVerb::kPie);
        EXPECT_EQ(pies.size(), c.pies);
        // A pie with equal start and end points has no clear sweep: it can mean nothing or the
        // full circle. A sliver drawn that way could paint over the whole pie.
        for (const CanvasCall& pie : pies)
            EXPECT_NE(pie.points[0], pie.points[1]);
        std::vector<ColorRef> ellipses;
        for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kEllipse))
            ellipses.push_back(call.state.brush.color);
        // Compares number, order and colours at once, so an extra circle fails as well.
        EXPECT_EQ(ellipses, c.ellipses);
    }
}

TEST(PieChartDrawing, LegendRows)
{
    // 30 of 120 minutes are 25 percent.
    EXPECT_EQ(LegendText({u"CYCLE ON  (P-1)", 30, kRed}, 120), u"CYCLE ON  (P-1)  30.0 min (25.0 %)");
    // Large values are written out in full, without an exponent or separators.
    EXPECT_EQ(LegendText({u"IDLE", 1e9, kRed}, 1e9), u"IDLE  1000000000.0 min (100.0 %)");
    // A value that is not a number shows as 0.0, and with a total of 0 the share is left out, as
    // there is nothing to divide by.
    EXPECT_EQ(LegendText({u"NONE", std::nan(""), kRed}, 0), u"NONE  0.0 min");
}

class PieChartWidget : public test::UiTest {};

TEST_F(PieChartWidget, DrawsTitlePieAndOneLegendRowPerSlice)
{
    PieChart chart;
    chart.SetTitle(u"Jan05 LATHE 1 SHIFT2,1 01/05/2024");
    chart.SetBackground(0xC0C0C0);
    // The values add up to 60, so the rows below must read 75 and 25 percent.
    chart.SetSlices({{u"CYCLE ON", 45, kGreen}, {u"ALARM", 15, kRed}});
    RecordingCanvas canvas;
    const Rect client{0, 0, 600, 400};
    chart.Render(canvas, client);

    const std::vector<CanvasCall> fills = canvas.CallsOf(CanvasVerb::kFillSolidRect);
    ASSERT_FALSE(fills.empty());
    // The first fill has to cover the whole window, since a background painted later would hide
    // what is already drawn.
    EXPECT_EQ(fills.front().rect, client);
    EXPECT_EQ(fills.front().color, 0xC0C0C0u);

    const CanvasCall* title = canvas.FindText(u"Jan05 LATHE 1 SHIFT2,1 01/05/2024");
    // FindText gives a null pointer when the text was not drawn, so these checks stop the test
    // before the rectangles are read.
    ASSERT_NE(title, nullptr);
    const CanvasCall* first = canvas.FindText(u"CYCLE ON  45.0 min (75.0 %)");
    const CanvasCall* second = canvas.FindText(u"ALARM  15.0 min (25.0 %)");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(first->rect.top, second->rect.top);
    EXPECT_EQ(canvas.CallsOf(CanvasVerb::kPie).size(), 2u);

    // The legend lies right of the pie, both under the title.
    const PieChartLayout layout = LayOutPieChart(client, 16, 300);
    EXPECT_LE(layout.title.bottom, layout.pie.top);
    EXPECT_LE(layout.pie.right, layout.legend.left);
    EXPECT_EQ(layout.pie.Width(), layout.pie.Height());
    const std::vector<CanvasCall> swatches = canvas.CallsOf(CanvasVerb::kRectangle);
    ASSERT_EQ(swatches.size(), 2u);
    EXPECT_EQ(swatches[0].state.brush.color, kGreen);
    EXPECT_EQ(swatches[1].state.brush.color, kRed);
    // The layout above was computed with the test's own numbers. This line compares what was
    // really drawn: the swatch must not reach into the pie.
    EXPECT_GE(swatches[0].rect.left, canvas.CallsOf(CanvasVerb::kPie)[0].rect.right);
}

TEST_F(PieChartWidget, RowsThatDoNotFitAreCountedAndNothingLeavesTheWindow)
{
    std::vector<PieSlice> slices;
    for (int i = 0; i < 500; ++i)
        slices.push_back({u"STATE " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)), 1.0 + i, 0x010101u * i});
    PieChart chart;
    chart.SetSlices(slices);
    // One window with room for some of the rows, one with hardly any and one without area. The
    // limits on text lines hold for all three.
    for (const Rect client : {Rect{0, 0, 600, 400}, Rect{0, 0, 20, 20}, Rect{0, 0, 0, 0}}) {
        SCOPED_TRACE(client.Width());
        RecordingCanvas canvas;
        chart.Render(canvas, client);
        std::size_t rows = 0;
        for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kDrawText)) {
            // Only legend rows contain " min", so the title and the line counting the rest are not
            // taken for rows.
            if (call.text.find(u" min") != std::u16string::npos)
                ++rows;
        }
        for (const CanvasCall& line : canvas.CallsOf(CanvasVerb::kTextLine)) {
            EXPECT_GE(line.rect.left, client.left);
            EXPECT_LE(line.rect.bottom, client.bottom);
        }
        if (client.Width() == 600) {
            ASSERT_GT(rows, 0u);
            // Rows drawn and rows counted must add up to 500: with 20 drawn, the text has to be
            // "480 more".
            const std::string more = std::to_string(500 - rows) + " more";
            // The text is plain ASCII, so widening it character by character gives valid UTF-16.
            EXPECT_NE(canvas.FindText(std::u16string(more.begin(), more.end())), nullptr);
        }
    }
}

}  // namespace
}  // namespace ovra::platform
