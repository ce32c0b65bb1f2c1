// Text on the Qt canvas with whatever fonts are installed: every assertion is
// made relative to the font's own measures, so any font passes.
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/font_maker.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/shaped_text_cache.h"
#include "tests/support/ui/qt_application.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace ovra {
namespace {

constexpr ColorRef kInk = 0x000000;

// The smallest rectangle holding every pixel that is not white.
std::optional<Rect> InkBounds(const QImage& image)
{
    // Stays empty for an all-white image, so callers must test it before use.
    std::optional<Rect> bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            // The first pixel found starts a 1 x 1 rectangle. Right and bottom are exclusive,
            // hence the + 1: a lone pixel at (3, 4) gives {3, 4, 4, 5}.
            if (!bounds)
                bounds = Rect{x, y, x + 1, y + 1};
            bounds->left = std::min(bounds->left, x);
            bounds->top = std::min(bounds->top, y);
            bounds->right = std::max(bounds->right, x + 1);
            bounds->bottom = std::max(bounds->bottom, y + 1);
        }
    }
    return bounds;
}

// Draw sets up the same font, colour and background mode for each picture, and Metrics measures
// through Draw too, so measures and pictures refer to the same font at the same resolution.
class QtCanvasText : public test::UiTest {
protected:
    // A 20-pixel Arial (or its stand-in), black, transparent background.
    Font TextFont() const
    {
        LogFont log;
        // A negative height asks for the height of the characters without the leading above them.
        // The line can therefore be taller than 20 pixels, so tests use metrics.height.
        log.height = -20;
        log.face_name = u"Arial";
        return Font::FromLogFont(log);
    }

    QImage Draw(int width, int height, const std::function<void(Canvas&)>& draw)
    {
        return RenderCanvasImage(width, height, [&](Canvas& canvas, const Rect&) {
            // Set before the test's own calls, so that a test can override any of it, as the
            // opaque-mode one does.
            canvas.SelectFont(TextFont());
            canvas.SetTextColor(kInk);
            canvas.SetBkMode(BackgroundMode::kTransparent);
            draw(canvas);
        });
    }

    TextMetrics Metrics()
    {
        TextMetrics metrics;
        // Measuring paints nothing, so one pixel is enough.
        Draw(1, 1, [&metrics](Canvas& canvas) { metrics = canvas.GetTextMetrics(); });
        return metrics;
    }
};

TEST_F(QtCanvasText, CentredSingleLineSitsInTheMiddle)
{
    const Rect rect{10, 10, 210, 70};
    int width = 0;
    const QImage image = Draw(220, 80, [&](Canvas& canvas) {
        width = canvas.TextExtent(u"HHHH").width;
        // 2085 is DT_CENTER, DT_VCENTER, DT_SINGLELINE and DT_NOPREFIX together: 1 + 4 + 32 +
        // 2048.
        canvas.DrawText(rect, u"HHHH", 2085);
    });
    const TextMetrics metrics = Metrics();
    const std::optional<Rect> ink = InkBounds(image);
    ASSERT_TRUE(ink.has_value());
    // The line's box, as the layout places it, is centred on the rectangle's
    // centre to a pixel; the glyphs lie inside it ("H" is symmetric).
    const int box_left = rect.left + (rect.Width() - width) / 2;
    // Integer division can shift the box by half a pixel: a width of 61 gives 10 + 139 / 2 = 79,
    // with its centre at 109.5 instead of 110. The limits below allow for that.
    const int box_top = rect.top + (rect.Height() - metrics.height) / 2;
    EXPECT_LE(std::abs((box_left + width / 2.0) - (rect.left + rect.right) / 2.0), 1.0);
    EXPECT_LE(std::abs((box_top + metrics.height / 2.0) - (rect.top + rect.bottom) / 2.0), 1.0);
    // One pixel of slack on either side leaves room for smoothed glyph edges.
    EXPECT_GE(ink->left, box_left - 1);
    EXPECT_LE(ink->right, box_left + width + 1);
    EXPECT_GE(ink->top, box_top);
    EXPECT_LE(ink->bottom, box_top + metrics.height);
    EXPECT_LE(std::abs((ink->left + ink->right) / 2.0 - (rect.left + rect.right) / 2.0), 2.0);
}

TEST_F(QtCanvasText, BottomWithoutSingleLineDrawsAtTheTop)
{
    const TextMetrics metrics = Metrics();
    const QImage bottom_single = Draw(200, 120, [](Canvas& canvas) {
        // As in GDI, DT_BOTTOM takes effect only along with DT_SINGLELINE; the second picture
        // leaves that flag out and must stay at the top.
        canvas.DrawText({0, 0, 200, 120}, u"HHH", DT_BOTTOM | DT_SINGLELINE);
    });
    const QImage bottom_multi = Draw(200, 120, [](Canvas& canvas) {
        canvas.DrawText({0, 0, 200, 120}, u"HHH", DT_BOTTOM);  // 2056 without DT_NOPREFIX
    });
    ASSERT_TRUE(InkBounds(bottom_multi).has_value());
    EXPECT_LT(InkBounds(bottom_multi)->bottom, metrics.height);
    EXPECT_GE(InkBounds(bottom_single)->top, 120 - metrics.height);
}

TEST_F(QtCanvasText, CalcRectOfTwoLinesIsTwiceTheLineHeight)
{
    Rect one;
    Rect two;
    Draw(1, 1, [&](Canvas& canvas) {
        // The rectangle goes in with no height and comes back with the height the text needs,
        // while its top-left corner stays put.
        one = canvas.CalcTextRect({5, 5, 300, 5}, u"Line", DT_CENTER | DT_NOPREFIX);
        two = canvas.CalcTextRect({5, 5, 300, 5}, u"Line\r\nLonger line", DT_CENTER | DT_NOPREFIX);
    });
    const TextMetrics metrics = Metrics();
    EXPECT_EQ(one.Height(), metrics.height);
    // CR and LF together make one line break; counted separately they would give three lines.
    EXPECT_EQ(two.Height(), 2 * metrics.height);
    EXPECT_GT(two.Width(), one.Width());
    EXPECT_EQ(two.TopLeft(), (Point{5, 5}));
}

TEST_F(QtCanvasText, WordBreakKeepsEveryGlyphInsideTheWidth)
{
    const Rect rect{20, 0, 140, 200};
    const std::u16string text = u"Spindle override at one hundred and twenty percent since the shift began";
    Rect measured;
    const QImage image = Draw(200, 200, [&](Canvas& canvas) {
        measured = canvas.CalcTextRect(rect, text, DT_WORDBREAK | DT_CENTER);
        // DT_NOCLIP lets a glyph that is too wide show outside the rectangle, where the ink check
        // finds it. Clipped text would pass even if the wrapping were wrong.
        canvas.DrawText(rect, text, DT_WORDBREAK | DT_CENTER | DT_NOCLIP);
    });
    const std::optional<Rect> ink = InkBounds(image);
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->left, rect.left);
    EXPECT_LE(ink->right, rect.right);
    EXPECT_GT(ink->bottom, Metrics().height * 2);  // it did wrap
    EXPECT_LE(measured.Width(), rect.Width());
    EXPECT_EQ(measured.Height() % Metrics().height, 0);
}

// '&' is never a prefix: it is drawn, nothing is underlined, with and without
// DT_NOPREFIX, exactly as the painter draws the plain text.
TEST_F(QtCanvasText, AmpersandIsDrawnNeverUnderlined)
{
    const auto draw = [this](TextFormat format) {
        return Draw(200, 40, [format](Canvas& canvas) { canvas.DrawText({0, 0, 200, 40}, u"R&D", format); });
    };
    const QImage plain = draw(DT_LEFT);
    const QImage no_prefix = draw(DT_NOPREFIX);
    EXPECT_EQ(plain, no_prefix);

    QImage painted(200, 40, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dpi (3780 * 0.0254 = 96.01), the resolution the font below is made
    // for; the pictures could not be equal otherwise.
    painted.setDotsPerMeterX(3780);
    painted.setDotsPerMeterY(3780);
    painted.fill(Qt::white);
    {
        QPainter painter(&painted);
        const QFont font = MakeQFont(TextFont(), 96);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The painter places text by its baseline and the canvas by its top, so the ascent is
        // added to row 0.
        painter.drawText(QPointF(0, MeasureFont(font).ascent), QStringLiteral("R&D"));
    }
    EXPECT_EQ(plain, painted);
    const QImage without = Draw(200, 40, [](Canvas& canvas) { canvas.DrawText({0, 0, 200, 40}, u"RD", DT_LEFT); });
    // The ampersand must take up room of its own, so the text reaches further right than without
    // it.
    EXPECT_GT(InkBounds(plain)->right, InkBounds(without)->right);
}

TEST_F(QtCanvasText, OpaqueModeFillsEachLineBox)
{
    int width = 0;
    const QImage image = Draw(200, 80, [&](Canvas& canvas) {
        canvas.SetBkMode(BackgroundMode::kOpaque);
        canvas.SetBkColor(0x00FF00);
        width = canvas.TextExtent(u"AB").width;
        canvas.DrawText({0, 0, 200, 80}, u"AB\nAB", DT_LEFT);
    });
    const TextMetrics metrics = Metrics();
    // Corners of both boxes are background; right of them nothing is.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    // The last pixel of the second line's box: the boxes meet without a gap and end at exactly two
    // line heights.
    EXPECT_EQ(image.pixel(width - 1, 2 * metrics.height - 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(width + 1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 2 * metrics.height), qRgb(255, 255, 255));
}

TEST_F(QtCanvasText, TextOutPutsTheTopLeftCorner)
{
    const TextMetrics metrics = Metrics();
    const QImage image = Draw(200, 100, [](Canvas& canvas) { canvas.TextOut(30, 40, u"H\r\nH"); });
    const std::optional<Rect> ink = InkBounds(image);
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->left, 30);
    EXPECT_GE(ink->top, 40);
    // A second line would put its H below the first line's box and push the ink past this limit.
    EXPECT_LE(ink->bottom, 40 + metrics.height);  // CR and LF did not break the line
}

// Texts are shaped once per thread and drawn from the kept glyphs afterwards:
// a repaint from them is the same picture as a paint that shapes afresh.
TEST_F(QtCanvasText, RepaintFromShapedTextsIsTheSamePicture)
{
    const auto paint = [this] {
        return Draw(200, 60, [](Canvas& canvas) {
            canvas.DrawText({0, 0, 200, 60}, u"Shaped once\nDrawn twice", DT_CENTER);
            // Accented letters and right-to-left Hebrew, where the glyphs are not simply the
            // characters in order.
            canvas.TextOut(3, 40, u"\u00C5ngstr\u00F6m \u05E9\u05DC\u05D5\u05DD");
        });
    };
    // Earlier drawing on this thread may have left these texts in the cache, so it is emptied to
    // make the first paint shape them.
    ClearShapedTextCache();
    const QImage fresh = paint();
    const QImage repainted = paint();
    EXPECT_EQ(fresh, repainted);
    // Emptied again, so the last picture is shaped anew and compared with the first.
    ClearShapedTextCache();
    EXPECT_EQ(paint(), fresh);
}

TEST_F(QtCanvasText, LongAndEmptyTextsAreHandled)
{
    const std::u16string long_text(100000, u'W');
    Rect measured;
    const QImage image = Draw(100, 40, [&](Canvas& canvas) {
        // Centred, so the line runs far out on both sides of the image and its middle is what
        // should show.
        canvas.DrawText({0, 0, 100, 40}, long_text, 2085);
        canvas.DrawText({0, 0, 100, 40}, u"", 2085);
        canvas.TextOut(0, 0, u"");
        measured = canvas.CalcTextRect({0, 0, 100, 40}, long_text, DT_SINGLELINE);
    });
    // More than one pixel per letter; a width that wrapped or was cut short would fall below this.
    EXPECT_GT(measured.Width(), 100000);
    EXPECT_TRUE(InkBounds(image).has_value());
}

}  // namespace
}  // namespace ovra
