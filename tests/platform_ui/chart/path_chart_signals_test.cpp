/*
 * Sends mouse and tooltip events to a PathChart and checks what follows from them. A press and
 * release at one place must give a point or background click, a drag in 2D a zoomed signal, and a
 * drag in 3D a turned view without a signal. The fixture's spies collect over the whole test, so
 * the expected counts are running totals. Pixels to aim at come from the chart's current
 * projection and have to be worked out again once the view has turned.
 */
#include "platform/ui/chart/path_chart.h"

#include "tests/platform_ui/chart/vector_path_source.h"
#include "tests/support/ui/qt_application.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::platform {
namespace {

using test::VectorPathSource;

PathSeriesView View(const VectorPathSource& source)
{
    PathSeriesView view;
    view.color = 0x0000FF;
    view.source = &source;
    view.count = source.PointCount();
    return view;
}

// Mouse events as the window system sends them: the buttons held travel
// with every move.
void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// On release the held buttons no longer include the one let go, as Qt reports it; on the press
// they do.
void Click(QWidget& widget, QPoint at)
{
    Send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A move has no button of its own, so only the held buttons tell the widget that a drag is going
// on. The stop halfway makes the pointer travel instead of jump, and the release comes where the
// last move ended.
void Drag(QWidget& widget, QPoint from, QPoint to)
{
    Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

class PathChartSignals : public test::UiTest {
protected:
    PathChartSignals()
    {
        chart_.resize(400, 300);
        chart_.SetRanges2D({0, 100}, {0, 60});
        chart_.SetSeries({View(first_), View(second_)});
    }

    QPoint Pixel(float x, float y, float z = 0)
    {
        const ScreenPoint p = chart_.Model().Projection().Project(x, y, z);
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }

    // The order of these members matters: the spies take the chart's address and come after it,
    // and the chart is given the sources' addresses and comes after them. They are destroyed in
    // reverse, so neither is left with something that is gone.
    const VectorPathSource first_ = VectorPathSource::Plane({{10, 10}, {20, 10}, {30, 10}});
    const VectorPathSource second_ = VectorPathSource::Plane({{10, 40}, {20, 40}, {30, 40}, {40, 40}, {50, 40}});
    PathChart chart_;
    QSignalSpy points_{&chart_, &PathChart::pointClicked};
    QSignalSpy backgrounds_{&chart_, &PathChart::backgroundClicked};
    QSignalSpy zooms_{&chart_, &PathChart::zoomed};
};

TEST_F(PathChartSignals, AClickOnAPointNamesItsSeriesAndIndex)
{
    // Aims a little over two pixels beside the last point of the second series, so the click must
    // accept a near miss. Series and index both count from zero: series 1, point 4.
    Click(chart_, Pixel(50, 40) + QPoint(2, -1));
    ASSERT_EQ(points_.size(), 1);
    EXPECT_EQ(points_[0][0].toInt(), 1);
    EXPECT_EQ(points_[0][1].toULongLong(), 4U);
    EXPECT_EQ(backgrounds_.size(), 0);

    Click(chart_, Pixel(80, 50));
    EXPECT_EQ(backgrounds_.size(), 1);
    EXPECT_EQ(points_.size(), 1);
    EXPECT_EQ(zooms_.size(), 0);
}

TEST_F(PathChartSignals, AClickBeforeAnyDataIsABackgroundClick)
{
    // This chart never gets series or ranges. It is clicked once before it is given a size and
    // once after.
    PathChart empty;
    QSignalSpy backgrounds(&empty, &PathChart::backgroundClicked);
    Click(empty, {5, 5});
    empty.resize(200, 100);
    Click(empty, {100, 50});
    EXPECT_EQ(backgrounds.size(), 2);
}

TEST_F(PathChartSignals, ADragReportsTheExtentsUnderItAndKeepsTheRanges)
{
    // The drag goes right and down, from y = 50 to y = 30, but the signal must give each pair with
    // the smaller value first: 20, 60, 30, 50.
    const QPoint from = Pixel(20, 50);
    const QPoint to = Pixel(60, 30);
    Drag(chart_, from, to);
    ASSERT_EQ(zooms_.size(), 1);
    // The corners were rounded to whole pixels, so the reported values can be off by part of a
    // pixel. One pixel is 1 / unit in model units.
    const double unit = chart_.Model().Unit();
    EXPECT_NEAR(zooms_[0][0].toDouble(), 20, 1 / unit);
    EXPECT_NEAR(zooms_[0][1].toDouble(), 60, 1 / unit);
    EXPECT_NEAR(zooms_[0][2].toDouble(), 30, 1 / unit);
    EXPECT_NEAR(zooms_[0][3].toDouble(), 50, 1 / unit);
    EXPECT_EQ(points_.size() + backgrounds_.size(), 0);
    // The plot decides: until it sets new ranges the chart shows the old.
    EXPECT_EQ(chart_.Model().HorizontalRange(), (AxisRange{0, 100}));
    EXPECT_FALSE(chart_.Model().RubberBand());

    // A band of no width zooms nothing; another button drops the band.
    Drag(chart_, Pixel(40, 50), Pixel(40, 10));
    Send(chart_, QEvent::MouseButtonPress, Pixel(20, 50), Qt::LeftButton, Qt::LeftButton);
    Send(chart_, QEvent::MouseMove, Pixel(60, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(chart_.Model().RubberBand());
    // The right button goes down while the left is still held, so both are in the held set.
    Send(chart_, QEvent::MouseButtonPress, Pixel(60, 10), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    // With the band dropped, letting go of the left button must end neither a drag nor a click, so
    // the counts below stay as they were after the first drag.
    Send(chart_, QEvent::MouseButtonRelease, Pixel(60, 10), Qt::LeftButton, Qt::RightButton);
    EXPECT_EQ(zooms_.size(), 1);
    EXPECT_EQ(points_.size() + backgrounds_.size(), 0);
}

TEST_F(PathChartSignals, In3DADragTurnsTheViewAndAClickStillPicksThePoint)
{
    const VectorPathSource spatial = VectorPathSource().Add(0, 0, 0).Add(50, 0, 0).Add(50, 50, 0).Add(50, 50, 50);
    chart_.SetMode(PathChartMode::k3D);
    chart_.SetRanges3D({0, 50}, {0, 50}, {0, 50});
    chart_.SetSeries({View(first_), View(spatial)});
    // The point is a corner of the range box, where a turn of the view moves it visibly. The old
    // pixel is kept to show later that picking follows the new view.
    const QPoint before = Pixel(50, 50, 50);

    Drag(chart_, {150, 150}, {210, 130});
    EXPECT_EQ(zooms_.size() + points_.size() + backgrounds_.size(), 0);
    EXPECT_NE(chart_.Model().View3D(), kStartingView3D);
    const QPoint after = Pixel(50, 50, 50);
    // Makes sure the point has moved clear of its old pixel, on which the last click of this test
    // depends.
    EXPECT_GT((after - before).manhattanLength(), 5);

    Click(chart_, after);
    ASSERT_EQ(points_.size(), 1);
    EXPECT_EQ(points_[0][0].toInt(), 1);
    EXPECT_EQ(points_[0][1].toULongLong(), 3U);
    // Where the point was before the turn is background now.
    Click(chart_, before);
    EXPECT_EQ(backgrounds_.size(), 1);
}

TEST_F(PathChartSignals, RestingOnAPointShowsItsSeriesAndLine)
{
    const VectorPathSource labelled = VectorPathSource::Plane({{70, 20}, {80, 20}}, 41);
    PathSeriesView view = View(labelled);
    view.label = u"T12\t";
    chart_.SetSeries({View(first_), view});
    // Sending the help event directly spares the test the wait until Qt takes the pointer to be at
    // rest.
    QHelpEvent over(QEvent::ToolTip, Pixel(80, 20), chart_.mapToGlobal(Pixel(80, 20)));
    QApplication::sendEvent(&chart_, &over);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("T12\nX 80.000  Y 20.000  Z 0.000\nLine 43"));
    // The tooltip belongs to the whole application, so it is hidden before another test runs.
    QToolTip::hideText();
}

}  // namespace
}  // namespace ovra::platform
