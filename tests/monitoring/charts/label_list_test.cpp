/*
 * Checks how a list of labels is cut down to what a box can hold, and how the result is drawn.
 * FitLabels decides from the average character width and the line height alone; DrawLabelList
 * draws the text it is left with, centred by height.
 */
#include "monitoring/charts/label_list.h"

#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(LabelList, FittedByTheAverageCharacterWidth)
{
    TextMetrics metrics;
    metrics.height = 16;
    metrics.average_char_width = 8;
    const std::vector<std::u16string> rate_and_time{u"S:95%", u"1:02:03"};
    // "S:95%" needs 5 x 8 = 40 px and " (1:02:03)" another 80, so both fit in 120 but not in 119.
    // The first label that fits stands bare and later ones go in brackets. A label that is too
    // wide is passed over, and the search goes on.
    const struct {
        const char* name;
        int width;
        int height;
        std::vector<std::u16string> labels;
        std::u16string text;
    } cases[] = {
        {"one line: both fit", 120, 30, rate_and_time, u"S:95% (1:02:03)"},
        {"one line: the second does not", 119, 30, rate_and_time, u"S:95%"},
        {"one line: nothing fits", 39, 30, rate_and_time, u""},
        {"one line: a skipped label leaves the later ones", 40, 33, {u"123456", u"1:02", u"12"}, u"1:02"},
        {"one line: a later short one still joins", 80, 30, {u"S:95%", u"1:02:03", u"x"}, u"S:95% (x)"},
        {"several lines from 2 x 16 + 2 px", 56, 34, rate_and_time, u"S:95%\r\n1:02:03"},
        {"several lines: only what fits the width", 55, 34, rate_and_time, u"S:95%"},
        {"no labels", 500, 30, {}, u""},
        {"an empty box", 0, 0, rate_and_time, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitLabels(c.width, c.height, c.labels, metrics), c.text) << c.name;
}

TEST(LabelList, DrawnVerticallyCentredInTheCallersColours)
{
    RecordingCanvas canvas;  // 8 px a character, 16 px a line
    canvas.SetTextColor(0x123456);
    DrawLabelList(canvas, {0, 0, 200, 30}, {u"S:95%", u"1:02:03"}, DT_CENTER | DT_NOPREFIX, canvas.GetTextMetrics());
    const std::vector<CanvasCall> texts = canvas.CallsOf(CanvasVerb::kDrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"S:95% (1:02:03)");
    EXPECT_EQ(texts[0].rect, (Rect{0, 7, 200, 23}));
    // DT_CENTER is 1 and DT_NOPREFIX 2048: the caller's flags pass through unchanged, and the
    // vertical centring comes from the rectangle, here (30 - 16) / 2 = 7 px down.
    EXPECT_EQ(texts[0].format, 2049u);
    EXPECT_EQ(texts[0].state.text_color, 0x123456u);

    canvas.Clear();
    DrawLabelList(canvas, {0, 0, 200, 40}, {u"S:95%", u"1:02:03"}, 2049, canvas.GetTextMetrics());
    ASSERT_EQ(canvas.CallsOf(CanvasVerb::kDrawText).size(), 1u);
    EXPECT_EQ(canvas.CallsOf(CanvasVerb::kDrawText)[0].rect, (Rect{0, 4, 200, 36})) << "two lines of 16 px";

    canvas.Clear();
    DrawLabelList(canvas, {0, 0, 10, 30}, {u"S:95%"}, 2049, canvas.GetTextMetrics());
    // When no label fits, the canvas is not touched at all.
    EXPECT_TRUE(canvas.Calls().empty());
}

}  // namespace
}  // namespace ovra
