// Pictures of what the view draws besides text: the margin, compare
// backgrounds, the bookmark box, space marks, end-of-block hooks and the
// selection, for a document of blanks and tabs. Painted through a canvas
// with fixed font measures, so they are the same with any font installed.
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

// Draws on a QtCanvas with the recording canvas's measures: 8 px a
// character, 16 px a line, fixed pitch.
class FixedMetricsCanvas final : public Canvas {
public:
    explicit FixedMetricsCanvas(Canvas& target) : target_(target) {}

protected:
    void DoFillSolidRect(const Rect& rect, ColorRef color) override { target_.FillSolidRect(rect, color); }
    void DoRectangle(const Rect& rect) override
    {
        Sync();
        target_.Rectangle(rect);
    }
    void DoEllipse(const Rect& bounds) override
    {
        Sync();
        target_.Ellipse(bounds);
    }
    void DoPie(const Rect& bounds, Point start, Point end) override
    {
        Sync();
        target_.Pie(bounds, start, end);
    }
    void DoPolyline(std::span<const Point> points) override
    {
        Sync();
        target_.Polyline(points);
    }
    void DoInvertRect(const Rect& rect) override { target_.InvertRect(rect); }
    void DoStretchImage(const CanvasImage& image, const Rect& rect) override { target_.StretchImage(image, rect); }
    void DoTextRun(Point origin, std::u16string_view text, int) override
    {
        Sync();
        target_.TextOut(origin.x, origin.y, text);
    }
    int DoTextWidth(std::u16string_view text) override { return static_cast<int>(text.size()) * 8; }
    TextMetrics DoTextMetrics() override
    {
        TextMetrics metrics;
        metrics.height = 16;
        metrics.ascent = 13;
        metrics.descent = 3;
        metrics.average_char_width = 8;
        metrics.max_char_width = 8;
        metrics.fixed_pitch = true;
        return metrics;
    }

private:
    void Sync()
    {
        target_.SelectPen(state_.pen);
        target_.SelectBrush(state_.brush);
        target_.SelectFont(state_.font);
        target_.SetTextColor(state_.text_color);
        target_.SetBkColor(state_.background_color);
        target_.SetBkMode(state_.background_mode);
    }

    Canvas& target_;
};

QImage PaintView(TextEditView& view, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas target(painter);
    FixedMetricsCanvas canvas(target);
    view.OnDraw(canvas, Rect{0, 0, width, height});
    return image;
}

class TextEditViewGoldenTest : public test::UiTest {
protected:
    test::FixedSystemColors colors_;
};

TEST_F(TextEditViewGoldenTest, MarginMarksSpacesHooksAndSelection)
{
    TextEditDocument document;
    document.InsertText(u"  \t  \n\t\t \n    \n\n \t \t \n   \t\n\t\n", false);
    document.SetLineFlags(0, LineBookmark);
    document.SetLineFlags(1, LineChanged);
    document.SetLineFlags(2, LineOnlyInFirst);
    document.SetLineFlags(3, LineOnlyInSecond);
    document.SetLineFlags(6, LineBookmark);
    document.SetAnchor({4, 2});
    document.SetCaret({6, 1});

    TextEditView view(document);
    view.m_ShowSpaces = true;
    view.m_ShowEndOfBlock = true;
    // The compare symbols are text: drawn in the margin's own colour they
    // leave no mark in the picture.
    view.m_Colors.MarginText = view.m_Colors.LeftMargin;
    view.ApplySettings();
    EXPECT_TRUE(test::MatchesGolden(PaintView(view, 200, 140), test::GoldenFile("editor_view_marks.png")));

    // Scrolled to the right in a narrow window: the margin covers the text
    // that went left.
    view.m_HorzOffset = 20;
    EXPECT_TRUE(test::MatchesGolden(PaintView(view, 60, 140), test::GoldenFile("editor_view_scrolled.png")));
    EXPECT_EQ(view.HorzOffset(), 20);
}

}  // namespace
}  // namespace ovra
