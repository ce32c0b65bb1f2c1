/*
 * Checks how PathChartModel fits a plane or a box into a client area, projects points to pixels,
 * finds the point under the mouse and turns a press, drags and a release into a click, a zoom or a
 * turned view. Ranges and Layout decide the projection, and picking and zooming work in the pixels
 * it yields, so the fixtures set both first. PlaneChart uses one pixel per unit to keep expected
 * values easy to work out by hand; SpaceChart does the same checks for the 3D view, where dragging
 * turns the box instead of opening a band.
 */
#include "platform/ui/chart/path_chart_model.h"

#include "tests/platform_ui/chart/vector_path_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra::platform {
namespace {

using test::VectorPathSource;
using Kind = PathChartGesture::Kind;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The view holds only a pointer, so the source must outlive the model's use of it; pass a named
// variable, not a temporary. The default count is the largest 64-bit value, which leaves the
// length to the source; a smaller one cuts the drawn path short.
PathSeriesView View(const VectorPathSource& source, std::uint64_t count = ~std::uint64_t{0})
{
    PathSeriesView view;
    view.source = &source;
    view.count = count;
    return view;
}

// A 2D chart with no margins: ranges 0..100 on a 101 x 101 client put model
// (x, y) on pixel (x, 100 - y).
class PlaneChart : public ::testing::Test {
protected:
    // 101 pixels have 100 steps between the first and the last, so one unit is exactly one pixel.
    PlaneChart()
    {
        model_.SetRanges2D({0, 100}, {0, 100});
        model_.Layout(101, 101, {});
    }

    ScreenPoint At(float x, float y) const { return model_.Projection().Project(x, y, 0); }

    PathChartModel model_;
};

TEST_F(PlaneChart, BothAxesGetTheSameUnitAndThePlotIsCentred)
{
    struct Case {
        int width;
        int height;
        AxisRange across;
        AxisRange up;
        Rect plot;
    };
    // The tighter direction sets the scale. In the first row 200 steps up for 10 units give 20
    // pixels per unit, so 10 units across need 201 of the 301 pixels, and half of the 100 left
    // over is the left edge, 50. In the third, 300 steps for 40 units give 7.5, so 10 units up
    // take 76 rows, starting at 62. A one-pixel side has no step to scale by, hence the empty
    // plot.
    const Case cases[] = {
        {301, 201, {0, 10}, {0, 10}, {50, 0, 251, 201}},     // wide: narrowed across
        {201, 301, {0, 10}, {0, 10}, {0, 50, 201, 251}},     // tall: narrowed up
        {301, 201, {-20, 20}, {0, 10}, {0, 62, 301, 138}},   // the ranges' own shape
        {301, 201, {5, 5}, {5, 5}, {50, 0, 251, 201}},       // zero ranges: 4 .. 6 both
        {1, 10000, {0, 10}, {0, 10}, {}},                    // too narrow for a plot
        {0, 0, {0, 10}, {0, 10}, {}},
        {2, 2, {0, 10}, {0, 10}, {0, 0, 2, 2}},
        {301, 201, {0, 1e-9}, {0, 1e9}, {150, 0, 151, 201}},  // a sliver keeps one pixel
    };
    for (const Case& c : cases) {
        model_.SetRanges2D(c.across, c.up);
        model_.Layout(c.width, c.height, {});
        EXPECT_EQ(model_.PlotArea(), c.plot) << c.width << " x " << c.height;
        if (model_.PlotArea().IsEmpty())
            continue;
        const AxisRange across = model_.HorizontalRange();
        const AxisRange up = model_.VerticalRange();
        const ScreenPoint low = model_.Projection().Project(across.min, up.min, 0);
        const ScreenPoint one_across = model_.Projection().Project(across.min + 1, up.min, 0);
        const ScreenPoint one_up = model_.Projection().Project(across.min, up.min + 1, 0);
        EXPECT_DOUBLE_EQ(low.x, c.plot.left);
        // The right and bottom edges are exclusive: the lowest value sits on the last row inside
        // the plot, bottom - 1.
        EXPECT_DOUBLE_EQ(low.y, c.plot.bottom - 1);
        EXPECT_DOUBLE_EQ(one_across.x - low.x, low.y - one_up.y);
    }
}

TEST_F(PlaneChart, MarginsLeaveRoomAndPlaneAxesChooseTheCoordinates)
{
    // 121 - 10 - 10 and 131 - 20 - 10 both leave 101 pixels, so the scale stays at one pixel per
    // unit. The fifth margin is the one the 3D box uses.
    model_.Layout(121, 131, {10, 20, 10, 10, 0});
    EXPECT_EQ(model_.PlotArea(), (Rect{10, 20, 111, 121}));
    // Lathe plane: Z across, X up.
    model_.SetPlaneAxes(PathAxis::kZ, PathAxis::kX);
    // Z = 40 now counts from the left edge and X = 30 up from the last row, 120; Y = 99 must have
    // no effect. The new axes apply without another Layout.
    const ScreenPoint p = model_.Projection().Project(30, 99, 40);
    EXPECT_DOUBLE_EQ(p.x, 10 + 40);
    EXPECT_DOUBLE_EQ(p.y, 120 - 30);
}

TEST_F(PlaneChart, PicksTheNearestDrawnPointWithinAFewPixels)
{
    const VectorPathSource first = VectorPathSource::Plane({{10, 10}, {20, 10}, {30, 10}});
    const VectorPathSource second =
        VectorPathSource::Plane({{10, 50}, {20, 50}, {30, 50}, {40, 50}, {50, 50}, {60, 50}});
    model_.SetSeries({View(first), View(second)});
    struct Case {
        double x;
        double y;
        std::optional<PathChartPick> pick;
    };
    // Picks are a series index and a point index, both from 0. Model y = 10 lies on pixel row 90.
    // The reach takes in (53, 54), which is 3 and 4 pixels off and so 5 away, but not (54, 54),
    // about 5.7 away.
    const Case cases[] = {
        {50, 50, PathChartPick{1, 4}},          // the 5th point of the 2nd series
        {53, 54, PathChartPick{1, 4}},          // 5 pixels away
        {54, 54, std::nullopt},                 // farther
        {44, 50, PathChartPick{1, 3}},          // nearer the 4th than the 5th
        {20, 90, PathChartPick{0, 1}},
        {75, 20, std::nullopt},
        {kNaN, 50, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model_.PickPoint(c.x, c.y), c.pick) << c.x << ", " << c.y;
}

TEST_F(PlaneChart, PicksOnlyPointsThatAreDrawn)
{
    VectorPathSource path = VectorPathSource::Plane({{10, 10}, {20, 10}, {30, 10}});
    // The gap takes up index 3, so these points are 4 to 7 and the last one is picked as 7. The
    // NaN and the missing value sit in z, which the plane does not show, yet they still keep a
    // point from being drawn.
    path.AddGap().Add(40, 10, kNaN).Add(50, 10, -1e7F).Add(150, 10, 0).Add(100, 10, 0);
    model_.SetMissingValue(-1e7F);
    model_.SetSeries({View(path, 2)});
    EXPECT_EQ(model_.PickPoint(20, 90), (PathChartPick{0, 1}));
    EXPECT_EQ(model_.PickPoint(30, 90), std::nullopt);   // beyond the drawn count
    model_.SetSeries({View(path)});
    EXPECT_EQ(model_.PickPoint(30, 90), (PathChartPick{0, 2}));
    EXPECT_EQ(model_.PickPoint(40, 90), std::nullopt);   // not a number
    EXPECT_EQ(model_.PickPoint(50, 90), std::nullopt);   // the missing value
    EXPECT_EQ(model_.PickPoint(100, 90), (PathChartPick{0, 7}));   // not the one outside the plot
    // Points on one spot: the one painted last, the later series.
    const VectorPathSource other = VectorPathSource::Plane({{5, 5}, {20, 10}});
    // SetSeries replaces the earlier list, so the second view gets index 1.
    model_.SetSeries({View(path), View(other)});
    EXPECT_EQ(model_.PickPoint(20, 90), (PathChartPick{1, 1}));
    model_.Clear();
    EXPECT_EQ(model_.PickPoint(20, 90), std::nullopt);
    PathSeriesView no_source;
    model_.SetSeries({no_source});
    EXPECT_EQ(model_.PickPoint(20, 90), std::nullopt);
}

TEST_F(PlaneChart, ABandGivesTheExtentsUnderIt)
{
    model_.SetRanges2D({-50, 50}, {1000, 1100});
    model_.Layout(101, 101, {});
    // Pixels 10 and 60 across are -50 + 10 and -50 + 60; rows 80 and 30 count down from the top
    // value, 1100 - 80 and 1100 - 30.
    const std::optional<PathChartGesture> zoom = model_.ZoomUnder({60, 80, 10, 30});   // corners either way
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->kind, Kind::kZoom);
    EXPECT_EQ(zoom->horizontal, (AxisRange{-40, 10}));
    EXPECT_EQ(zoom->vertical, (AxisRange{1020, 1070}));
    // Held to the plot area.
    EXPECT_EQ(model_.ZoomUnder({-500, -500, 500, 500})->horizontal, (AxisRange{-50, 50}));
    // No width or no height: no zoom.
    EXPECT_FALSE(model_.ZoomUnder({40, 10, 40, 90}));
    EXPECT_FALSE(model_.ZoomUnder({10, 40, 90, 40}));
    EXPECT_FALSE(model_.ZoomUnder({200, 10, 300, 90}));   // wholly right of the plot
    model_.SetMode(PathChartMode::k3D);
    EXPECT_FALSE(model_.ZoomUnder({10, 10, 90, 90}));
}

TEST_F(PlaneChart, MouseGesturesEndInClicksAndZooms)
{
    const VectorPathSource path = VectorPathSource::Plane({{10, 10}, {20, 10}});
    model_.SetSeries({View(path)});
    // The repaint is what Drag must return: nothing while the mouse is still within click
    // tolerance, the overlay once the band changes.
    struct Step {
        Point to;
        PathChartRepaint repaint;
    };
    struct Case {
        const char* what;
        Point press;
        std::vector<Step> moves;
        Point release;
        Kind kind;
    };
    // Release counts its own position, so a band needs no Drag before it. A band of no width ends
    // in nothing rather than in a click, because the mouse has already travelled 50 pixels.
    const Case cases[] = {
        {"click on a point", {20, 90}, {}, {20, 90}, Kind::kPointClick},
        {"a jitter is still a click", {20, 90}, {{{22, 91}, PathChartRepaint::kNothing}}, {21, 92}, Kind::kPointClick},
        {"click on the background", {70, 20}, {}, {70, 20}, Kind::kBackgroundClick},
        {"a drag is a band",
         {10, 10},
         {{{30, 20}, PathChartRepaint::kOverlay}, {{60, 50}, PathChartRepaint::kOverlay}},
         {60, 50},
         Kind::kZoom},
        {"a band released without moves", {10, 10}, {}, {60, 50}, Kind::kZoom},
        {"a band of no width", {40, 10}, {{{40, 60}, PathChartRepaint::kOverlay}}, {40, 60}, Kind::kNone},
    };
    // The same model runs through all the rows without a reset, so a gesture that outlived its
    // Release would spoil the next row.
    for (const Case& c : cases) {
        model_.Press(c.press);
        for (const Step& step : c.moves)
            EXPECT_EQ(model_.Drag(step.to), step.repaint) << c.what;
        const PathChartGesture gesture = model_.Release(c.release);
        EXPECT_EQ(gesture.kind, c.kind) << c.what;
        EXPECT_FALSE(model_.RubberBand()) << c.what;
    }
    // The band while dragging, normalized.
    model_.Press({60, 50});
    model_.Drag({10, 10});
    EXPECT_EQ(model_.RubberBand(), (Rect{10, 10, 60, 50}));
    model_.CancelGesture();
    EXPECT_EQ(model_.Release({10, 10}).kind, Kind::kNone);
    // A release with no press, and a move with no press.
    EXPECT_EQ(model_.Drag({5, 5}), PathChartRepaint::kNothing);
    EXPECT_EQ(model_.Release({5, 5}).kind, Kind::kNone);
}

class SpaceChart : public ::testing::Test {
protected:
    // Only the fifth margin is set; it is taken off all four sides, which turns 300 x 200 into
    // 10..290 by 10..190.
    SpaceChart()
    {
        model_.SetMode(PathChartMode::k3D);
        model_.SetRanges3D({0, 100}, {0, 100}, {0, 100});
        model_.Layout(300, 200, {0, 0, 0, 0, 10});
    }

    PathChartModel model_;
};

TEST_F(SpaceChart, TheBoxFitsItsAreaFromEveryDirection)
{
    const Rect& area = model_.PlotArea();
    EXPECT_EQ(area, (Rect{10, 10, 290, 190}));
    for (double yaw = -180; yaw <= 180; yaw += 45) {
        for (double pitch = -90; pitch <= 90; pitch += 30) {
            // Built directly rather than by dragging the model, so that the view can be set to
            // exact angles, including straight up and straight down.
            const PathChartProjection projection = PathChartProjection::Space(
                model_.XRange(), model_.YRange(), model_.ZRange(), {yaw, pitch}, area);
            // The bits of the corner number choose the end of each axis: corner 5 has bits 0 and 2
            // set and is (100, 0, 100).
            for (int corner = 0; corner < 8; ++corner) {
                const ScreenPoint p =
                    projection.Project(corner & 1 ? 100 : 0, corner & 2 ? 100 : 0, corner & 4 ? 100 : 0);
                EXPECT_TRUE(p.x >= area.left && p.x <= area.right - 1 && p.y >= area.top && p.y <= area.bottom - 1)
                    << yaw << " " << pitch << " corner " << corner;
            }
        }
    }
}

TEST_F(SpaceChart, TheStartingViewLooksFromAboveWithXAcrossAndZUp)
{
    const PathChartProjection& projection = model_.Projection();
    // Screen y grows downwards, so a smaller y is higher up; a greater depth is farther from the
    // viewer.
    const ScreenPoint origin = projection.Project(0, 0, 0);
    EXPECT_GT(projection.Project(100, 0, 0).x, origin.x);   // X runs to the right
    EXPECT_LT(projection.Project(0, 0, 100).y, origin.y);   // Z runs up
    EXPECT_LT(projection.Project(0, 100, 0).y, origin.y);   // the far side of the floor shows higher
    EXPECT_GT(projection.Depth(0, 100, 0), projection.Depth(0, 0, 0));    // Y runs away
    EXPECT_LT(projection.Depth(0, 0, 100), projection.Depth(0, 0, 0));    // the top is nearer
}

TEST_F(SpaceChart, DraggingTurnsTheViewAndClicksStillPickTheirPoint)
{
    const VectorPathSource path = VectorPathSource().Add(0, 0, 0).Add(100, 0, 0).Add(100, 100, 0).Add(100, 100, 100);
    model_.SetSeries({View(path)});
    const ScreenPoint before = model_.Projection().Project(100, 100, 100);

    model_.Press({100, 100});
    EXPECT_EQ(model_.Drag({101, 101}), PathChartRepaint::kNothing);
    EXPECT_EQ(model_.Drag({140, 80}), PathChartRepaint::kPicture);
    EXPECT_EQ(model_.Release({160, 80}).kind, Kind::kNone);
    // Half a degree per pixel, measured from the press: 60 pixels right give 30 degrees of yaw, 20
    // up give -10 of pitch. The 20 pixels between the last Drag and the Release count too.
    EXPECT_EQ(model_.View3D(), (PathView3D{kStartingView3D.yaw_degrees + 30, kStartingView3D.pitch_degrees - 10}));

    const ScreenPoint after = model_.Projection().Project(100, 100, 100);
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 5);
    // Rounding to a whole pixel moves the spot by at most half a pixel each way, well within the
    // picking reach.
    const Point on_point{static_cast<int>(std::lround(after.x)), static_cast<int>(std::lround(after.y))};
    model_.Press(on_point);
    const PathChartGesture click = model_.Release(on_point);
    EXPECT_EQ(click.kind, Kind::kPointClick);
    EXPECT_EQ(click.pick, (PathChartPick{0, 3}));

    model_.ResetView3D();
    EXPECT_EQ(model_.View3D(), kStartingView3D);
}

// At half a degree per pixel, 80 + 500 is held at 90, and 170 + 20 = 190 wraps to -170. A movement
// that is not a number leaves both angles alone, even though the other distance is valid.
TEST(DraggedView, PitchStopsAtTheVerticalAndYawWraps)
{
    EXPECT_EQ(DraggedView({0, 80}, 0, 1000).pitch_degrees, 90);
    EXPECT_EQ(DraggedView({0, -80}, 0, -1000).pitch_degrees, -90);
    EXPECT_DOUBLE_EQ(DraggedView({170, 0}, 40, 0).yaw_degrees, -170);
    EXPECT_EQ(DraggedView({10, 20}, NAN, 5), (PathView3D{10, 20}));
}

TEST(PathChartModelBadInput, DegenerateSettingsLayOutWithoutFaults)
{
    PathChartModel model;
    const VectorPathSource path = VectorPathSource::Plane({{1, 1}, {1, 1}});
    model.SetSeries({View(path)});
    for (const PathChartMode mode : {PathChartMode::k2D, PathChartMode::k3D}) {
        model.SetMode(mode);
        model.SetRanges2D({NAN, NAN}, {INFINITY, -INFINITY});
        model.SetRanges3D({1, 1}, {5, -5}, {NAN, 1e300});
        // The results are ignored here; the calls only have to get through. Margins of 50 on each
        // side use up more than several of these sizes have, while 300 x 200 still leaves a plot.
        for (const Size size : {Size{0, 0}, Size{1, 10000}, Size{10000, 1}, Size{-5, -5}, Size{300, 200}}) {
            model.Layout(size.width, size.height, {50, 50, 50, 50, 50});
            model.PickPoint(1, 1);
            model.Press({0, 0});
            model.Drag({100, 100});
            model.Release({100, 100});
        }
    }
    // An empty range is widened by 1 each way, so {1, 1} becomes 0..2, and a reversed one is put
    // in order.
    EXPECT_EQ(model.XRange(), (AxisRange{0, 2}));
    EXPECT_EQ(model.YRange(), (AxisRange{-5, 5}));
}

}  // namespace
}  // namespace ovra::platform
