// DrawText's layout as every canvas uses it, checked on the recording canvas
// (8 pixels a character, 16 a line).
#include "platform/core/drawing/recording_canvas.h"
#include "platform/core/drawing/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

struct LaidOut {
    std::u16string text;
    Rect box;
    friend bool operator==(const LaidOut&, const LaidOut&) = default;
};

std::ostream& operator<<(std::ostream& out, const LaidOut& line)
{
    return out << std::string(line.text.begin(), line.text.end()) << " at (" << line.box.left << ", " << line.box.top
               << ", " << line.box.right << ", " << line.box.bottom << ")";
}

std::vector<LaidOut> Lines(const Rect& rect, std::u16string_view text, TextFormat format)
{
    RecordingCanvas canvas;
    canvas.DrawText(rect, text, format | DT_NOCLIP);
    std::vector<LaidOut> lines;
    for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kTextLine))
        lines.push_back({call.text, call.rect});
    return lines;
}

struct LayoutCase {
    const char* name;
    std::u16string text;
    TextFormat format;
    std::vector<LaidOut> lines;
};

class TextLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

// The rectangle is (10, 20, 110, 70): 100 wide, 50 high.
TEST_P(TextLayoutCases, LinesLandWhereGdiPutsThem)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(Lines({10, 20, 110, 70}, c.text, c.format), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    DrawText, TextLayoutCases,
    ::testing::Values(
        LayoutCase{"LeftTop", u"AB", DT_LEFT, {{u"AB", {10, 20, 26, 36}}}},
        LayoutCase{"Centred", u"AB", DT_CENTER, {{u"AB", {52, 20, 68, 36}}}},
        LayoutCase{"Right", u"AB", DT_RIGHT, {{u"AB", {94, 20, 110, 36}}}},
        // 2085: centred both ways on one line; (50 - 16) / 2 = 17 below the top.
        LayoutCase{"CentredSingleLine", u"AB", 2085, {{u"AB", {52, 37, 68, 53}}}},
        LayoutCase{"BottomSingleLine", u"AB", DT_BOTTOM | DT_SINGLELINE | DT_CENTER, {{u"AB", {52, 54, 68, 70}}}},
        LayoutCase{"RightBottomSingleLine", u"AB", DT_BOTTOM | DT_SINGLELINE | DT_RIGHT, {{u"AB", {94, 54, 110, 70}}}},
        // Vertical alignment acts only on single lines: the gauges' labels
        // (2056-2058, DT_BOTTOM without DT_SINGLELINE) sit at the top.
        LayoutCase{"BottomWithoutSingleLineIsTop", u"AB", 2057, {{u"AB", {52, 20, 68, 36}}}},
        LayoutCase{"RightBottomWithoutSingleLineIsTop", u"AB", 2058, {{u"AB", {94, 20, 110, 36}}}},
        LayoutCase{"VCenterWithoutSingleLineIsTop", u"AB", DT_VCENTER, {{u"AB", {10, 20, 26, 36}}}},
        LayoutCase{"LineFeeds",
                   u"AB\nC\r\nDEF\rG",
                   DT_CENTER,
                   {{u"AB", {52, 20, 68, 36}},
                    {u"C", {56, 36, 64, 52}},
                    {u"DEF", {48, 52, 72, 68}},
                    {u"G", {56, 68, 64, 84}}}},
        LayoutCase{"TrailingBreakAddsNoLine", u"AB\n", DT_LEFT, {{u"AB", {10, 20, 26, 36}}}},
        LayoutCase{"EmptyLineInTheMiddle",
                   u"A\n\nB",
                   DT_LEFT,
                   {{u"A", {10, 20, 18, 36}}, {u"", {10, 36, 10, 52}}, {u"B", {10, 52, 18, 68}}}},
        LayoutCase{"SingleLineKeepsBreaksInTheLine", u"A\nB", DT_SINGLELINE, {{u"A\nB", {10, 20, 34, 36}}}},
        // 100 pixels hold 12 characters: words move down, blanks at breaks go.
        LayoutCase{"WordBreak",
                   u"ALPHA BETA GAMMA  DELTA",
                   DT_WORDBREAK,
                   {{u"ALPHA BETA", {10, 20, 90, 36}}, {u"GAMMA  DELTA", {10, 36, 106, 52}}}},
        LayoutCase{"WordBreakCentred",
                   u"ALPHA BETA GAMMA",
                   DT_WORDBREAK | DT_CENTER,
                   {{u"ALPHA BETA", {20, 20, 100, 36}}, {u"GAMMA", {40, 36, 80, 52}}}},
        // A word wider than the rectangle keeps a line of its own.
        LayoutCase{"WordBreakLongWord",
                   u"A BCDEFGHIJKLMNOP C",
                   DT_WORDBREAK,
                   {{u"A", {10, 20, 18, 36}}, {u"BCDEFGHIJKLMNOP", {10, 36, 130, 52}}, {u"C", {10, 52, 18, 68}}}},
        LayoutCase{"WordBreakKeepsParagraphs",
                   u"ALPHA BETA GAMMA\nX",
                   DT_WORDBREAK,
                   {{u"ALPHA BETA", {10, 20, 90, 36}}, {u"GAMMA", {10, 36, 50, 52}}, {u"X", {10, 52, 18, 68}}}},
        LayoutCase{"Empty", u"", DT_CENTER, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TextLayout, CalcRectBoundsTheText)
{
    RecordingCanvas canvas;
    const Rect rect{10, 20, 110, 70};
    // One line: the width shrinks to the text.
    EXPECT_EQ(canvas.CalcTextRect(rect, u"AB", 2085 | DT_CALCRECT), (Rect{10, 20, 26, 36}));
    // Two lines: twice the line height; the widest line's width.
    EXPECT_EQ(canvas.CalcTextRect(rect, u"AB\nCDE", DT_CENTER), (Rect{10, 20, 34, 52}));
    // Wider than the rectangle: it grows.
    EXPECT_EQ(canvas.CalcTextRect(rect, u"ABCDEFGHIJKLMNOP", DT_LEFT), (Rect{10, 20, 138, 36}));
    // Wrapped: the lines the width makes.
    EXPECT_EQ(canvas.CalcTextRect(rect, u"ALPHA BETA GAMMA", DT_WORDBREAK), (Rect{10, 20, 90, 52}));
    EXPECT_EQ(canvas.CalcTextRect(rect, u"", DT_LEFT), (Rect{10, 20, 10, 20}));
    // Measuring draws nothing, also through DrawText.
    canvas.DrawText(rect, u"AB", DT_CALCRECT);
    EXPECT_TRUE(canvas.Calls().empty());
}

// Unless DT_NOCLIP is given, a line that overflows is clipped to the
// rectangle, and lines wholly outside it are not drawn at all.
TEST(TextLayout, ClipsToTheRectangleUnlessNoClip)
{
    RecordingCanvas canvas;
    canvas.DrawText({0, 0, 40, 20}, u"AB\nCD\nEF", DT_LEFT);
    const auto lines = canvas.CallsOf(CanvasVerb::kTextLine);
    ASSERT_EQ(lines.size(), 2u);  // the third starts at 32, below the bottom
    EXPECT_FALSE(lines[0].state.clip.has_value());  // the first fits
    EXPECT_EQ(lines[1].text, u"CD");
    EXPECT_EQ(lines[1].state.clip, (Rect{0, 0, 40, 20}));
    EXPECT_FALSE(canvas.State().clip.has_value());  // put back afterwards

    canvas.Clear();
    canvas.DrawText({0, 0, 40, 20}, u"AB", DT_LEFT);
    ASSERT_EQ(canvas.CallsOf(CanvasVerb::kTextLine).size(), 1u);
    EXPECT_FALSE(canvas.CallsOf(CanvasVerb::kTextLine)[0].state.clip.has_value());  // it fits: no clip needed

    canvas.Clear();
    canvas.DrawText({0, 0, 40, 20}, u"AB\nCD\nEF", DT_LEFT | DT_NOCLIP);
    EXPECT_EQ(canvas.CallsOf(CanvasVerb::kTextLine).size(), 3u);

    canvas.Clear();
    canvas.DrawText({10, 10, 0, 0}, u"AB", DT_LEFT);  // inverted: nothing shows
    EXPECT_TRUE(canvas.CallsOf(CanvasVerb::kTextLine).empty());
}

// '&' is text, never a prefix: with and without DT_NOPREFIX.
TEST(TextLayout, AmpersandIsDrawnAsWritten)
{
    for (TextFormat format : {TextFormat{DT_LEFT}, TextFormat{DT_NOPREFIX}, TextFormat{2085}}) {
        RecordingCanvas canvas;
        canvas.DrawText({0, 0, 200, 20}, u"R&D", format);
        const auto lines = canvas.CallsOf(CanvasVerb::kTextLine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, u"R&D");
        EXPECT_EQ(lines[0].rect.Width(), 24);
    }
}

TEST(TextLayout, LongTextsCostTheirLength)
{
    const std::u16string words = [] {
        std::u16string text;
        for (int n = 0; n < 20000; ++n)
            text += u"word ";
        return text;
    }();
    RecordingCanvas canvas;
    // 100,000 characters wrapped three words a line: every line is laid out
    // and measured without a quadratic walk.
    EXPECT_EQ(canvas.CalcTextRect({0, 0, 120, 0}, words, DT_WORDBREAK).Height(), 6667 * 16);
    // Drawn clipped, only the visible lines reach the device.
    canvas.DrawText({0, 0, 120, 100}, words, DT_WORDBREAK);
    EXPECT_EQ(canvas.CallsOf(CanvasVerb::kTextLine).size(), 7u);
    // One long line without blanks is a single word.
    const std::u16string one_word(100000, u'x');
    EXPECT_EQ(canvas.CalcTextRect({0, 0, 100, 0}, one_word, DT_WORDBREAK).Width(), 800000);
}

}  // namespace
}  // namespace ovra
