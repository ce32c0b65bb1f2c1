#include "platform/core/drawing/scroll_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ovra {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct RequestCase {
    const char* name;
    int position;
    ScrollRequest request;
    int thumb;
    int expected;
};

// A table dashboard: range 0..500 (content 500 px taller than the client),
// page 30, a line of 30 px.
class DashboardScrollRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(DashboardScrollRequests, FollowTheTable)
{
    const RequestCase& c = GetParam();
    ScrollModel model;
    model.Set(0, 500, 30, c.position);
    EXPECT_EQ(model.Apply(c.request, 30, c.thumb), c.request != ScrollRequest::kEndScroll);
    EXPECT_EQ(model.Position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DashboardScrollRequests,
    ::testing::Values(RequestCase{"LineUp", 100, ScrollRequest::kLineUp, 0, 70},
                      RequestCase{"LineUpStopsAtTheMinimum", 20, ScrollRequest::kLineUp, 0, 0},
                      RequestCase{"LineDown", 100, ScrollRequest::kLineDown, 0, 130},
                      RequestCase{"LineDownStopsAtTheMaximum", 480, ScrollRequest::kLineDown, 0, 500},
                      RequestCase{"PageUp", 100, ScrollRequest::kPageUp, 0, 70},
                      RequestCase{"PageUpAtTheTop", 0, ScrollRequest::kPageUp, 0, 0},
                      RequestCase{"PageDown", 100, ScrollRequest::kPageDown, 0, 130},
                      RequestCase{"PageDownNearTheEnd", 490, ScrollRequest::kPageDown, 0, 500},
                      RequestCase{"ThumbPosition", 100, ScrollRequest::kThumbPosition, 321, 321},
                      RequestCase{"ThumbTrack", 100, ScrollRequest::kThumbTrack, 17, 17},
                      RequestCase{"ThumbBeyondTheRange", 100, ScrollRequest::kThumbTrack, 9999, 500},
                      RequestCase{"Top", 100, ScrollRequest::kTop, 0, 0},
                      RequestCase{"Bottom", 100, ScrollRequest::kBottom, 0, 500},
                      RequestCase{"EndScrollChangesNothing", 100, ScrollRequest::kEndScroll, 0, 100}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The editor: a step of one line; a page of the visible lines vertically,
// half the client width horizontally.
TEST(ScrollModel, EditorRequests)
{
    ScrollModel lines;  // 1000 lines, 40 visible
    lines.Set(0, 1000, 40, 500);
    const std::pair<ScrollRequest, int> vertical[] = {
        {ScrollRequest::kLineUp, 499},   {ScrollRequest::kLineDown, 500}, {ScrollRequest::kPageUp, 460},
        {ScrollRequest::kPageDown, 500}, {ScrollRequest::kBottom, 1000},  {ScrollRequest::kLineDown, 1000},
        {ScrollRequest::kPageDown, 1000}, {ScrollRequest::kTop, 0},        {ScrollRequest::kLineUp, 0},
    };
    for (const auto& [request, expected] : vertical) {
        lines.Apply(request, 1);
        EXPECT_EQ(lines.Position(), expected) << static_cast<int>(request);
    }
    // Dragged to the end, the thumb shows a whole last page.
    EXPECT_EQ(lines.ThumbMaximum(), 961);

    ScrollModel pixels;  // a line 3000 px wide in a client 800 px wide
    pixels.Set(0, 3000, 800 / 2, 0);
    pixels.Apply(ScrollRequest::kLineDown, 1);
    EXPECT_EQ(pixels.Position(), 1);
    pixels.Apply(ScrollRequest::kPageDown, 1);
    EXPECT_EQ(pixels.Position(), 401);
}

TEST(ScrollModel, BadNumbersAreMendedAsSetScrollInfoDoes)
{
    ScrollModel model;
    model.Set(10, 5, 30, 7);  // maximum below the minimum
    EXPECT_EQ(model.Maximum(), 10);
    EXPECT_EQ(model.Position(), 10);
    EXPECT_EQ(model.Page(), 1);
    EXPECT_FALSE(model.Visible());

    model.Set(0, 100, 500, 50);  // a page larger than the range
    EXPECT_EQ(model.Page(), 101);
    EXPECT_EQ(model.ThumbMaximum(), 0);
    EXPECT_EQ(model.ThumbPosition(), 0);

    model.Set(0, 100, -5, 500);
    EXPECT_EQ(model.Page(), 0);
    EXPECT_EQ(model.Position(), 100);
    EXPECT_EQ(model.ThumbMaximum(), 100);

    // The page asked for is kept for the next range.
    model.SetPage(30);
    model.SetRange(0, 10);
    EXPECT_EQ(model.Page(), 11);
    model.SetRange(0, 1000);
    EXPECT_EQ(model.Page(), 30);

    model.Set(kMin, kMax, kMax, 0);  // the whole int range
    EXPECT_EQ(model.Page(), kMax);
    EXPECT_EQ(model.ThumbMaximum(), 1);
    model.Apply(ScrollRequest::kLineDown, kMax);
    EXPECT_EQ(model.Position(), kMax);
    model.Apply(ScrollRequest::kLineUp, kMax);
    EXPECT_EQ(model.Position(), 0);
    model.Apply(ScrollRequest::kLineDown, -50);  // a negative step stays in range
    EXPECT_EQ(model.Position(), -50);
}

TEST(ScrollModel, TheThreeWheelRules)
{
    // Table dashboards: position - delta within 0..maximum.
    EXPECT_EQ(WheelPositionInRange(200, 120, 500), 80);
    EXPECT_EQ(WheelPositionInRange(200, -120, 500), 320);
    EXPECT_EQ(WheelPositionInRange(60, 120, 500), 0);
    EXPECT_EQ(WheelPositionInRange(450, -120, 500), 500);
    EXPECT_EQ(WheelPositionInRange(10, -120, -5), 0);
    EXPECT_EQ(WheelPositionInRange(200, kMin, 500), 500);
    EXPECT_EQ(WheelPositionInRange(200, kMax, 500), 0);

    // Timeline dashboard: min(position - delta, content height), not below 0.
    EXPECT_EQ(WheelPositionInContent(200, 120, 600), 80);
    EXPECT_EQ(WheelPositionInContent(550, -120, 600), 600);
    EXPECT_EQ(WheelPositionInContent(60, 120, 600), 0);
    EXPECT_EQ(WheelPositionInContent(kMax, kMin, 600), 600);
    EXPECT_EQ(WheelPositionInContent(kMin, kMax, 600), 0);

    // Editor: -3 x delta / 120 lines, truncated towards zero.
    EXPECT_EQ(WheelLines(120), -3);
    EXPECT_EQ(WheelLines(-120), 3);
    EXPECT_EQ(WheelLines(40), -1);
    EXPECT_EQ(WheelLines(20), 0);
    EXPECT_EQ(WheelLines(-20), 0);
    EXPECT_EQ(WheelLines(kMax), -32768);  // held to a 16-bit count, never wrapped
    EXPECT_EQ(WheelLines(kMin), 32767);
}

}  // namespace
}  // namespace ovra
