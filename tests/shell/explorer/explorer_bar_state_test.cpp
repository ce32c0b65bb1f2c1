/*
 * Checks how the explorer bar's saved state is read from and written to text: a split ratio line,
 * then one line with side code, left and top, then three size lines. ReadSizingBarState takes the
 * last four lines, and ReadExplorerBarState takes the ratio line before them. Both report failure
 * by their result while keeping part of what was read, so the tables list the values left behind
 * as well.
 */
#include "shell/explorer/explorer_bar_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ovra {
namespace {

using Size = SizingBarState::Size;

// A field that is not a valid 32-bit number does not fail the read but counts as 0. In the third
// case "x1", 99999999999 and "+5" all become 0, and so does the empty field after "180,".
TEST(ExplorerBarStateTest, ReadsTheFourLines)
{
    struct Case {
        std::string text;
        SizingBarState expected;
    };
    const Case cases[] = {
        {"0,100,120\n250,300\n200,150\n180,400\n", {0, 100, 120, {250, 300}, {200, 150}, {180, 400}}},
        // CR LF lines, no line end at the text's end, quoted fields.
        {"1,-5,7\r\n\"250\",300\r\n200,150\r\n180,400", {1, -5, 7, {250, 300}, {200, 150}, {180, 400}}},
        // Bad numbers read as 0: letters, too big for 32 bits, plus signs, quotes around letters.
        {"2,x1,99999999999\n+5,300\n\"a\"\"b\",150\n180,\n", {2, 0, 0, {0, 300}, {0, 150}, {180, 0}}},
        {"4,-2147483648,2147483647\n1,1\n1,1\n1,1\n", {4, -2147483648, 2147483647, {1, 1}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        SizingBarState state;
        ASSERT_TRUE(ReadSizingBarState(in, state)) << c.text;
        EXPECT_EQ(state.side_code, c.expected.side_code) << c.text;
        EXPECT_EQ(state.left, c.expected.left) << c.text;
        EXPECT_EQ(state.top, c.expected.top) << c.text;
        EXPECT_EQ(state.floating, c.expected.floating) << c.text;
        EXPECT_EQ(state.horizontal, c.expected.horizontal) << c.text;
        EXPECT_EQ(state.vertical, c.expected.vertical) << c.text;
    }
}

// The field count of each line is strict, unlike the numbers in it. Each size is stored as soon as
// its line is accepted, so a text that breaks at the third line keeps the floating size 250,300
// and leaves the horizontal one at its default of 200,200.
TEST(ExplorerBarStateTest, AWrongFieldCountOrAnEarlyEndFailsKeepingTheSizesRead)
{
    struct Case {
        std::string text;
        Size floating;  // what stays set
        Size horizontal;
    };
    const Case cases[] = {
        {"1,5\n250,300\n200,150\n180,400\n", {200, 200}, {200, 200}},  // y missing
        {"1,5,6,7\n250,300\n200,150\n180,400\n", {200, 200}, {200, 200}},
        {"", {200, 200}, {200, 200}},
        {"3,0,0\n250,300\n200,150\n", {250, 300}, {200, 150}},  // only three lines
        {"3,0,0\n250,300\n200\n180,400\n", {250, 300}, {200, 200}},
        {"3,0,0\n250,300,1\n", {200, 200}, {200, 200}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        SizingBarState state;
        // A value set beforehand shows whether a failed read touches the side code: the first case
        // has 1 in its text, yet 3 must remain.
        state.side_code = 3;
        EXPECT_FALSE(ReadSizingBarState(in, state)) << c.text;
        EXPECT_EQ(state.floating, c.floating) << c.text;
        EXPECT_EQ(state.horizontal, c.horizontal) << c.text;
        EXPECT_EQ(state.side_code, 3) << "the place is set only by a whole text: " << c.text;
    }
}

// The ratio is clamped to 0.05 and 0.95, so 0.99 reads as 0.95 and -3 as 0.05. Further fields on
// its line are ignored. A ratio that is no number, or overflows like 1e999, fails the whole read
// even when good bar lines follow.
TEST(ExplorerBarStateTest, TheRatioLineComesFirstAndStaysWhenALaterLineFails)
{
    struct Case {
        std::string text;
        bool ok;
        double ratio;
    };
    const Case cases[] = {
        {"0.4\n1,0,0\n200,200\n200,200\n180,480\n", true, 0.4},
        {"0.4,extra,\"fields\"\n1,0,0\n200,200\n200,200\n180,480\n", true, 0.4},
        {"0.99\n1,0,0\n200,200\n200,200\n180,480\n", true, 0.95},
        {"-3\n1,0,0\n200,200\n200,200\n180,480\n", true, 0.05},
        {"0.5\n1,5\n", false, 0.5},
        {"1,5\n", false, 0.95},  // the ratio 1 reads; the bar's lines are missing
        {"0.5", false, 0.5},
        {"abc\n1,0,0\n200,200\n200,200\n180,480\n", false, kDefaultSplitRatio},
        {"", false, kDefaultSplitRatio},
        {"1e999\n", false, kDefaultSplitRatio},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        // Starts at the default, the value expected after a text whose ratio cannot be read.
        double ratio = kDefaultSplitRatio;
        SizingBarState state;
        EXPECT_EQ(ReadExplorerBarState(in, ratio, state), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(ratio, c.ratio) << c.text;
    }
}

TEST(ExplorerBarStateTest, WrittenTextReadsBack)
{
    const SizingBarState state{2, -1200, 35, {250, 300}, {640, 150}, {180, 400}};
    std::ostringstream out;
    WriteExplorerBarState(out, 1.0 / 3.0, state);
    // The ratio is written with six significant digits, so 1/3 comes back as 0.333333 and not as
    // the exact value.
    EXPECT_EQ(out.str(), "0.333333\n2,-1200,35\n250,300\n640,150\n180,400\n");

    std::istringstream in(out.str());
    // 0 lies outside the range a read can give, so the check below proves that the ratio was set.
    double ratio = 0;
    SizingBarState read;
    ASSERT_TRUE(ReadExplorerBarState(in, ratio, read));
    EXPECT_DOUBLE_EQ(ratio, 0.333333);
    EXPECT_EQ(read.left, -1200);
    EXPECT_EQ(read.horizontal, (Size{640, 150}));
}

}  // namespace
}  // namespace ovra
