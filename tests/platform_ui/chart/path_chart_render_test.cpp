/*
 * Paints path charts into images and judges them by their pixels: series colours, dashes, gaps,
 * the background gradient, point markers and the edge of the plot. The widget tests share one
 * PathChart, set it up, grab it with Picture() and find the pixel of a model point through the
 * chart's own projection, so expected positions follow the current size and ranges. The golden
 * tests go around the widget: they lay out a PathChartModel by hand, paint it without text and
 * compare the image with a stored one. A chart gets views that point at sources owned by the test,
 * so a source has to outlive the painting done from it.
 */
#include "platform/ui/chart/path_chart.h"
#include "platform/ui/chart/path_chart_painter.h"

#include "tests/platform_ui/chart/vector_path_source.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ovra::platform {
namespace {

using test::VectorPathSource;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00C000;
constexpr ColorRef kBlue = 0xFF0000;
constexpr ColorRef kWhite = 0xFFFFFF;

// A ColorRef keeps red in its low byte, while QRgb keeps it in bits 16 to 23, so the channels are
// taken apart and put together again: 0x0000FF becomes (255, 0, 0) and 0x00C000 becomes (0, 192,
// 0). Bits above the low 24 are ignored, and qRgb sets full alpha, which is what QImage::pixel
// returns for an opaque pixel.
QRgb Rgb(ColorRef color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The view keeps the address of the source and the number of points it has now. The source must
// therefore outlive the view, and points added to it later are not counted.
PathSeriesView View(const VectorPathSource& source, ColorRef color, PathLineStyle style = PathLineStyle::kSolid)
{
    PathSeriesView view;
    view.label = u"T1\t";
    view.color = color | 0xFF000000;   // the plot adds the library's alpha byte
    view.style = style;
    view.source = &source;
    view.count = source.PointCount();
    return view;
}

// Pixels of `color` in `image`, and their bounding box.
struct ColorPixels {
    int count = 0;
    QRect box;
};

// Counts exact matches only, so a pixel blended from two colours is not found. A null `within`
// searches the whole image; any other rectangle is first cut to the image, since QImage::pixel
// must not be asked for a position outside it.
ColorPixels Find(const QImage& image, ColorRef color, const QRect& within = {})
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    ColorPixels found;
    // The loops include their upper bounds because bottom() and right() of a QRect are the last
    // row and column inside it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == Rgb(color)) {
                ++found.count;
                // Uniting a null QRect with another gives the other one, so the first hit sets the
                // box to that one pixel. With no hit the box stays null.
                found.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

class PathChartRender : public test::UiTest {
protected:
    // White at both ends makes the gradient a flat background, which cannot be mistaken for one of
    // the series colours.
    PathChartRender()
    {
        chart_.resize(300, 200);
        chart_.SetBackground(kWhite, kWhite);
        chart_.SetRanges2D({0, 100}, {-50, 50});
    }

    QImage Picture() { return test::GrabWidgetImage(chart_); }

    // Asks for the projection on each call, because a resize, new ranges or another mode can
    // change it. A pixel taken before such a change no longer marks the same model point.
    QPoint Pixel(float x, float y, float z = 0)
    {
        const ScreenPoint p = chart_.Model().Projection().Project(x, y, z);
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }

    // Built from the corner and the size, as the right() of a QRect is left + width - 1 and not
    // the edge that a width is measured to.
    QRect PlotArea()
    {
        const Rect& plot = chart_.Model().PlotArea();
        return {plot.left, plot.top, plot.Width(), plot.Height()};
    }

    PathChart chart_;
};

TEST_F(PathChartRender, SegmentsHaveTheirSeriesColourAndGapsStayEmpty)
{
    struct Case {
        const char* what;
        VectorPathSource path;
        // NaN never compares equal to anything, so with this default no coordinate can match the
        // missing value, and the first two cases break the line for other reasons.
        float missing = kNaN;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"a missing point", VectorPathSource::Plane({{0, 0}, {40, 0}}).AddGap().Add(60, 0, 0).Add(100, 0, 0)});
    cases.push_back({"NaN", VectorPathSource::Plane({{0, 0}, {40, 0}, {kNaN, 0}, {60, 0}, {100, 0}})});
    // -1e7 is a whole number below 2^24 in size, so a float holds it exactly and the point's
    // coordinates equal the missing value bit for bit.
    cases.push_back({"the missing value", VectorPathSource::Plane({{0, 0}, {40, 0}, {-1e7F, -1e7F}, {60, 0}, {100, 0}}),
                     -1e7F});
    for (const Case& c : cases) {
        // A second, unbroken series runs through the same x range 20 units higher. Its pixel above
        // the gap shows that a break in one series leaves the other whole.
        const VectorPathSource other = VectorPathSource::Plane({{0, 20}, {100, 20}});
        chart_.SetMissingValue(c.missing);
        chart_.SetSeries({View(other, kBlue), View(c.path, kRed)});
        const QImage image = Picture();
        EXPECT_EQ(image.pixel(Pixel(20, 0)), Rgb(kRed)) << c.what;
        EXPECT_EQ(image.pixel(Pixel(80, 0)), Rgb(kRed)) << c.what;
        EXPECT_EQ(image.pixel(Pixel(50, 20)), Rgb(kBlue)) << c.what;
        // The gap runs from x = 40 to x = 60. The searched area starts and ends two units inside
        // it, so that the thickness of the line ends at 40 and 60 does not count. Model y points
        // up, so y = 2 gives the top edge and y = -2 the bottom one.
        const QRect gap(QPoint(Pixel(42, 0).x(), Pixel(0, 2).y()), QPoint(Pixel(58, 0).x(), Pixel(0, -2).y()));
        EXPECT_EQ(Find(image, kRed, gap).count, 0) << c.what;
    }
}

TEST_F(PathChartRender, TheRapidSeriesIsDashed)
{
    const VectorPathSource rapid = VectorPathSource::Plane({{0, 10}, {100, 10}});
    const VectorPathSource feed = VectorPathSource::Plane({{0, -10}, {100, -10}});
    chart_.SetSeries({View(rapid, kBlue, PathLineStyle::kDashed), View(feed, kRed)});
    const QImage image = Picture();
    // Counts the places in a row where a pixel of the colour is followed by one of another colour,
    // which is once for each dash that ends. The scan stops one pixel before the line's end and
    // looks at most at that end pixel, so a solid line gives 0.
    const auto breaks = [&](int row, ColorRef color) {
        int count = 0;
        for (int x = Pixel(0, 0).x() + 1; x < Pixel(100, 0).x(); ++x)
            count += image.pixel(x, row) == Rgb(color) && image.pixel(x + 1, row) != Rgb(color);
        return count;
    };
    // A lower bound is enough to tell dashes from a solid line, and it leaves the exact length of
    // dash and space open.
    EXPECT_GE(breaks(Pixel(0, 10).y(), kBlue), 10);
    EXPECT_EQ(breaks(Pixel(0, -10).y(), kRed), 0);
}

TEST_F(PathChartRender, ACircleStaysRoundWhateverTheWidgetsShape)
{
    VectorPathSource circle;
    // Steps of half a degree: step 720 gives 720 * pi / 360 = 2 pi, so the last point closes the
    // circle.
    for (int step = 0; step <= 720; ++step) {
        const double angle = step * std::numbers::pi / 360;
        circle.Add(static_cast<float>(10 * std::cos(angle)), static_cast<float>(10 * std::sin(angle)), 0);
    }
    chart_.SetSeries({View(circle, kGreen)});
    const QSize sizes[] = {{400, 200}, {200, 400}, {333, 251}, {640, 120}};
    // The circle has radius 10 and each range reaches at least 12 to both sides of zero, so the
    // whole circle must fit into the plot. The ranges differ in shape and one is off centre, so an
    // axis scaled on its own would turn the circle into an ellipse.
    const AxisRange ranges[][2] = {{{-12, 12}, {-12, 12}}, {{-30, 30}, {-12, 12}}, {{-12, 12}, {-40, 12}}};
    for (const QSize size : sizes) {
        for (const auto& range : ranges) {
            chart_.resize(size);
            chart_.SetRanges2D(range[0], range[1]);
            const ColorPixels green = Find(Picture(), kGreen);
            ASSERT_GT(green.count, 0) << size.width() << " x " << size.height();
            // Each edge of the box is rounded to a pixel by itself, which can make width and
            // height differ by one even at equal scales.
            EXPECT_NEAR(green.box.width(), green.box.height(), 1) << size.width() << " x " << size.height();
            EXPECT_TRUE(PlotArea().contains(green.box));
        }
    }
}

TEST_F(PathChartRender, TheGradientRunsFromTheUpperToTheLowerColour)
{
    const ColorRef upper = MakeColorRef(250, 240, 200);
    const ColorRef lower = MakeColorRef(20, 40, 120);
    chart_.SetBackground(upper, lower);
    chart_.SetTextColor(kWhite);
    for (const PathChartMode mode : {PathChartMode::k2D, PathChartMode::k3D}) {
        chart_.SetMode(mode);
        const QImage image = Picture();
        // Checks the top and bottom rows over their full width, so these two rows must show the
        // pure end colours with nothing painted over them.
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, 0), Rgb(upper)) << x;
            ASSERT_EQ(image.pixel(x, image.height() - 1), Rgb(lower)) << x;
        }
        // Red falls from 250 at the top to 20 at the bottom. A value strictly between them at half
        // height shows that the colours are mixed and do not just change over at some row.
        const QRgb middle = image.pixel(image.width() - 1, image.height() / 2);
        EXPECT_LT(qRed(middle), 250);
        EXPECT_GT(qRed(middle), 20);
    }
}

TEST_F(PathChartRender, PointMarkersShowOnTheDrawnPoints)
{
    const VectorPathSource path = VectorPathSource::Plane({{20, 0}, {80, 0}});
    chart_.SetSeries({View(path, kRed)});
    // The probe lies two pixels below the point, beyond the thickness of the plain line but within
    // a marker. The same pixel is read before and after the markers are switched on, so only the
    // markers can account for the change.
    const QPoint first = Pixel(20, 0);
    EXPECT_NE(Picture().pixel(first + QPoint(0, 2)), Rgb(kRed));
    chart_.SetPointMarkers(true);
    EXPECT_EQ(Picture().pixel(first + QPoint(0, 2)), Rgb(kRed));
}

// Inputs that must draw without a fault, and nothing outside the plot.
TEST_F(PathChartRender, BadInputDrawsNothingStray)
{
    struct Case {
        const char* what;
        VectorPathSource path;
        // The ranges apply unless a case gives its own. `up` serves as the vertical range in 2D
        // and as both the second and third range in 3D.
        AxisRange across{0, 100};
        AxisRange up{-50, 50};
    };
    std::vector<Case> cases;
    cases.push_back({"an empty series", VectorPathSource()});
    cases.push_back({"only gaps", VectorPathSource().AddGap().AddGap().AddGap()});
    cases.push_back({"only NaN", VectorPathSource::Plane({{kNaN, kNaN}, {kNaN, 1}, {1, kNaN}})});
    cases.push_back({"one point", VectorPathSource::Plane({{50, 0}})});
    cases.push_back({"all points equal", VectorPathSource::Plane({{7, 7}, {7, 7}, {7, 7}}), {7, 7}, {7, 7}});
    cases.push_back({"all points equal far from zero", VectorPathSource::Plane({{1e20F, 1e20F}, {1e20F, 1e20F}}),
                     {1e20, 1e20}, {1e20, 1e20}});
    cases.push_back({"zero-range axes", VectorPathSource::Plane({{0, 0}, {5, 5}}), {3, 3}, {3, 3}});
    // 1e38 still fits a float, whose largest value is about 3.4e38, but its square does not. The
    // good points at both ends make the path leave the plot and come back.
    cases.push_back({"points of 1e38", VectorPathSource::Plane({{50, 0}, {1e38F, 0}, {-1e38F, 1e38F}, {50, 10}})});
    cases.push_back({"ranges of 1e38", VectorPathSource::Plane({{-1e38F, -1e38F}, {1e38F, 1e38F}}), {-1e38, 1e38},
                     {-1e38, 1e38}});
    cases.push_back({"minimum above maximum", VectorPathSource::Plane({{0, 0}, {100, 0}}), {100, 0}, {50, -50}});
    cases.push_back({"ranges that are not numbers", VectorPathSource::Plane({{0, 0}, {1, 1}}), {NAN, NAN},
                     {-INFINITY, INFINITY}});
    for (Case& c : cases) {
        for (const PathChartMode mode : {PathChartMode::k2D, PathChartMode::k3D}) {
            chart_.SetMode(mode);
            chart_.SetRanges2D(c.across, c.up);
            chart_.SetRanges3D(c.across, c.up, c.up);
            chart_.SetSeries({View(c.path, kRed)});
            const QImage image = Picture();
            // In 2D no red pixel may lie outside the plot area. In 3D the limit is the whole
            // image, so there the case asks only that painting comes to an end.
            const QRect plot = mode == PathChartMode::k2D ? PlotArea() : image.rect();
            const ColorPixels red = Find(image, kRed);
            // Drawing nothing is a valid result too. It needs its own test, because
            // QRect::contains returns false for the null box of an empty search.
            EXPECT_TRUE(red.count == 0 || plot.contains(red.box)) << c.what;
        }
    }
}

TEST_F(PathChartRender, DegenerateWidgetSizesPaint)
{
    const VectorPathSource path = VectorPathSource::Plane({{0, 0}, {100, 50}});
    chart_.SetSeries({View(path, kRed)});
    for (const PathChartMode mode : {PathChartMode::k2D, PathChartMode::k3D}) {
        chart_.SetMode(mode);
        for (const QSize size : {QSize(0, 0), QSize(1, 10000), QSize(10000, 1), QSize(3, 3)}) {
            chart_.resize(size);
            const QImage image = Picture();
            EXPECT_EQ(image.size(), size);
            // In 2D the sizes with a side of 0 or 1 must leave no plot area at all. For 3 x 3, and
            // for 3D, the test makes no claim about the area.
            EXPECT_TRUE(chart_.Model().PlotArea().IsEmpty() || size == QSize(3, 3) || mode == PathChartMode::k3D);
        }
    }
}

// A path of ten million points, generated as it is read: painting holds
// no buffer of that size, and the picture stays inside the plot.
class ZigZagSource final : public PathSeriesSource {
public:
    explicit ZigZagSource(std::uint64_t count) : count_(count) {}
    std::uint64_t PointCount() const override { return count_; }
    bool PointAt(std::uint64_t index, PathSeriesPoint& point) const override
    {
        // An index past the end leaves `point` as it was and reports that there is none.
        if (index >= count_)
            return false;
        // x runs through 0 to 99.9 in each thousand points and y rises by one per thousand from
        // -50 to 49, which stays within the fixture's ranges. Index 1234567 gives x = 567 / 10 =
        // 56.7 and y = 1234 % 100 - 50 = -16. The figure repeats after 100000 points. The 50 is
        // taken off after the cast to float, as the unsigned value would wrap below zero.
        point = {static_cast<float>(index % 1000) / 10, static_cast<float>((index / 1000) % 100) - 50, 0, index};
        return true;
    }
    // The source has no gaps, so the next point is `from` itself. Past the end the answer is the
    // count, which means that no point is left.
    std::uint64_t NextPointIndex(std::uint64_t from) const override { return std::min(from, count_); }

private:
    std::uint64_t count_;
};

TEST_F(PathChartRender, TenMillionPointsPaint)
{
    const ZigZagSource path(10'000'000);
    PathSeriesView view;
    view.color = kRed;
    view.source = &path;
    view.count = path.PointCount();
    chart_.SetSeries({view});
    const ColorPixels red = Find(Picture(), kRed);
    EXPECT_GT(red.count, 1000);
    EXPECT_TRUE(PlotArea().contains(red.box));
}

// Golden images: a small 2D and 3D path without text, laid out with fixed
// margins so no font is involved.
QImage PaintedWithoutText(const PathChartModel& model, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The memory of a new QImage is not initialised. The fill gives pixels that the painter misses
    // a fixed colour, so the comparison gives the same result on each run.
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintPathChart(painter, model, QFont(), {.text = false});
    return image;
}

class PathChartGolden : public test::UiTest {
protected:
    PathChartGolden()
    {
        // A pocket with a rapid move in and out and a drilled hole.
        rapid_.Add(-5, -5, 10).Add(0, 0, 2).AddGap().AddGap().AddGap().AddGap().AddGap().AddGap().Add(20, 10, 2).Add(
            30, 15, 10);
        // The three series share one numbering, with gaps where another series has the point.
        // Where the path passes from one to the next, both hold the same position: the rapid
        // series ends its first part at (0, 0, 2) on index 1, where this one starts, and index 7
        // here equals index 8 there.
        feed_.AddGap().Add(0, 0, 2).Add(0, 0, -1).Add(20, 0, -1).Add(20, 10, -1).Add(0, 10, -1).Add(0, 0, -1).Add(
            20, 10, 2);
        tool2_.AddGap().AddGap().AddGap().AddGap().AddGap().AddGap().AddGap().AddGap().AddGap().Add(30, 15, 10).Add(
            30, 15, -5);
        model_.SetBackground(MakeColorRef(255, 255, 240), MakeColorRef(200, 210, 235));
        model_.SetTextColor(MakeColorRef(40, 40, 40));
        model_.SetGrid(true);
        model_.SetSeries({View(rapid_, MakeColorRef(220, 0, 0), PathLineStyle::kDashed), View(feed_, kBlue),
                          View(tool2_, MakeColorRef(0, 150, 0))});
    }

    // The sources stand before the model, which is given their addresses, so they are destroyed
    // after it.
    VectorPathSource rapid_;
    VectorPathSource feed_;
    VectorPathSource tool2_;
    PathChartModel model_;
};

TEST_F(PathChartGolden, Plane)
{
    model_.SetRanges2D({-10, 35}, {-10, 20});
    // There is no widget to start the layout, so the test does it after setting the ranges and
    // before painting, with the size of the image that is compared.
    model_.Layout(240, 160, {20, 6, 6, 20, 0});
    EXPECT_TRUE(test::MatchesGolden(PaintedWithoutText(model_, 240, 160), test::GoldenFile("path_chart_2d.png")));
}

TEST_F(PathChartGolden, Space)
{
    model_.SetMode(PathChartMode::k3D);
    // All three ranges are 45 units wide, so the space drawn is a cube around the path.
    model_.SetRanges3D({-10, 35}, {-10, 35}, {-15, 30});
    model_.Layout(160, 120, {0, 0, 0, 0, 8});
    EXPECT_TRUE(test::MatchesGolden(PaintedWithoutText(model_, 160, 120), test::GoldenFile("path_chart_3d.png")));
}

}  // namespace
}  // namespace ovra::platform
