/*
 * Checks the arithmetic and the mouse logic of the dashboard without opening a window. The
 * geometry functions place the picture under the legend, turn fractions of that picture into icon
 * squares and turn a pointer back into fractions. The model joins them: it needs the shown slots,
 * a layout and the picture's rectangle before a press can find an icon. Press selects, Move drags
 * in edit mode, and Release ends the selection and may return a request for the frame.
 */
#include "monitoring/shop_floor_dashboard/shop_floor_dashboard_model.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

TEST(ShopFloorGeometry, PictureFitsWithItsAspectRatioCentredBelowTheLegend)
{
    // In the wide case 400 pixels remain below the legend, so the width is 400 * 1280 / 960 = 533
    // and the left margin 133. In the tall case the width limits: 300 pixels of height, centred in
    // 800, start at 250. A legend taller than the window gives an empty rectangle, never one with
    // its bottom above its top. The huge picture needs products wider than int, and its height
    // shrinks to 0.
    const struct {
        const char* name;
        Rect client;
        int legend;
        std::optional<Size> picture;
        Rect expected;
    } cases[] = {
        {"wide area", {0, 0, 800, 430}, 30, Size{1280, 960}, {133, 30, 666, 430}},
        {"tall area", {0, 0, 400, 800}, 0, Size{1280, 960}, {0, 250, 400, 550}},
        {"same ratio", {0, 0, 640, 480}, 0, Size{1280, 960}, {0, 0, 640, 480}},
        {"no picture", {0, 0, 800, 430}, 30, std::nullopt, {0, 30, 800, 430}},
        {"legend taller than the window", {0, 0, 800, 20}, 30, Size{1280, 960}, {0, 30, 800, 30}},
        {"no client", {0, 0, 0, 0}, 0, Size{1280, 960}, {0, 0, 0, 0}},
        {"huge picture", {0, 0, 800, 400}, 0, Size{std::numeric_limits<int>::max(), 1}, {0, 200, 800, 200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitPicture(c.client, c.legend, c.picture), c.expected) << c.name;
    }
}

TEST(ShopFloorGeometry, LegendTakesTwoLetterHeightsPerRowOfFive)
{
    EXPECT_EQ(ShopFloorLegendHeight(12, 0), 0);
    EXPECT_EQ(ShopFloorLegendHeight(12, 1), 24);
    EXPECT_EQ(ShopFloorLegendHeight(12, 5), 24);
    // A sixth entry opens a second row, which costs another two letter heights: 2 * 2 * 12.
    EXPECT_EQ(ShopFloorLegendHeight(12, 6), 48);
}

TEST(ShopFloorGeometry, ScaleTextAndFontHeight)
{
    // The multiplier counts tenths, so 17 reads as 1.7.
    EXPECT_EQ(ShopFloorScaleText(10), "1.0");
    EXPECT_EQ(ShopFloorScaleText(17), "1.7");
    EXPECT_EQ(ShopFloorScaleText(30), "3.0");
    EXPECT_EQ(ShopFloorFontHeight(10), 10);
    EXPECT_EQ(ShopFloorFontHeight(30), 14);
}

TEST(ShopFloorGeometry, IconSquaresSitOnTheirFractionsAndSaturateFarOff)
{
    // The centre is the picture's origin plus fraction times size, here 100 + 0.5 * 400 = 300.
    // Half the side, 33 / 2 = 16, is taken off to get 284, and the full side is added to get 317.
    const Rect image{100, 50, 500, 350};
    EXPECT_EQ(IconSquare(image, {0.5, 0.5}, 10), (Rect{284, 184, 317, 217}));  // 33 px at 1.0
    EXPECT_EQ(IconSquare(image, {0.0, 1.0}, 30), (Rect{51, 301, 150, 400}));   // 99 px at 3.0, half 49
    // 0.3333 * 400 is cut to 133, and a side of 49 has a half of 24.
    EXPECT_EQ(IconSquare(image, {0.3333, 0.0}, 15), (Rect{100 + 133 - 24, 26, 100 + 133 - 24 + 49, 75}));

    // A layout file may hold such fractions, so the results must stop at the limits of int. The
    // right edge would lie 17 beyond the largest int and is held there; at the top, the offset
    // saturates first and the origin of 50 is added afterwards.
    const Rect far = IconSquare(image, {1e300, -1e300}, 10);
    EXPECT_EQ(far.left, std::numeric_limits<int>::max() - 16);
    EXPECT_EQ(far.right, std::numeric_limits<int>::max());
    EXPECT_EQ(far.top, std::numeric_limits<int>::min() + 50 - 16);
}

TEST(ShopFloorGeometry, DragHoldsThePointerToThePicture)
{
    // The inverse of the icon placement: (200 - 100) / 400 gives 0.25. Pointers outside the
    // picture are held to 0 or 1.
    const Rect image{100, 50, 500, 350};
    const struct {
        Point pointer;
        IconPlacement expected;
    } cases[] = {
        {{300, 200}, {0.5, 0.5}},
        {{20, 10}, {0.0, 0.0}},
        {{900, 900}, {1.0, 1.0}},
        {{200, 350}, {0.25, 1.0}},
    };
    for (const auto& c : cases) {
        const auto moved = DragPlacement(c.pointer, image);
        ASSERT_TRUE(moved);
        EXPECT_EQ(*moved, c.expected) << c.pointer.x << "," << c.pointer.y;
    }
    // A picture without height or width has no fractions to compute, as that would divide by zero,
    // so no placement comes back.
    EXPECT_FALSE(DragPlacement({10, 10}, Rect{0, 30, 800, 30}));
    EXPECT_FALSE(DragPlacement({10, 10}, Rect{5, 0, 5, 300}));
}

class ShopFloorModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::array<bool, ShopFloorLayout::kSlotCount> shown{};
        shown[kFirst] = true;
        shown[kSecond] = true;
        // The shown flags are set before the layout, whose placements carry none; the drag test
        // below relies on the flags surviving SetLayout.
        model_.SetShown(shown);
        ShopFloorLayout layout;
        layout.placements[kFirst] = {0.25, 0.5};
        layout.placements[kSecond] = {0.25, 0.5};  // under the first
        layout.placements[kHidden] = {0.75, 0.5};
        model_.SetLayout(layout);
        model_.SetImageRect({0, 0, 400, 200});
    }

    static constexpr std::size_t kFirst = 2 * 8 + 3;
    static constexpr std::size_t kSecond = 5 * 8 + 0;
    static constexpr std::size_t kHidden = 0;
    // The first icon's centre: 0.25 * 400 and 0.5 * 200.
    static constexpr Point kOnFirst{100, 100};
    ShopFloorDashboardModel model_;
};

TEST_F(ShopFloorModelTest, HitTestTakesTheFirstShownIconInSlotOrder)
{
    EXPECT_EQ(model_.HitTest(kOnFirst), kFirst);
    EXPECT_EQ(model_.HitTest({300, 100}), ShopFloorDashboardModel::kNoIcon);  // a hidden slot is never hit
    // The square runs from 100 - 16 = 84 up to, but not including, 117.
    EXPECT_EQ(model_.HitTest({84, 84}), kFirst);                             // the square's top-left pixel
    EXPECT_EQ(model_.HitTest({117, 117}), ShopFloorDashboardModel::kNoIcon);  // just past its bottom-right
}

TEST_F(ShopFloorModelTest, ClicksAskTheFrameByModifiers)
{
    const struct {
        bool ctrl;
        bool shift;
        DashboardMessage message;
    } cases[] = {
        {false, false, DashboardMessage::kShowShiftGraph},
        {true, false, DashboardMessage::kOpenMonitoringFile},
        {true, true, DashboardMessage::kShowShiftGraph},
        {false, true, DashboardMessage::kShowShiftGraph},
    };
    for (const auto& c : cases) {
        model_.Press(kOnFirst);
        EXPECT_EQ(model_.Selected(), kFirst);
        const auto request = model_.Release({390, 10}, c.ctrl, c.shift);  // released anywhere
        ASSERT_TRUE(request);
        EXPECT_EQ(*request, (DashboardRequest{c.message, MachineIndexOf({0, 2, 3})}));
        EXPECT_EQ(model_.Selected(), ShopFloorDashboardModel::kNoIcon);
    }
    // The hidden icon lies here, so the press selects nothing and the release has nothing to ask.
    model_.Press({300, 100});
    EXPECT_FALSE(model_.Release({300, 100}, false, false));
}

TEST_F(ShopFloorModelTest, EditModeDragsTheIconAndClicksAskNothing)
{
    model_.Press(kOnFirst);
    EXPECT_FALSE(model_.Move({200, 50})) << "outside edit mode the icon stays";
    model_.Release(kOnFirst, false, false);

    model_.ToggleEditMode();
    EXPECT_FALSE(model_.Move({200, 50})) << "nothing selected";
    model_.Press(kOnFirst);
    EXPECT_TRUE(model_.Move({200, 50}));
    EXPECT_EQ(model_.Layout().placements[kFirst], (IconPlacement{0.5, 0.25, true}));
    // Release applies its own position as a last move, here held to the corner. Control is down,
    // yet edit mode returns no request.
    EXPECT_FALSE(model_.Release({-50, 500}, true, false));
    EXPECT_EQ(model_.Layout().placements[kFirst], (IconPlacement{0.0, 1.0, true}));
    // The icon underneath stays where it was, as only the selected slot moves.
    EXPECT_EQ(model_.Layout().placements[kSecond], (IconPlacement{0.25, 0.5, true}));

    model_.SetImageRect({0, 30, 800, 30});  // a window smaller than its legend
    // Icons can still be pressed around an empty picture, but a drag has no valid fractions and
    // must leave the saved placement alone.
    model_.Press(model_.IconSquareOf(kFirst).TopLeft());
    EXPECT_EQ(model_.Selected(), kFirst);
    EXPECT_FALSE(model_.Move({10, 10}));
    model_.Release({10, 10}, false, false);
    EXPECT_EQ(model_.Layout().placements[kFirst], (IconPlacement{0.0, 1.0, true}));
}

TEST_F(ShopFloorModelTest, ScaleStaysWithinOneToThree)
{
    EXPECT_FALSE(model_.Smaller());
    EXPECT_EQ(model_.Multiplier(), 10);
    // Twenty steps of one lead from 10 to 30; the next one is refused and reported as no change.
    for (int step = 0; step < 20; ++step) {
        EXPECT_TRUE(model_.Larger());
    }
    EXPECT_FALSE(model_.Larger());
    EXPECT_EQ(model_.Multiplier(), 30);
    EXPECT_TRUE(model_.Smaller());
    EXPECT_EQ(model_.Multiplier(), 29);
}

}  // namespace
}  // namespace ovra
