/*
 * Checks that a CanvasWidget draws the same picture on screen and into an image, and that
 * CanvasImage and QImage convert into each other. The widget test paints a small two-cell window
 * through its single Render and compares the two results with each other, with chosen pixels and
 * with a stored image.
 */
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/drawing_conversion.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

// A window as the monitoring windows are built: one Render for paint, test
// image and printout.
class TwoCells final : public CanvasWidget {
public:
    int renders = 0;

protected:
    void Render(Canvas& canvas, const Rect& client) override
    {
        ++renders;
        // Fills the whole client area first, since the widget declares its painting opaque and Qt
        // then clears nothing beneath it.
        canvas.FillSolidRect(client, GetSysColor(SystemColor::kMenu));
        const Rect left{0, 0, client.Width() / 2, client.Height()};
        canvas.FillSolidRect(left.Deflated(2, 2), 0x00FF00);
        canvas.DrawEdge(left.Deflated(2, 2), EdgeKind::kRaised);
        const Rect right{client.Width() / 2, 0, client.right, client.bottom};
        canvas.FillSolidRect(right.Deflated(2, 2), 0x0000FF);
        canvas.DrawEdge(right.Deflated(2, 2), EdgeKind::kSunken);
    }
};

class CanvasWidgetTest : public test::UiTest {
protected:
    // Holds the system colours fixed during each test, so the menu colour matches the expected
    // 0xF0 grey and the golden image.
    test::FixedSystemColors colors_;
};

TEST_F(CanvasWidgetTest, PaintAndTestImageDrawTheSame)
{
    TwoCells widget;
    widget.resize(120, 40);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(widget.ClientRect(), (Rect{0, 0, 120, 40}));

    const QImage grabbed = test::GrabWidgetImage(widget);
    // Qt decides how often it paints, so only a lower bound is checked.
    EXPECT_GE(widget.renders, 1);
    const QImage rendered = widget.RenderImage();
    EXPECT_EQ(grabbed, rendered);
    // At 120 by 40 the cells meet at x = 60, so x = 30 and x = 90 are their middles. The pixel at
    // (0, 0) lies in the two-pixel margin and shows the background.
    EXPECT_EQ(rendered.pixel(30, 20), qRgb(0, 255, 0));
    EXPECT_EQ(rendered.pixel(90, 20), qRgb(255, 0, 0));
    EXPECT_EQ(rendered.pixel(0, 0), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_TRUE(test::MatchesGolden(rendered, test::GoldenFile("canvas_widget_cells.png")));
}

TEST(CanvasImageConversion, RoundTripsThroughQImage)
{
    CanvasImage image(3, 2, 0x123456);
    image.SetPixel(2, 1, 0xABCDEF);
    EXPECT_EQ(image.PixelAt(0, 0), 0x123456u);
    EXPECT_EQ(image.PixelAt(2, 1), 0xABCDEFu);
    EXPECT_EQ(image.PixelAt(3, 0), 0u);  // outside

    const QImage wrapped = WrapAsQImage(image);
    // The low byte of 0xABCDEF is red, so Qt sees red 0xEF, green 0xCD and blue 0xAB.
    EXPECT_EQ(wrapped.pixel(2, 1), qRgb(0xEF, 0xCD, 0xAB));
    const CanvasImage back = ToCanvasImage(wrapped);
    EXPECT_EQ(back.PixelAt(2, 1), 0xABCDEFu);
    EXPECT_EQ(back.Width(), 3);

    // Copies share pixels until one is written.
    CanvasImage copy = image;
    copy.SetPixel(0, 0, 0);
    EXPECT_EQ(image.PixelAt(0, 0), 0x123456u);

    EXPECT_TRUE(CanvasImage(0, 5).IsNull());
    EXPECT_TRUE(CanvasImage(-1, 5).IsNull());
    // The product is 2 to the power 40, too large for a 32-bit pixel count, and must give a null
    // image instead of a wrapped size.
    EXPECT_TRUE(CanvasImage(1 << 20, 1 << 20).IsNull());
    EXPECT_TRUE(ToCanvasImage(QImage()).IsNull());
    EXPECT_TRUE(WrapAsQImage(CanvasImage()).isNull());
}

}  // namespace
}  // namespace ovra
