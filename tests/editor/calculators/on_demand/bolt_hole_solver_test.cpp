/*
 * Tests the bolt circle solver without a window: five texts go in, and either a message or one
 * line per hole comes out. The cases fix the direction and start of the circle, the order in which
 * fields are refused, and the number format. Joining the lines into one text is tested on its own.
 */
#include "editor/calculators/on_demand/bolt_hole_solver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The order is X, Y, radius, hole count, first hole angle.
BoltHoleTexts Defaults()
{
    return {"0.0", "0.0", "10.0", "4", "0.0"};
}

TEST(BoltHoleSolver, ListsTheDefaultCircleClockwiseFromTheTop)
{
    const BoltHoleResult result = ListBoltHoles(Defaults());
    EXPECT_EQ(result.message, "");
    // The last Y is a tiny negative remainder of the cosine: it prints -0.
    EXPECT_EQ(result.lines, (std::vector<std::string>{"X0   Y10", "X10   Y0", "X0   Y-10", "X-10   Y-0"}));
}

TEST(BoltHoleSolver, OffsetsFromTheCentreAndTheFirstHole)
{
    // Angles run clockwise from the top, so X takes the sine and Y the cosine. At 45 degrees both
    // offsets are 25.5 * 0.70711 = 18.0312, giving 100 + 18.0312 and -50 + 18.0312; four holes
    // then step by 90 degrees.
    BoltHoleTexts texts{"100", "-50", "25.5", "4.7", "45"};  // "4.7" holes read as 4
    const BoltHoleResult result = ListBoltHoles(texts);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"X118.0312   Y-31.9688", "X118.0312   Y-68.0312",
                                                      "X81.9688   Y-68.0312", "X81.9688   Y-31.9688"}));
    texts = {"0", "0", "1", "360", "-360"};
    EXPECT_EQ(ListBoltHoles(texts).lines.size(), 360u);
    EXPECT_EQ(ListBoltHoles(texts).lines[0], "X0   Y1");  // -360 is allowed: a full turn
}

TEST(BoltHoleSolver, RefusesInTheOrderOfTheFields)
{
    // Each field is checked for presence and then for range before the next field is looked at:
    // radius 0.005 is refused although the hole count is also empty. Text without a number reads
    // as 0, so "abc" is too small, not unspecified, and "1.9" holes read as 1.
    struct Case {
        BoltHoleTexts texts;
        const char* message;
    } const cases[] = {
        {{"", "", "", "", ""}, "Specify X centerpoint"},
        {{"0", "", "", "", ""}, "Specify Y centerpoint"},
        {{"0", "0", "", "", ""}, "Specify radius"},
        {{"0", "0", "0.005", "", ""}, "Radius is too small"},
        {{"0", "0", "abc", "4", "0"}, "Radius is too small"},
        {{"0", "0", "10", "", ""}, "Specify number of holes"},
        {{"0", "0", "10", "1", ""}, "Number of holes is too small"},
        {{"0", "0", "10", "1.9", "0"}, "Number of holes is too small"},
        {{"0", "0", "10", "361", "0"}, "Number of holes are too large"},
        {{"0", "0", "10", "99999999999", "0"}, "Number of holes are too large"},
        {{"0", "0", "10", "4", ""}, "Specify first hole position"},
        {{"0", "0", "10", "4", "-360.5"}, "First hole position is too small"},
        {{"0", "0", "10", "4", "1e999"}, "First hole position is too large"},
    };
    for (const auto& c : cases) {
        const BoltHoleResult result = ListBoltHoles(c.texts);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(result.lines.empty()) << c.message;
    }
}

TEST(BoltHoleSolver, WritesNumbersWithoutTrailingZerosOrPoint)
{
    // Values are rounded to four decimals before zeros are cut, so -0.00001 becomes -0.0000 and
    // then "-0". Cutting stops at the point, which keeps the zeros of 100.
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {10.0, "10"},   {-3.5, "-3.5"},   {-0.00001, "-0"}, {0.00004, "0"},
        {100.0, "100"}, {1.23456, "1.2346"}, {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoltHoleNumber(c.value), c.text) << c.value;
}

TEST(BoltHoleSolver, JoinsTheLinesEachEndedByCrLf)
{
    EXPECT_EQ(JoinBoltHoleLines({"X0   Y10", "X10   Y0"}), "X0   Y10\r\nX10   Y0\r\n");
    EXPECT_EQ(JoinBoltHoleLines({}), "");
}

}  // namespace
}  // namespace ovra
