/*
 * Drives child frames through their plot commands and checks the splitter column, toolbar, chart
 * and playback state that result. Except for the icon test, which builds a bare toolbar, the tests
 * open a frame on a short NC program inside the fixture's MDI area. They then send it commands or
 * window messages and read the outcome back from its splitter, toolbar and plot view. Pending
 * events are processed between a command and the checks on layout or on destroyed widgets, because
 * both may settle only in the event loop.
 */
#include "editor/frame/child_frame.h"
#include "editor/frame/plot_splitter.h"
#include "editor/frame/plot_toolbar.h"
#include "editor/plot/plot_command_ids.h"
#include "editor/plot/text_edit_plot.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/chart/path_chart.h"
#include "platform/ui/window_message.h"
#include "tests/nc/document_test_support.h"
#include "tests/support/ui/qt_application.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitterHandle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ovra {
namespace {

namespace plot_id = plot_command;

class ChildFramePlotTest : public test::UiTest {
protected:
    // The document moves into the frame and the frame becomes a sub-window of area_, so the
    // reference returned here is good until the frame is closed or the fixture ends. The frame is
    // sized, shown and activated before events are processed, so a test starts with a finished
    // layout.
    CChildFrame& OpenFrame(const char* program)
    {
        auto document = std::make_unique<TextEditDocument>();
        test::SetText(*document, program);
        auto* frame = new CChildFrame(std::move(document), {});
        area_->addSubWindow(frame);
        frame->resize(800, 500);
        frame->show();
        area_->setActiveSubWindow(frame);
        test::ProcessPendingEvents();
        return *frame;
    }

    // Starts from a fresh state on each call, so a check mark left by an earlier query cannot leak
    // in. It also expects the frame to know the command at all.
    static bool Checked(CChildFrame& frame, int command)
    {
        CommandUiState state;
        EXPECT_TRUE(frame.UpdateCommandUi(command, state));
        return state.checked;
    }

    // Index 0 is the editor and index 1 the plot column. QSplitter reports 0 for a hidden or
    // collapsed widget, so 0 stands for a closed plot.
    static int PlotWidth(CChildFrame& frame) { return frame.Splitter()->sizes().value(1); }

    // Shown before any test body runs: isVisible() on a toolbar is true only if all its parents
    // are visible too. The area is larger than the 800 by 500 frames placed in it.
    std::unique_ptr<QMdiArea> area_ = [] {
        auto area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        area->show();
        return area;
    }();
};

TEST_F(ChildFramePlotTest, NewFrameShowsTheEditorAloneAndTitlesItselfAfterTheDocument)
{
    CChildFrame& frame = OpenFrame("G0 X10\n");
    EXPECT_EQ(PlotWidth(frame), 0);
    EXPECT_FALSE(frame.PlotToolbar()->isVisible());
    EXPECT_FALSE(frame.Splitter()->PlotShown());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("OvraDNC LT"));
}

TEST_F(ChildFramePlotTest, TwoDimensionalThenThreeDimensionalRecreatesTheChartWithTheColumnOpen)
{
    CChildFrame& frame = OpenFrame("G0 X10 Y5\nT1\nG1 Z-5\nX20\n");
    ASSERT_TRUE(frame.HandleCommand(plot_id::k2DPlot));
    test::ProcessPendingEvents();
    EXPECT_TRUE(frame.Splitter()->PlotShown());
    EXPECT_TRUE(frame.PlotToolbar()->isVisible());
    EXPECT_GT(PlotWidth(frame), 0);
    // The editor keeps half of the splitter. The tolerance leaves room for the bar and for
    // rounding: a splitter 790 pixels wide accepts 387 to 403.
    EXPECT_NEAR(frame.Splitter()->sizes().value(0), frame.Splitter()->width() / 2, 8);
    EXPECT_TRUE(Checked(frame, plot_id::k2DPlot));
    EXPECT_FALSE(Checked(frame, plot_id::k3DPlot));
    // A QPointer becomes null when its widget is destroyed. The check after the switch to 3D
    // therefore proves that the 2D chart was deleted and not merely hidden.
    const QPointer<QWidget> chart2D = frame.GetPlotView()->ChartWidget();
    ASSERT_FALSE(chart2D.isNull());

    ASSERT_TRUE(frame.HandleCommand(plot_id::k3DPlot));
    test::ProcessPendingEvents();
    EXPECT_TRUE(frame.Is3D());
    EXPECT_EQ(frame.GetPlotView()->ViewState().ViewMode, 2);
    EXPECT_TRUE(chart2D.isNull());
    auto* chart = qobject_cast<platform::PathChart*>(frame.GetPlotView()->ChartWidget());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Model().Mode(), platform::PathChartMode::k3D);
    EXPECT_GT(PlotWidth(frame), 0);
    EXPECT_TRUE(Checked(frame, plot_id::k3DPlot));
    EXPECT_FALSE(Checked(frame, plot_id::k2DPlot));
    // The toolbar's buttons follow the plot's rules.
    EXPECT_FALSE(frame.PlotToolbar()->ButtonAction(plot_id::kPlaneXY)->isEnabled());
    EXPECT_TRUE(frame.PlotToolbar()->ButtonAction(plot_id::k3DOption)->isEnabled());
}

TEST_F(ChildFramePlotTest, TheSameKindTwiceClosesThePlot)
{
    CChildFrame& frame = OpenFrame("G0 X10\n");
    // The first command opens the plot and the second, equal one closes it, with no events
    // processed in between, so closing has to work before the new layout has settled. The 3D pass
    // starts from the closed state that the 2D pass leaves.
    for (const int command : {plot_id::k2DPlot, plot_id::k3DPlot}) {
        ASSERT_TRUE(frame.HandleCommand(command));
        ASSERT_TRUE(frame.HandleCommand(command));
        test::ProcessPendingEvents();
        EXPECT_FALSE(frame.Splitter()->PlotShown()) << command;
        EXPECT_EQ(PlotWidth(frame), 0) << command;
        EXPECT_FALSE(frame.PlotToolbar()->isVisible()) << command;
        EXPECT_FALSE(frame.GetPlotView()->ShowsChart()) << command;
        EXPECT_FALSE(Checked(frame, command)) << command;
    }
}

TEST_F(ChildFramePlotTest, DraggingTheBarWithoutAPlotSnapsBack)
{
    CChildFrame& frame = OpenFrame("G0 X10\n");
    // Drags the splitter's bar `dx` pixels sideways.
    const auto drag = [&](int dx) {
        // Handle 1 is the bar between the two widgets; Qt keeps handle 0 hidden at the edge.
        QSplitterHandle* handle = frame.Splitter()->handle(1);
        // ASSERT_NE returns from the lambda only, not from the test, and compiles here because the
        // lambda returns void.
        ASSERT_NE(handle, nullptr);
        const QPoint start(handle->width() / 2, handle->height() / 2);
        const QPoint end = start + QPoint(dx, 0);
        // Qt's convention for a drag: press and release name the button that changed, while the
        // move names none and lists the left button as held. Global positions are filled in as
        // well, because the handle itself moves inside the splitter and its local coordinates
        // shift with it.
        QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &press);
        QCoreApplication::sendEvent(handle, &move);
        QCoreApplication::sendEvent(handle, &release);
        test::ProcessPendingEvents();
    };
    // The plot column is on the right, so dragging left is the direction that would widen it.
    // Without a plot the width must still be 0; with one, the same direction must make it larger.
    drag(-300);
    EXPECT_EQ(PlotWidth(frame), 0);

    // With a plot open the bar moves.
    ASSERT_TRUE(frame.HandleCommand(plot_id::k2DPlot));
    test::ProcessPendingEvents();
    const int before = PlotWidth(frame);
    drag(-100);
    EXPECT_GT(PlotWidth(frame), before);
}

TEST_F(ChildFramePlotTest, SpeedListSendsItsValueAndChangesTheStepWhilePlaying)
{
    CChildFrame& frame = OpenFrame("G0 X0\nT1\nG1 X1\nX2\nX3\n");
    CToolBarHighColorPlot& toolbar = *frame.PlotToolbar();
    QComboBox& combo = *toolbar.SpeedCombo();
    ASSERT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.currentText(), QStringLiteral("1"));
    // The two values start apart: the list shows 1 while the plot's speed is 10.
    EXPECT_EQ(frame.GetPlotView()->Animation().Speed, 10);

    ASSERT_TRUE(frame.HandleCommand(plot_id::k2DPlot));
    ASSERT_TRUE(frame.HandleCommand(plot_id::kPlay));
    std::vector<int> sent;
    // Connected after playing has started, so only the selections made below are recorded.
    QObject::connect(&toolbar, &CToolBarHighColorPlot::speedSelected, &toolbar, [&](int speed) { sent.push_back(speed); });
    toolbar.OnSpeedSelected(combo.itemText(combo.findText(QStringLiteral("500"))));
    // Text that is not a number sends nothing and changes nothing: the signal list holds just the
    // 500, and the speed and the list stay there.
    toolbar.OnSpeedSelected(QStringLiteral("abc"));
    EXPECT_EQ(sent, std::vector<int>{500});
    EXPECT_EQ(frame.GetPlotView()->Animation().Speed, 500);
    // The step follows the speed at once because playback is running.
    EXPECT_EQ(frame.GetPlotView()->Animation().Step, 500);
    EXPECT_EQ(combo.currentText(), QStringLiteral("500"));
    // Values above the range are clamped, here from 99999 to 1000.
    toolbar.OnSpeedSelected(QStringLiteral("99999"));
    EXPECT_EQ(frame.GetPlotView()->Animation().Speed, 1000);

    // Message 34026 reaches the plot as well.
    WindowMessage message(plot_id::kMsgSpeedChanged, 30, 0);
    QCoreApplication::sendEvent(&frame, &message);
    EXPECT_EQ(frame.GetPlotView()->Animation().Step, 30);
}

TEST_F(ChildFramePlotTest, SmallButtonsPutTheNarrowListAtTheTopOfTheRow)
{
    CChildFrame& frame = OpenFrame("G0 X10\n");
    // The toolbar is visible only with a plot open, and the last check in the loop expects a size
    // change to leave it so.
    ASSERT_TRUE(frame.HandleCommand(plot_id::k2DPlot));
    struct Case {
        bool small;
        int width;
        int top;
        QSize button;
    };
    // Small comes first and large second, so the second pass also shows that the change can be
    // undone: the list goes from 64 pixels wide at y 0 to 128 pixels wide at y 4.
    for (const Case c : {Case{true, 64, 0, CToolBarHighColorPlot::kSmallButton},
                         Case{false, 128, 4, CToolBarHighColorPlot::kLargeButton}}) {
        WindowMessage message(kMsgChildToolbarButtonSize, c.small ? 1 : 0, 0);
        QCoreApplication::sendEvent(&frame, &message);
        test::ProcessPendingEvents();
        const QComboBox& combo = *frame.PlotToolbar()->SpeedCombo();
        EXPECT_EQ(combo.width(), c.width) << c.small;
        EXPECT_EQ(combo.y(), c.top) << c.small;
        EXPECT_EQ(frame.PlotToolbar()->widgetForAction(frame.PlotToolbar()->ButtonAction(plot_id::kPlay))->size(), c.button);
        EXPECT_TRUE(frame.PlotToolbar()->isVisible());
    }
}

TEST_F(ChildFramePlotTest, EveryToolbarButtonHasItsOwnPictureAtBothSizesAndBothScales)
{
    CToolBarHighColorPlot toolbar;
    std::vector<QImage> seen;
    const std::vector<int>& layout = CToolBarHighColorPlot::ButtonLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const int command = layout[i];
        // Entries of 0 name no command, and the combo box's slot holds a list instead of a
        // picture.
        if (command == 0 || static_cast<int>(i) == CToolBarHighColorPlot::kComboButtonIndex)
            continue;
        const QIcon icon = toolbar.ButtonAction(command)->icon();
        ASSERT_FALSE(icon.isNull()) << command;
        // Drawn for each size and scale, not scaled from another.
        for (const QSize size : {CToolBarHighColorPlot::kLargeImage, CToolBarHighColorPlot::kLargeImage * 2,
                                 CToolBarHighColorPlot::kSmallImage, CToolBarHighColorPlot::kSmallImage * 2}) {
            // QIcon::pixmap() can fall back on a scaled picture, which would hide a missing size.
            // Asking for the available sizes does not; the doubled ones serve the second scale.
            EXPECT_TRUE(icon.availableSizes().contains(size)) << command << " " << size.width();
            EXPECT_TRUE(icon.availableSizes(QIcon::Disabled).contains(size)) << command << " " << size.width();
        }
        const QImage picture = icon.pixmap(CToolBarHighColorPlot::kLargeImage).toImage();
        // Counts pixels that are more than half opaque; each true comparison adds 1.
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += qAlpha(picture.pixel(x, y)) > 128;
        EXPECT_GT(inked, 40) << command << ": a picture, not a blank";
        // Each picture is compared pixel by pixel with those before it and only then stored, so
        // every pair is compared once.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), picture), seen.end()) << command << ": its own picture";
        seen.push_back(picture);
    }
}

TEST_F(ChildFramePlotTest, PlotCommandsReachThePlotWhileTheEditorHasTheFocus)
{
    CChildFrame& frame = OpenFrame("G0 X0\nT1\nG1 X1\nX2\n");
    ASSERT_TRUE(frame.HandleCommand(plot_id::k2DPlot));
    // With the focus in the editor, the frame has to choose the target by command and not by
    // focus.
    frame.GetEditView()->setFocus();
    ASSERT_TRUE(frame.HandleCommand(plot_id::kPlaneXZ));
    EXPECT_EQ(frame.GetPlotView()->ViewState().PlaneView, 3);
    CommandUiState state;
    ASSERT_TRUE(frame.UpdateCommandUi(plot_id::kPlaneXZ, state));
    EXPECT_TRUE(state.checked);
    // Other commands go to the editor view.
    frame.GetDocument().MoveTo({0, 0, -1});
    ASSERT_TRUE(frame.UpdateCommandUi(57642, state));   // Select All
    ASSERT_TRUE(frame.HandleCommand(57642));
    EXPECT_TRUE(frame.GetDocument().HasSelection());
}

TEST_F(ChildFramePlotTest, ClosingWhilePlayingStopsTheTimersFirst)
{
    // Eight blocks at speed 1 keep playback going past its first tick. A larger step could reach
    // the end before the Playing check, and the frame would then close with nothing left to stop.
    CChildFrame& frame = OpenFrame("G0 X0\nT1\nG1 X1\nX2\nX3\nX4\nX5\nX6\n");
    ASSERT_TRUE(frame.HandleCommand(plot_id::k2DPlot));
    frame.GetPlotView()->OnSpeedChanged(1);
    ASSERT_TRUE(frame.HandleCommand(plot_id::kPlay));
    // The real timers tick at least once.
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return frame.GetPlotView()->Animation().DrawnCount != 0; }))
        << "the play timer never drew";
    EXPECT_TRUE(frame.GetPlotView()->Animation().Playing);
    // Saves a picture of the pane only when the variable is set; the result of saving does not
    // affect the test.
    if (const char* folder = std::getenv("OVRA_SAVE_GRABS")) {
        frame.GetPlotView()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/backplot_pane.png"));
    }

    // From close() on, the frame reference may dangle, so only this pointer is used to ask whether
    // the frame still exists.
    const QPointer<CChildFrame> alive(&frame);
    ASSERT_TRUE(frame.close());
    test::ProcessPendingEvents();
    EXPECT_TRUE(alive.isNull());
    // Timers that were due do not reach the gone pane (a check that a slow
    // machine makes weaker, never wrong: there is no event to wait for).
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop for at least 120 ms, at most 20 ms per call. There is nothing to assert:
    // a timer that still touched the destroyed pane would have to show itself by a crash here.
    while (waited.elapsed() < 120)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace
}  // namespace ovra
