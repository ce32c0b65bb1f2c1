/*
 * Runs TracePathSeries over small sources and compares the pixels it hands to a sink with lists
 * worked out by hand. The tracer reads points from a source, breaks the line at gaps and bad
 * coordinates, cuts it at a box, leaves out points the line passes closely enough and reports the
 * rest as runs. The traces share one projection with a pixel per unit, so expected pixels can be
 * read off the model coordinates. ClipSegment, which cuts a single segment, is tested by itself at
 * the end.
 */
#include "platform/ui/chart/path_chart_tracer.h"

#include "tests/platform_ui/chart/vector_path_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace ovra::platform {
namespace {

using test::VectorPathSource;
using PixelRun = std::vector<std::pair<int, int>>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keeps each run as a list of pixels. No call announces a run: the first Point after an EndRun
// opens it, and an EndRun without a Point before it fails the test. A tracer that ends runs it
// never began, or ends one twice, is caught here.
struct RecordingSink {
    std::vector<PixelRun> runs;
    bool open = false;

    void Point(int x, int y)
    {
        if (!open)
            runs.emplace_back();
        open = true;
        runs.back().emplace_back(x, y);
    }
    void EndRun()
    {
        EXPECT_TRUE(open) << "a run ended that never started";
        open = false;
    }
};

// Model x to the right, model y up, one pixel a unit, on a plot of
// 101 x 101 pixels: (x, y) lands on pixel (x, 100 - y).
const Rect kPlot{0, 0, 101, 101};
// From 0 to 100 there are 101 whole positions, hence a plot of 101 pixels at scale 1. It uses
// kPlot, which has to be defined above it, because globals in a file are initialised in order.
const PathChartProjection kPlane =
    PathChartProjection::Plane(PathAxis::kX, PathAxis::kY, {0, 100}, {0, 100}, kPlot, 1.0);

// The default count is the largest possible number, so the trace has to stop at the source's own
// end. The box gets no margin, so lines are cut at pixels 0 and 100. The check after the trace
// makes sure that the last run was ended too.
std::vector<PixelRun> Trace(const VectorPathSource& source, std::uint64_t count = ~std::uint64_t{0},
                            float missing = kNaN, TraceDetail detail = TraceDetail::kLines)
{
    RecordingSink sink;
    TracePathSeries(source, count, missing, kPlane, TraceBoxAround(kPlot, 0), sink, detail);
    EXPECT_FALSE(sink.open) << "the last run was not ended";
    return sink.runs;
}

TEST(TracePathSeries, GapsAndBadCoordinatesBreakTheLine)
{
    struct Case {
        const char* what;
        VectorPathSource source;
        std::vector<PixelRun> runs;
        float missing = kNaN;
    };
    std::vector<Case> cases;
    cases.push_back({"a gap", VectorPathSource().Add(10, 10, 0).Add(20, 10, 0).AddGap().Add(30, 10, 0).Add(40, 10, 0),
                     {{{10, 90}, {20, 90}}, {{30, 90}, {40, 90}}}});
    // The bad point is dropped and its neighbours are not joined across it. The point before it
    // stands alone and still comes out as a run of one pixel.
    cases.push_back({"NaN across", VectorPathSource().Add(10, 10, 0).Add(kNaN, 10, 0).Add(30, 10, 0).Add(40, 10, 0),
                     {{{10, 90}}, {{30, 90}, {40, 90}}}});
    // z is not drawn in the XY plane, but a point that is not a number
    // anywhere is bad data, never a line end.
    cases.push_back({"infinite depth", VectorPathSource().Add(10, 10, 0).Add(20, 10, kInf).Add(30, 10, 0),
                     {{{10, 90}}, {{30, 90}}}});
    // Only z holds the missing value here. One such coordinate is enough to drop the point, even
    // though z does not show in this plane.
    cases.push_back({"the missing value",
                     VectorPathSource().Add(10, 10, 0).Add(20, 20, -1e7F).Add(30, 30, 0).Add(40, 40, 0),
                     {{{10, 90}}, {{30, 70}, {40, 60}}},
                     -1e7F});
    cases.push_back({"leading and trailing gaps",
                     VectorPathSource().AddGap().AddGap().Add(5, 5, 0).Add(6, 6, 0).AddGap(),
                     {{{5, 95}, {6, 94}}}});
    cases.push_back({"one point", VectorPathSource().Add(50, 50, 0), {{{50, 50}}}});
    cases.push_back({"an empty series", VectorPathSource(), {}});
    cases.push_back({"only gaps", VectorPathSource().AddGap().AddGap(), {}});
    // Without a usable point the sink must get no call at all; a lone EndRun would fail in the
    // sink.
    cases.push_back({"only NaN", VectorPathSource().Add(kNaN, kNaN, kNaN).Add(kNaN, 1, 1), {}});
    for (const Case& c : cases)
        EXPECT_EQ(Trace(c.source, ~std::uint64_t{0}, c.missing), c.runs) << c.what;
}

TEST(TracePathSeries, PointsOnOnePixelAreHandedOverOnce)
{
    // The first three points round to pixel (10, 90) and the last three to (11, 90): 10.6 and 11.4
    // both round to 11.
    const VectorPathSource source =
        VectorPathSource::Plane({{10, 10}, {10.2F, 10.3F}, {9.8F, 9.9F}, {11, 10}, {11.4F, 10}, {10.6F, 10}});
    // The last point rounds back to pixel 11 after a point on 11: kept once.
    EXPECT_EQ(Trace(source), (std::vector<PixelRun>{{{10, 90}, {11, 90}}}));
    // A run whose points all share a pixel still shows as one point.
    EXPECT_EQ(Trace(VectorPathSource::Plane({{3, 3}, {3.1F, 3.1F}})), (std::vector<PixelRun>{{{3, 97}}}));
}

TEST(TracePathSeries, DrawsOnlyTheFirstCountPoints)
{
    const VectorPathSource source = VectorPathSource::Plane({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(Trace(source, 0), std::vector<PixelRun>{});
    EXPECT_EQ(Trace(source, 2), (std::vector<PixelRun>{{{0, 100}, {10, 100}}}));
    // A count beyond the end is cut to the four points there are. With kEveryPoint all four come
    // out, though they lie on one line and kLines would keep only the two ends.
    EXPECT_EQ(Trace(source, 1000, kNaN, TraceDetail::kEveryPoint),
              (std::vector<PixelRun>{{{0, 100}, {10, 100}, {20, 100}, {30, 100}}}));
}

TEST(TracePathSeries, PointsMergeIntoLinesOnlyWhereTheLineStaysOnThem)
{
    struct Case {
        const char* what;
        VectorPathSource source;
        std::vector<PixelRun> runs;
    };
    // A point may go only if the line still passes within tolerance of it. In the first case (20,
    // 0.3) is 0.3 pixels off the line and is dropped. On the way out and back the turning point at
    // 50 stays although all points lie on one line, since without it the line would end at 20. A
    // step of a full pixel is too far off, so both of its ends stay.
    const Case cases[] = {
        {"in a line", VectorPathSource::Plane({{0, 0}, {10, 0}, {20, 0.3F}, {30, 0}}), {{{0, 100}, {30, 100}}}},
        {"a corner", VectorPathSource::Plane({{10, 10}, {30, 10}, {50, 10}, {50, 30}, {50, 50}}),
         {{{10, 90}, {50, 90}, {50, 50}}}},
        {"out and back", VectorPathSource::Plane({{10, 10}, {30, 10}, {50, 10}, {30, 10}, {20, 10}}),
         {{{10, 90}, {50, 90}, {20, 90}}}},
        {"a step aside of a pixel", VectorPathSource::Plane({{0, 0}, {20, 0}, {20, 1}, {40, 1}}),
         {{{0, 100}, {20, 100}, {20, 99}, {40, 99}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trace(c.source), c.runs) << c.what;
}

// Distance from (x, y) to the segment a-b.
double DistanceToSegment(double x, double y, std::pair<int, int> a, std::pair<int, int> b)
{
    const double dx = b.first - a.first;
    const double dy = b.second - a.second;
    const double length = dx * dx + dy * dy;
    // t is the share of the way from a to b at which the segment comes nearest; clamping keeps it
    // between the ends. For (15, 5) and the segment (0, 0) to (10, 0) it is 150 / 100, cut to 1,
    // and the distance is that to b, about 7.07. Two equal ends would divide by zero, so t is 0
    // and the distance is that to a.
    const double t = length > 0 ? std::clamp(((x - a.first) * dx + (y - a.second) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(x - (a.first + t * dx), y - (a.second + t * dy));
}

TEST(TracePathSeries, MergedLinesPassWithinHalfAPixelOfEveryPoint)
{
    // A spiral of steps under a pixel, as CAM output draws on a screen.
    VectorPathSource spiral;
    for (int i = 0; i < 3000; ++i) {
        // Dividing by 2999 makes the last of the 3000 points reach a share of exactly 1. The
        // radius shrinks from 45 to 5 over ten turns around (50, 50), so the path stays between 5
        // and 95 and is never cut. The longest steps, at the outside, are about 2 pi * 45 * 10 /
        // 2999 = 0.94 pixels.
        const double share = i / 2999.0;
        const double radius = 45 - 40 * share;
        const double angle = 10 * 2 * std::numbers::pi * share;
        spiral.Add(static_cast<float>(50 + radius * std::cos(angle)), static_cast<float>(50 + radius * std::sin(angle)),
                   0);
    }
    const std::vector<PixelRun> runs = Trace(spiral);
    ASSERT_EQ(runs.size(), 1U);
    const PixelRun& line = runs.front();
    // Fewer than 750 of the 3000 points may remain, so a tracer that merges nothing fails although
    // its line would be exact.
    EXPECT_LT(line.size(), spiral.PointCount() / 4);
    PathSeriesPoint point;
    double worst = 0;
    for (std::uint64_t i = 0; i < spiral.PointCount(); ++i) {
        ASSERT_TRUE(spiral.PointAt(i, point));
        // Measured from the projected position before rounding, as rounding here would add an
        // error the tracer did not make.
        const ScreenPoint at = kPlane.Project(point);
        double nearest = INFINITY;
        // Looks at all segments, because the line does not tell which source points a segment
        // stands for. With fewer than two pixels no segment exists, the distance stays infinite
        // and the test fails.
        for (std::size_t k = 1; k < line.size(); ++k)
            nearest = std::min(nearest, DistanceToSegment(at.x, at.y, line[k - 1], line[k]));
        worst = std::max(worst, nearest);
    }
    // Half a pixel from the line, and the line's ends rounded to pixels.
    EXPECT_LE(worst, kTraceTolerance + std::sqrt(0.5));
}

TEST(TracePathSeries, LinesToFarPointsAreClippedAtTheBox)
{
    struct Case {
        const char* what;
        VectorPathSource source;
        std::vector<PixelRun> runs;
    };
    // A line that leaves the box ends its run at the edge, and the way back opens a new one.
    // Coming from x = 1e38 the line to (50, 60) is practically level, so it enters at y = 60,
    // which is pixel row 40. The diagonal touches the box only at (0, 100), pixel (0, 0), and
    // gives a run of one point.
    const Case cases[] = {
        {"out and back", VectorPathSource::Plane({{50, 50}, {1e38F, 50}, {50, 60}}),
         {{{50, 50}, {100, 50}}, {{100, 40}, {50, 40}}}},
        {"across from far to far", VectorPathSource::Plane({{-1e38F, 50}, {1e38F, 50}}), {{{0, 50}, {100, 50}}}},
        {"passing outside", VectorPathSource::Plane({{-1e38F, 200}, {1e38F, 200}, {1e38F, -1e38F}}), {}},
        {"a diagonal through a corner", VectorPathSource::Plane({{-50, 50}, {50, 150}}), {{{0, 0}}}},
        {"from the largest float", VectorPathSource::Plane({{std::numeric_limits<float>::max(), 50}, {50, 50}}),
         {{{100, 50}, {50, 50}}}},
    };
    for (const Case& c : cases) {
        const std::vector<PixelRun> runs = Trace(c.source);
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

TEST(TracePathSeries, StepsOverRunsOfGapsWithoutReadingThem)
{
    // An empty optional is a gap, so just three of the million entries are points.
    std::vector<std::optional<PathSeriesPoint>> points(1'000'000);
    points[500'000] = PathSeriesPoint{1, 1, 0, 0};
    points[500'001] = PathSeriesPoint{2, 2, 0, 0};
    points[999'999] = PathSeriesPoint{3, 3, 0, 0};
    const VectorPathSource source(std::move(points));
    EXPECT_EQ(Trace(source), (std::vector<PixelRun>{{{1, 99}, {2, 98}}, {{3, 97}}}));
    // Two reads for each of the three points are allowed. Trying the entries one after another
    // would take a million.
    EXPECT_LE(source.Reads(), 6U);
}

TEST(ClipSegment, EndsStayInsideTheBox)
{
    const TraceBox box{0, 0, 10, 10};
    ScreenPoint from;
    ScreenPoint to;
    ASSERT_TRUE(ClipSegment({-5, 5}, {15, 5}, box, from, to));
    EXPECT_DOUBLE_EQ(from.x, 0);
    EXPECT_DOUBLE_EQ(to.x, 10);
    // The length of this segment fits a double, but products of such lengths do not. The ends must
    // still land in the box.
    ASSERT_TRUE(ClipSegment({-1e300, -1e300}, {1e300, 1e300}, box, from, to));
    EXPECT_TRUE(box.Contains(from) && box.Contains(to));
    // The segment spans the whole height of the box but stays left of it, so there is nothing to
    // keep.
    EXPECT_FALSE(ClipSegment({-5, -5}, {-1, 20}, box, from, to));
    // A segment of no length inside.
    ASSERT_TRUE(ClipSegment({3, 3}, {3, 3}, box, from, to));
    // With equal ends there is no direction to divide by, and the point must come back unchanged.
    EXPECT_DOUBLE_EQ(to.y, 3);
}

}  // namespace
}  // namespace ovra::platform
