#include "monitoring/charts/axis_label_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

TEST(AxisLabelRow, MarkLabelsStandOnlyClearOfTheirNeighbours)
{
    // End labels at [0, 80) and [920, 1000), a gap of 8 px.
    const LabelSpan first{0, 80};
    const LabelSpan last{920, 1000};
    const struct {
        const char* name;
        std::vector<LabelSpan> marks;
        std::vector<bool> taken;
    } cases[] = {
        {"room for all three", {{200, 280}, {460, 540}, {720, 800}}, {true, true, true}},
        {"exactly the gap from the first end label", {{88, 168}}, {true}},
        {"one pixel short of the gap from the first end label", {{87, 167}}, {false}},
        {"exactly the gap before the last end label", {{832, 912}}, {true}},
        {"one pixel short of the gap before the last end label", {{833, 913}}, {false}},
        {"over the first end label", {{40, 120}, {460, 540}, {720, 800}}, {false, true, true}},
        {"over the last end label", {{200, 280}, {460, 540}, {880, 960}}, {true, true, false}},
        {"the second runs into the first: the second goes", {{200, 280}, {250, 330}, {720, 800}}, {true, false, true}},
        {"touching marks read as one", {{200, 280}, {280, 360}}, {true, false}},
        // A refused mark is no neighbour: the third needs only to clear the first.
        {"a refused mark does not block the next", {{200, 280}, {270, 350}, {285, 365}}, {true, false, false}},
        {"a refused mark does not block the next, with room", {{200, 280}, {270, 350}, {290, 370}},
         {true, false, true}},
        {"marks floored onto one time: the first stands", {{460, 540}, {460, 540}, {460, 540}}, {true, false, false}},
        {"a mark floored to before the axis lies over the first end label", {{-60, 20}}, {false}},
    };
    for (const auto& c : cases) {
        AxisLabelRow row(first, last, 8);
        std::vector<bool> taken;
        for (const LabelSpan& mark : c.marks)
            taken.push_back(row.Take(mark));
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST(AxisLabelRow, EndLabelsThatOverlapEachOtherStillStand)
{
    // A narrow axis: both ends' times cover it, so no mark finds room.
    AxisLabelRow row({0, 80}, {40, 120}, 4);
    EXPECT_FALSE(row.Take({50, 60}));
    EXPECT_FALSE(row.Take({82, 86}));
}

TEST(AxisLabelRow, CenteredAsDrawTextCentres)
{
    const struct {
        int left, right, width;
        LabelSpan span;
    } cases[] = {
        {0, 100, 40, {30, 70}},
        {0, 100, 41, {29, 70}},   // the odd pixel goes right
        {0, 100, 140, {-20, 120}},  // wider than the box: it sticks out on both sides
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenteredSpan(c.left, c.right, c.width), c.span) << c.left << ".." << c.right << " " << c.width;
}

}  // namespace
}  // namespace ovra
