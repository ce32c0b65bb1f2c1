// The Qt canvas's pixels: what GDI's layouts rely on (exclusive edges, the
// bevel's corners, the pie's direction, clipping), checked on offscreen
// images, and a golden image of the text-free verbs.
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace ovra {
namespace {

// A ColorRef holds red in its low byte and blue in its high one, the reverse of Qt's QRgb, so
// 0x0000FF is red.
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00FF00;
constexpr ColorRef kBlue = 0xFF0000;

// Distinct bevel colours, so each ring and side can be told apart.
constexpr SystemColors kBevelColors = {
    .menu = 0xF0F0F0,
    .window = 0xFFFFFF,
    .window_text = 0x000000,
    .face = 0xF0F0F0,
    .shadow = 0x808000,
    .highlight = 0x00C0C0,
    .dark_shadow = 0x400040,
    .light = 0x20A020,
};

// Reorders Qt's channels into a ColorRef and drops alpha, so a pixel can be compared directly with
// the constants above.
ColorRef PixelAt(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return MakeColorRef(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                        static_cast<std::uint8_t>(qBlue(rgb)));
}

// Scans the whole image for exact matches. A stray pixel anywhere raises the count, and a blended
// edge pixel lowers it, so one count checks both the extent and the sharpness of a shape.
int CountPixels(const QImage& image, ColorRef color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += PixelAt(image, x, y) == color ? 1 : 0;
    }
    return count;
}

// Tests pass their drawing calls to Draw and examine the image it returns. Pixels nothing has
// painted are white, which is why kWhite stands for "untouched" in most checks. The fixed bevel
// colours are a member, so they are in place before a test draws.
class QtCanvasPixels : public test::UiTest {
protected:
    QImage Draw(int width, int height, const std::function<void(Canvas&)>& draw)
    {
        return RenderCanvasImage(width, height, [&draw](Canvas& canvas, const Rect&) { draw(canvas); });
    }

    test::FixedSystemColors colors_{kBevelColors};
};

TEST_F(QtCanvasPixels, FillSolidRectColoursExactlyItsPixels)
{
    const QImage image = Draw(20, 20, [](Canvas& canvas) { canvas.FillSolidRect({0, 0, 10, 10}, kRed); });
    // The right and bottom edges are exclusive: 0 to 10 covers pixels 0 to 9, so 10 x 10 = 100.
    // The three samples then pin down the position, which the count alone would not.
    EXPECT_EQ(CountPixels(image, kRed), 100);
    EXPECT_EQ(PixelAt(image, 9, 9), kRed);
    EXPECT_EQ(PixelAt(image, 10, 9), kWhite);
    EXPECT_EQ(PixelAt(image, 9, 10), kWhite);
}

TEST_F(QtCanvasPixels, RaisedAndSunkenEdgesDifferInTheirCorners)
{
    // A 10 x 10 edge in a 12 x 12 image leaves a one-pixel border, where anything drawn outside
    // the rectangle would show.
    const auto edge = [this](EdgeKind kind) {
        return Draw(12, 12, [kind](Canvas& canvas) { canvas.DrawEdge({1, 1, 11, 11}, kind); });
    };
    const QImage raised = edge(EdgeKind::kRaised);
    const QImage sunken = edge(EdgeKind::kSunken);

    struct Expected {
        int x, y;
        ColorRef raised, sunken;
    };
    // The rectangle {1, 1, 11, 11} has its outer ring on rows and columns 1 and 10 and its inner
    // ring on 2 and 9. Both kinds are sampled at the same places, so swapped colours or a corner
    // given to the wrong side fails at a named pixel.
    const Expected pixels[] = {
        {1, 1, kBevelColors.light, kBevelColors.shadow},                // outer top-left corner
        {10, 10, kBevelColors.dark_shadow, kBevelColors.highlight},     // outer bottom-right corner
        {10, 1, kBevelColors.dark_shadow, kBevelColors.highlight},      // top-right belongs to the right side
        {1, 10, kBevelColors.dark_shadow, kBevelColors.highlight},      // bottom-left to the bottom
        {5, 1, kBevelColors.light, kBevelColors.shadow},                // outer top
        {2, 2, kBevelColors.highlight, kBevelColors.dark_shadow},       // inner top-left corner
        {9, 9, kBevelColors.shadow, kBevelColors.light},                // inner bottom-right corner
        {5, 5, kWhite, kWhite},                                         // the middle is not filled
        {0, 0, kWhite, kWhite},                                         // nothing outside
        {11, 11, kWhite, kWhite},
    };
    for (const Expected& p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(PixelAt(raised, p.x, p.y), p.raised);
        EXPECT_EQ(PixelAt(sunken, p.x, p.y), p.sunken);
    }
}

TEST_F(QtCanvasPixels, ClipLeavesEveryPixelOutsideUnchanged)
{
    const QImage image = Draw(20, 20, [](Canvas& canvas) {
        // Stays in force to the end of the lambda, so each verb below is tried under it. Their
        // shapes all reach beyond the clip's pixels 5 to 14.
        ScopedClip clip(canvas, {5, 5, 15, 15});
        canvas.FillSolidRect({0, 0, 20, 20}, kRed);
        canvas.SelectBrush(Brush::Solid(kGreen));
        canvas.SelectPen(Pen::Solid(kBlue, 3));
        canvas.Ellipse({0, 0, 20, 20});
        // The box is centred on (10, 10) and starts off the image, so this slice runs from three
        // o'clock to twelve across the clip's upper-right corner.
        canvas.Pie({-5, -5, 25, 25}, {25, 10}, {10, -5});
        canvas.Rectangle({2, 2, 18, 18});
        canvas.MoveTo(0, 0);
        canvas.LineTo(20, 20);
        canvas.DrawEdge({0, 0, 20, 20}, EdgeKind::kRaised);
        canvas.InvertRect({0, 0, 20, 20});
        // DT_NOCLIP lifts the limit of the text's own rectangle; the canvas's clip must still
        // hold.
        canvas.DrawText({0, 0, 20, 20}, u"WWWW\nWWWW", DT_NOCLIP);
        canvas.TextOut(0, 10, u"MMMM");
        canvas.StretchImage(CanvasImage(2, 2, kBlue), {0, 0, 20, 20});
    });
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (!Rect{5, 5, 15, 15}.Contains({x, y})) {
                // ASSERT stops at the first stray pixel; a clip that failed altogether would
                // otherwise report up to 400 - 100 = 300 of them.
                ASSERT_EQ(PixelAt(image, x, y), kWhite) << x << "," << y;
            }
        }
    }
    // Without these two, a canvas that painted nothing at all would pass. They are opposite
    // corners of the clip, so it must not be too small either.
    EXPECT_NE(PixelAt(image, 5, 5), kWhite);
    EXPECT_NE(PixelAt(image, 14, 14), kWhite);

    // After the scope the clip is gone.
    const QImage after = Draw(20, 20, [](Canvas& canvas) {
        { ScopedClip clip(canvas, {5, 5, 15, 15}); }
        canvas.FillSolidRect({0, 0, 20, 20}, kRed);
    });
    EXPECT_EQ(CountPixels(after, kRed), 400);
}

// A pie's sample pixel halfway out along an angle (counter-clockwise from
// three o'clock, as the screen shows it).
QPoint Along(double degrees, double radius = 25.0)
{
    // The centre is (50, 50), the middle pixel of a 101-pixel box. The sine is subtracted because
    // rows grow downwards: 90 degrees gives (50, 25), and 45 degrees gives (68, 32), as 25 * 0.707
    // rounds to 18.
    const double radians = degrees * std::numbers::pi / 180.0;
    return QPoint(50 + static_cast<int>(std::lround(std::cos(radians) * radius)),
                  50 - static_cast<int>(std::lround(std::sin(radians) * radius)));
}

TEST_F(QtCanvasPixels, PieRunsCounterClockwiseFromStartToEnd)
{
    // With no pen, what shows is the filled slice alone. The box is 101 pixels wide so that it has
    // a true centre pixel, and the two points matter for their direction from that centre.
    const auto pie = [this](Point start, Point end) {
        return Draw(101, 101, [start, end](Canvas& canvas) {
            canvas.SelectPen(Pen::None());
            canvas.SelectBrush(Brush::Solid(kRed));
            canvas.Pie({0, 0, 101, 101}, start, end);
        });
    };
    // 0° to 90°: the upper-right quarter.
    const QImage quarter = pie({100, 50}, {50, 0});
    EXPECT_EQ(PixelAt(quarter, Along(45).x(), Along(45).y()), kRed);
    // One sample in the middle of each remaining quarter; a clockwise pie would colour these and
    // leave the one at 45 degrees white.
    for (double degrees : {135.0, 225.0, 315.0}) {
        EXPECT_EQ(PixelAt(quarter, Along(degrees).x(), Along(degrees).y()), kWhite) << degrees;
    }
    // 90° to 0°: the other three quarters.
    const QImage rest = pie({50, 0}, {100, 50});
    // The same two points in the other order must give the complement of the first picture.
    EXPECT_EQ(PixelAt(rest, Along(45).x(), Along(45).y()), kWhite);
    EXPECT_EQ(PixelAt(rest, Along(180).x(), Along(180).y()), kRed);
    // Equal points, and points on one radial: the whole circle.
    for (const QImage& full : {pie({100, 50}, {100, 50}), pie({100, 50}, {80, 50})}) {
        // (80, 50) lies on the same ray as (100, 50), so a sweep of zero must count as a full turn
        // in both cases. The angles touch all four quarters, and 350 and 10 lie on either side of
        // the starting radial.
        for (double degrees : {10.0, 100.0, 190.0, 280.0, 350.0})
            EXPECT_EQ(PixelAt(full, Along(degrees).x(), Along(degrees).y()), kRed) << degrees;
        EXPECT_EQ(PixelAt(full, 2, 2), kWhite);  // outside the circle
    }
}

TEST_F(QtCanvasPixels, ThreeSlicesOfKnownAnglesShowTheirColours)
{
    // Slices of 0-120°, 120-200° and 200-360°, each from the end of the last,
    // with points as the dashboards compute them.
    const auto point_at = [](double degrees) {
        const double radians = degrees * std::numbers::pi / 180.0;
        // The casts cut towards zero, where Along rounds. At 200 degrees the offsets -46.98 and
        // -17.1 become -46 and -17, giving (4, 67), so the pie has to work from points slightly
        // off the exact angle.
        return Point{50 + static_cast<int>(std::cos(radians) * 50), 50 - static_cast<int>(std::sin(radians) * 50)};
    };
    const QImage image = Draw(101, 101, [&point_at](Canvas& canvas) {
        const struct {
            // 360 degrees yields the same point as 0, (100, 50), so the last slice closes the
            // circle.
            double from, to;
            ColorRef color;
        } slices[] = {{0, 120, kRed}, {120, 200, kGreen}, {200, 360, kBlue}};
        for (const auto& slice : slices) {
            canvas.SelectBrush(Brush::Solid(slice.color));
            // The outline takes the slice's own colour, but at two pixels wide it can spill over a
            // neighbour's border.
            canvas.SelectPen(Pen::Solid(slice.color, 2));
            canvas.Pie({0, 0, 101, 101}, point_at(slice.from), point_at(slice.to));
        }
    });
    // Samples sit at the middle angle of each slice, (0 + 120) / 2 = 60, then 160 and 280, well
    // away from the borders where outlines overlap.
    EXPECT_EQ(PixelAt(image, Along(60).x(), Along(60).y()), kRed);
    EXPECT_EQ(PixelAt(image, Along(160).x(), Along(160).y()), kGreen);
    EXPECT_EQ(PixelAt(image, Along(280).x(), Along(280).y()), kBlue);
}

TEST_F(QtCanvasPixels, LinesFallOnWholePixelsAndLeaveOutTheirEnd)
{
    const QImage image = Draw(30, 30, [](Canvas& canvas) {
        canvas.SelectPen(Pen::Solid(kRed));
        // LineTo draws from the current point and moves it to its end, so the second line starts
        // at (12, 3) and paints the pixel the first one left out.
        canvas.MoveTo(2, 3);
        canvas.LineTo(12, 3);   // columns 2..11 of row 3
        canvas.LineTo(12, 13);  // the corner pixel (12, 3) comes from this one
        canvas.SelectPen(Pen::Solid(kBlue, 3));
        canvas.MoveTo(20, 5);
        canvas.LineTo(20, 25);  // columns 19..21
    });
    EXPECT_EQ(PixelAt(image, 2, 3), kRed);
    EXPECT_EQ(PixelAt(image, 11, 3), kRed);
    EXPECT_EQ(PixelAt(image, 12, 3), kRed);
    EXPECT_EQ(PixelAt(image, 12, 12), kRed);
    EXPECT_EQ(PixelAt(image, 12, 13), kWhite);  // the last point is left out
    EXPECT_EQ(PixelAt(image, 1, 3), kWhite);
    // The rows above and below stay white, which shows that a one-pixel line is not smeared over
    // two rows.
    EXPECT_EQ(PixelAt(image, 5, 2), kWhite);
    EXPECT_EQ(PixelAt(image, 5, 4), kWhite);
    for (int x : {19, 20, 21})
        EXPECT_EQ(PixelAt(image, x, 15), kBlue) << x;
    // A three-pixel line at column 20 takes one column on either side, so 18 and 22 must be
    // untouched.
    EXPECT_EQ(PixelAt(image, 18, 15), kWhite);
    EXPECT_EQ(PixelAt(image, 22, 15), kWhite);
}

TEST_F(QtCanvasPixels, RectangleOutlinesItsOuterPixels)
{
    const QImage image = Draw(20, 20, [](Canvas& canvas) {
        canvas.SelectPen(Pen::Solid(kRed));
        canvas.SelectBrush(Brush::Solid(kGreen));
        canvas.Rectangle({2, 2, 12, 12});
    });
    // The rectangle covers pixels 2 to 11. Its outline lies inside that area rather than astride
    // the edge: 36 + 64 = 100, the whole 10 x 10 square.
    EXPECT_EQ(CountPixels(image, kRed), 36);    // the ring of a 10 x 10 square
    EXPECT_EQ(CountPixels(image, kGreen), 64);  // the 8 x 8 inside
    EXPECT_EQ(PixelAt(image, 11, 11), kRed);
    EXPECT_EQ(PixelAt(image, 12, 12), kWhite);
}

TEST_F(QtCanvasPixels, DottedPenSkipsEveryOtherPixel)
{
    // The background mode decides what becomes of the gaps, so the same line is drawn in both
    // modes.
    for (BackgroundMode mode : {BackgroundMode::kTransparent, BackgroundMode::kOpaque}) {
        const QImage image = Draw(20, 4, [mode](Canvas& canvas) {
            canvas.FillSolidRect({0, 0, 20, 4}, kWhite);
            canvas.SetBkColor(kGreen);
            canvas.SetBkMode(mode);
            canvas.SelectPen(Pen::Dotted(kRed));
            canvas.MoveTo(0, 1);
            canvas.LineTo(20, 1);
        });
        // One pixel on and one off over 20 columns gives 10, whichever of the two comes first.
        EXPECT_EQ(CountPixels(image, kRed), 10);
        // In opaque mode the gaps take the background colour.
        EXPECT_EQ(CountPixels(image, kGreen), mode == BackgroundMode::kOpaque ? 10 : 0);
    }
}

TEST_F(QtCanvasPixels, InvertRectInvertsOnlyItsPixels)
{
    const QImage image = Draw(20, 20, [](Canvas& canvas) {
        canvas.FillSolidRect({0, 0, 20, 20}, 0x204060);
        canvas.InvertRect({0, 0, 10, 20});
        canvas.InvertRect({15, 0, 20, 20});
        canvas.InvertRect({15, 0, 20, 20});  // twice: back as it was
    });
    // Each channel becomes 0xFF minus itself: 0x20 gives 0xDF, 0x40 gives 0xBF and 0x60 gives
    // 0x9F.
    EXPECT_EQ(PixelAt(image, 0, 0), 0xDFBF9Fu);
    EXPECT_EQ(PixelAt(image, 9, 19), 0xDFBF9Fu);
    EXPECT_EQ(PixelAt(image, 10, 0), 0x204060u);
    // This column lies in the part inverted twice, so it has its first colour again.
    EXPECT_EQ(PixelAt(image, 17, 5), 0x204060u);
}

TEST_F(QtCanvasPixels, StretchImageScalesTheWholePicture)
{
    // Four different corners, so a mirrored, turned or cropped picture puts a wrong colour in at
    // least one sample.
    CanvasImage picture(2, 2);
    picture.SetPixel(0, 0, kRed);
    picture.SetPixel(1, 0, kGreen);
    picture.SetPixel(0, 1, kBlue);
    picture.SetPixel(1, 1, kWhite);
    const QImage image = Draw(60, 60, [&picture](Canvas& canvas) {
        canvas.FillSolidRect({0, 0, 60, 60}, 0x000000);
        // The target is 40 x 40, so each source pixel spreads over about 20 x 20. The samples at
        // 12 and 47 lie near the outer corners, far from the middle where neighbouring colours
        // could blend.
        canvas.StretchImage(picture, {10, 10, 50, 50});
        canvas.StretchImage(CanvasImage(), {0, 0, 60, 60});       // null: nothing
        canvas.StretchImage(picture, {30, 30, 30, 60});           // no width: nothing
    });
    EXPECT_EQ(PixelAt(image, 12, 12), kRed);
    EXPECT_EQ(PixelAt(image, 47, 12), kGreen);
    EXPECT_EQ(PixelAt(image, 12, 47), kBlue);
    EXPECT_EQ(PixelAt(image, 47, 47), kWhite);
    // Columns 9 and 50 lie just outside the target's 10 to 49 and must stay black.
    EXPECT_EQ(PixelAt(image, 9, 30), 0x000000u);
    EXPECT_EQ(PixelAt(image, 50, 30), 0x000000u);
}

// Coordinates from damaged files: nothing wraps, the visible part is right.
TEST_F(QtCanvasPixels, HugeCoordinatesPaintWhatIsVisible)
{
    // Chosen so that differences overflow: from -kBig to kBig is 2^31, one more than the largest
    // int. Widths taken in plain int would turn negative and the shape would vanish or land
    // elsewhere.
    constexpr int kBig = 1 << 30;
    constexpr int kHuge = std::numeric_limits<int>::max();
    const QImage image = Draw(20, 20, [](Canvas& canvas) {
        canvas.FillSolidRect({-kBig, -kBig, kBig, 10}, kRed);
        canvas.SelectPen(Pen::Solid(kBlue));
        canvas.MoveTo(-kHuge, 15);
        canvas.LineTo(kHuge, 15);
        canvas.SelectBrush(Brush::Solid(kGreen));
        // The left, right and bottom outlines are far off the image. Row 17 is the top outline, so
        // row 18 already shows the fill.
        canvas.Rectangle({std::numeric_limits<int>::min(), 17, kHuge, kHuge});
        canvas.Ellipse({kBig, 0, kHuge, 20});  // far to the right: nothing shows
        // An empty box with equal points, which would mean a full circle in a box of any size.
        // Pixel (0, 0) must still be red afterwards.
        canvas.Pie({0, 0, 0, 0}, {0, 0}, {0, 0});
    });
    EXPECT_EQ(PixelAt(image, 0, 0), kRed);
    EXPECT_EQ(PixelAt(image, 19, 9), kRed);
    EXPECT_EQ(PixelAt(image, 0, 15), kBlue);
    EXPECT_EQ(PixelAt(image, 19, 15), kBlue);
    EXPECT_EQ(PixelAt(image, 10, 18), kGreen);
}

TEST_F(QtCanvasPixels, PainterStateIsGivenBack)
{
    // A painter of the test's own is used here instead of Draw, because its state before and after
    // the canvas is what is compared.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QColor(Qt::magenta));
    painter.setClipRect(QRect(2, 2, 4, 4));
    {
        QtCanvas canvas(painter);
        // QRect takes a width and height while Rect takes edges, so x 2 with width 4 becomes 2 to
        // 6.
        EXPECT_EQ(canvas.State().clip, (Rect{2, 2, 6, 6}));  // the painter's clip is kept
        canvas.SelectPen(Pen::Solid(kRed, 2));
        canvas.MoveTo(0, 0);
        canvas.LineTo(9, 9);
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::magenta));
    EXPECT_EQ(painter.clipBoundingRect().toRect(), QRect(2, 2, 4, 4));
}

// The text-free verbs together, compared with the stored picture.
TEST_F(QtCanvasPixels, ShapesMatchTheGoldenImage)
{
    // Later shapes cover earlier ones, so the order of the calls is part of the picture. There is
    // no text because glyphs depend on the installed fonts.
    const QImage image = Draw(160, 100, [](Canvas& canvas) {
        canvas.FillSolidRect({0, 0, 160, 100}, kBevelColors.menu);
        // A raised and a pressed cell.
        canvas.FillSolidRect({4, 4, 44, 24}, kGreen);
        canvas.DrawEdge({4, 4, 44, 24}, EdgeKind::kRaised);
        canvas.FillSolidRect({4, 28, 44, 48}, kRed);
        canvas.DrawEdge({4, 28, 44, 48}, EdgeKind::kSunken);
        // A gauge: white bar, green fill to 70 %, a 3-px blue marker, ticks.
        canvas.FillSolidRect({4, 52, 84, 66}, kWhite);
        // The bar runs from 4 to 84, so 70 % of its 80 pixels is 56 and the fill ends at 60.
        canvas.FillSolidRect({4, 52, 60, 66}, kGreen);
        canvas.SelectPen(Pen::Solid(kBlue, 3));
        canvas.MoveTo(40, 52);
        canvas.LineTo(40, 66);
        canvas.SelectPen(Pen::Solid(0x000000));
        // Ticks at a quarter, half and three quarters of the bar: 4 + 20, 4 + 40 and 4 + 60. They
        // stop at row 65, as the end point is left out.
        for (int x : {24, 44, 64}) {
            canvas.MoveTo(x, 59);
            canvas.LineTo(x, 66);
        }
        // Drawn after the bar, so that the bevel covers the bar's outermost pixels instead of
        // being painted over.
        canvas.DrawEdge({4, 52, 84, 70}, EdgeKind::kSunken);
        // A pie of three slices with a centre disc.
        canvas.SelectPen(Pen::Solid(0x000000));
        canvas.SelectBrush(Brush::Solid(kWhite));
        canvas.Ellipse({90, 4, 150, 64});
        // Each slice starts where the last one ended and the third returns to (150, 34). Around
        // the centre (120, 34) the points lie at about 0, 120 and 239 degrees.
        const struct {
            Point from, to;
            ColorRef color;
        } slices[] = {{{150, 34}, {105, 8}, 0x00C000}, {{105, 8}, {105, 59}, 0x00C0FF}, {{105, 59}, {150, 34}, kRed}};
        for (const auto& slice : slices) {
            canvas.SelectBrush(Brush::Solid(slice.color));
            canvas.SelectPen(Pen::Solid(slice.color, 2));
            canvas.Pie({90, 4, 150, 64}, slice.from, slice.to);
        }
        canvas.SelectPen(Pen::Solid(0x000000));
        canvas.SelectBrush(Brush::Solid(0x00FFFF));
        // Shares the pie's centre (120, 34) at half its diameter and comes after the slices, so it
        // covers their tips.
        canvas.Ellipse({105, 19, 135, 49});
        // A strip of segments with an outline, a dotted rule and a selection.
        const ColorRef strip[] = {kGreen, 0x00FFFF, kRed, 0xC0C0C0};
        for (int n = 0; n < 4; ++n)
            canvas.FillSolidRect({48 + n * 10, 4, 58 + n * 10, 20}, strip[n]);
        // The first point is repeated to close the frame. Its right side is column 88, just past
        // the last segment, which covers 78 to 87.
        const Point frame[] = {{48, 20}, {48, 3}, {88, 3}, {88, 20}, {48, 20}};
        canvas.Polyline(frame);
        canvas.SetBkMode(BackgroundMode::kTransparent);
        canvas.SelectPen(Pen::Dotted(0x808080));
        canvas.MoveTo(48, 26);
        canvas.LineTo(88, 26);
        canvas.InvertRect({48, 30, 70, 44});
        canvas.SelectPen(Pen::Solid(0x000080));
        canvas.SelectBrush(Brush::None());
        canvas.Rectangle({90, 70, 150, 96});
    });
    // Compared with the default tolerance. After an intended change in drawing, a run with
    // OVRA_UPDATE_GOLDEN set to 1 writes the stored picture anew.
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("canvas_shapes.png")));
}

}  // namespace
}  // namespace ovra
