#include "serial/dialogs/progress_bar.h"

#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ovra {
namespace {

class ProgressBar : public test::UiTest {};

// How much of the strip's middle row is inverted: the columns whose colour is
// the face colour's inverse (text pixels aside, the strip is face coloured).
int InvertedColumns(const QImage& image, QColor face)
{
    const QColor inverse(255 - face.red(), 255 - face.green(), 255 - face.blue());
    int count = 0;
    const int y = 4;  // above the text, which sits at the bottom
    for (int x = 0; x < image.width(); ++x)
        count += image.pixelColor(x, y) == inverse;
    return count;
}

TEST_F(ProgressBar, InvertsTheDonePartUpTo100AndAlwaysShowsTheNumber)
{
    struct Case {
        int percent;
        int inverted;  // of the 198 inner columns
    };
    const Case cases[] = {{0, 0}, {50, 99}, {100, 198}, {150, 198}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        CStatus bar;
        bar.resize(200, 24);
        bar.SetPercent(c.percent);
        const QImage image = test::GrabWidgetImage(bar).convertToFormat(QImage::Format_RGB32);
        const ProgressBarStyle style = ProgressBarStyle::FromSystem();
        // The inner strip starts 1 pixel in; its left edge is the shadow line.
        EXPECT_NEAR(InvertedColumns(image, style.face), c.inverted, 2);
        EXPECT_EQ(bar.Percent(), c.percent);
    }
}

TEST_F(ProgressBar, ZeroAfterZeroDoesNotRepaint)
{
    CStatus bar;
    bar.resize(120, 20);
    bar.show();
    test::ProcessPendingEvents();
    const int painted = bar.PaintCount();
    bar.SetPercent(0);
    EXPECT_EQ(bar.PaintCount(), painted);
    bar.SetPercent(7);
    EXPECT_EQ(bar.PaintCount(), painted + 1);  // at once, not at the next event pass
    bar.SetPercent(0);
    EXPECT_EQ(bar.PaintCount(), painted + 2);
}

}  // namespace
}  // namespace ovra
