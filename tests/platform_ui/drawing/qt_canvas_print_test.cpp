// The canvas over a printer's painter: the vector paint engine, a resolution
// far from the screen's, every verb.
#include "platform/ui/drawing/qt_canvas.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

class QtCanvasPrint : public test::UiTest {
protected:
    test::FixedSystemColors colors_;
    test::TempDir folder_;
};

TEST_F(QtCanvasPrint, DrawsEveryVerbIntoAPdf)
{
    const std::filesystem::path file = folder_.Path() / "page.pdf";
    TextMetrics eight_point;
    double dpi = 0;
    {
        // The block ends before the file is read: the clip, canvas, painter and writer are
        // destroyed in that order, and the PDF is complete only once painting has ended.
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        QtCanvas canvas(painter);
        dpi = canvas.Dpi();
        // The height is in tenths of a point, so 80 is 8 points, or 8 * 600 / 72 = 66.7 pixels at
        // this resolution.
        canvas.SelectFont(Font::FromPointLogFont(LogFont{.height = 80, .face_name = u"MS Sans Serif"}));
        eight_point = canvas.GetTextMetrics();
        canvas.SetBkMode(BackgroundMode::kTransparent);
        // Coordinates are device pixels: at 600 dpi this box starts one inch in and is four inches
        // wide.
        canvas.FillSolidRect({600, 600, 3000, 900}, 0xC0C0C0);
        canvas.DrawEdge({600, 600, 3000, 900}, EdgeKind::kRaised);
        canvas.DrawText({600, 600, 3000, 900}, u"Detailed shift graph", 37);
        canvas.TextOut(600, 1000, u"TextOut");
        canvas.SelectPen(Pen::Solid(0x000080, 2));
        canvas.SelectBrush(Brush::Solid(0x00FF00));
        canvas.Rectangle({600, 1200, 1200, 1500});
        canvas.Ellipse({1300, 1200, 1600, 1500});
        // The box's centre is (1850, 1350), so the points lie at three and twelve o'clock and give
        // a quarter pie.
        canvas.Pie({1700, 1200, 2000, 1500}, {2000, 1350}, {1850, 1200});
        const Point ticks[] = {{600, 1600}, {3000, 1600}, {3000, 1700}};
        canvas.Polyline(ticks);
        canvas.SelectPen(Pen::Dotted(0x808080));
        canvas.MoveTo(600, 1800);
        canvas.LineTo(3000, 1800);
        canvas.InvertRect({600, 1900, 900, 2000});
        canvas.StretchImage(CanvasImage(4, 4, 0x0000FF), {600, 2100, 1000, 2500});
        // Comes last because the clip holds until the block ends; the large fill after it may
        // reach just 100 x 100 pixels.
        ScopedClip clip(canvas, {600, 2600, 700, 2700});
        canvas.FillSolidRect({0, 0, 4000, 4000}, 0xFF0000);
    }
    EXPECT_EQ(dpi, 600);
    // Eight points at 600 dpi.
    EXPECT_NEAR(eight_point.CharacterHeight(), 8 * 600 / 72.0, 1);
    const std::string pdf = test::TempDir::ReadFile(file);
    // Checks that a PDF with some content came out, not how the page looks.
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace ovra
