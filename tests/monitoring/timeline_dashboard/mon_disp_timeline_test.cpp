/*
 * Drives the real dashboard window with mouse, menu, scroll bar and timer input and checks its
 * model, its painted image and the position file it saves. The fixture supplies a settable clock
 * at 14:00, machines with known histories and a temporary folder. A test writes the list before
 * opening the window, since opening reads it, and takes mouse points only after a paint, since
 * they come from the plot rectangle which that paint stores. Zooming and filtering work only while
 * refreshing is frozen, so those tests trigger the refresh action before the clicks that count.
 */
#include "monitoring/timeline_dashboard/mon_disp_timeline.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "platform/ui/dialog_controls.h"
#include "tests/monitoring/timeline_dashboard/timeline_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ovra {
namespace {

using test::AtClock;

class MonDispTimelineTest : public test::UiTest {
protected:
    // The earliest record is at 06:00 and the clock stands at 14:00, so the plot spans eight hours
    // and a quarter of it is two hours. The third machine gets no history; it serves as a source
    // of events that is not on the list.
    void SetUp() override
    {
        test::AddMachine(registry_, {0, 1, 0}, "MILL 10");
        test::AddMachine(registry_, {0, 1, 1}, "LATHE 11");
        test::AddMachine(registry_, {1, 3, 3}, "OTHER SERVER");
        test::SetHistory(registry_, {0, 1, 0}, {{AtClock(6), test::MakeStatus(kSetupState)},
                                                {AtClock(9), test::CycleOnStatus()}});
        test::SetHistory(registry_, {0, 1, 1}, {{AtClock(7), test::CycleOffStatus()}});
    }

    void WriteList(std::string_view text) { dir_.WriteFile("_SETUP/MonList.sys", text); }
    void WritePosition(std::string_view text) { dir_.WriteFile("_TMP/mtpos.SYS", text); }
    std::string PositionText() const { return test::TempDir::ReadFile(dir_.Path() / "_TMP" / "mtpos.SYS"); }

    // A window as the frame makes one: placed, shown, initialised.
    std::unique_ptr<CMonDispTimeLine> Open(QSize size = {800, 500})
    {
        auto window = std::make_unique<CMonDispTimeLine>(TimelineDashboardServices{&folders_, &registry_, nullptr});
        window->move(0, 0);
        window->resize(size);
        window->show();
        window->Initialize();
        test::ProcessPendingEvents();
        window->RenderImage();  // the plot rectangle of a paint
        return window;
    }

    // A point at a share of the plot's width on a machine's timeline.
    static QPoint OnPlot(const CMonDispTimeLine& window, double share, MachineSpecifier machine = {1, 0})
    {
        const Rect plot = window.Model().PlotRect();
        // The slot is dereferenced unchecked, so the machine has to be on the test's list.
        const TimelineRow& row = *window.Model().RowSlots()[SlotIndexOf(machine)];
        const Rect band = window.Model().TimelineBand(row, window.ClientRect());
        return {plot.left + static_cast<int>(share * plot.Width()), (band.top + band.bottom) / 2};
    }

    // Declaration order matters here: the override refers to the clock and the folders are built
    // from the temporary directory's path. Members are built from top to bottom and destroyed in
    // reverse.
    ManualClock clock_{AtClock(14)};
    ScopedClockOverride clock_override_{clock_};
    test::FixedSystemColors colors_;
    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry registry_;
};

// A list line picks a machine by its name or by group and channel, as "MILL 10" and "x,1,1" do.
// The line for 4,4 finds nothing in the registry and is dropped, which leaves two.
TEST_F(MonDispTimelineTest, TitlesAndMachinesFillTheWindowInListOrder)
{
    WriteList("_MT_Hall 1\nMILL 10\nx,1,1\n_ST_Lathes\nx,4,4\n");  // 4,4 is not monitored
    auto window = Open();
    const TimelineDashboardModel& model = window->Model();
    EXPECT_EQ(model.MachineCount(), 2);
    const int title = model.MainTitles()[0].top;
    const int first = model.RowSlots()[SlotIndexOf({1, 0})]->top;
    const int second = model.RowSlots()[SlotIndexOf({1, 1})]->top;
    const int subtitle = model.Subtitles()[0].top;
    EXPECT_LT(title, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, subtitle);
    // Without "mtpos.SYS" the rows, the titles and the axis fill the client.
    const int bottom = model.Subtitles()[0].top + model.Subtitles()[0].height + model.AxisBandHeight();
    // Scaled heights are cut to whole pixels, so their sum can miss the client's height by a few.
    EXPECT_NEAR(bottom, window->ClientRect().Height(), 3);
    EXPECT_FALSE(window->VerticalScrollBar().isVisible());
    // A newly opened window is refreshing, so the states run on to the clock's 14:00 instead of
    // stopping at the last record, 09:00.
    EXPECT_EQ(model.Window(), (TimeWindow{AtClock(6), AtClock(14)}));
    EXPECT_EQ(window->RefreshAction().text(), QStringLiteral("Stop &Refresh"));
    EXPECT_EQ(window->UndoZoomAction(), nullptr);
}

// Ten machines are listed and four are to be in view, so a block takes a quarter of the client's
// height and the rows need about two and a half times the room there is.
TEST_F(MonDispTimelineTest, AnItemCountOfFourOverTenMachinesShowsTheScrollBar)
{
    std::string list;
    for (unsigned channel = 0; channel < 5; ++channel) {
        for (unsigned group : {2u, 3u}) {
            test::AddMachine(registry_, {0, group, channel}, "M");
            list += "x," + std::to_string(group) + "," + std::to_string(channel) + "\n";
        }
    }
    WriteList(list);
    WritePosition("a\n");  // garbled: the creator's place, multiplier 100
    auto window = Open();
    window->Model().SetItemCount(4);
    window->Layout();
    EXPECT_EQ(window->Model().RowSlots()[SlotIndexOf({2, 0})]->block_height, window->ClientRect().Height() / 4);
    EXPECT_TRUE(window->VerticalScrollBar().isVisible());
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(window->Model().FontMultiplier(), 100);

    window->VerticalScrollBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->Model().ScrollPosition(), 30);
    window->VerticalScrollBar().triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(window->Model().ScrollPosition(), window->Model().ScrollBar().Maximum());
    window->RenderImage();  // the rows scrolled under the legend band
}

// With 06:00 to 14:00 on the plot, the shares 0.25 and 0.5 are two and four hours in, so the first
// drag gives 08:00 to 10:00. The second drag takes the first half of that, 08:00 to 09:00. One
// undo then returns to the whole eight hours, not to the zoom before.
TEST_F(MonDispTimelineTest, DragsZoomWhileFrozenAndUndoZoomRestores)
{
    WriteList("MILL 10\nLATHE 11\n");
    auto window = Open();
    QWidget& canvas = window->CanvasArea();

    // While refreshing a drag does nothing.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, OnPlot(*window, 0.25));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, OnPlot(*window, 0.5));
    EXPECT_FALSE(window->Model().Zoomed());

    window->RefreshAction().trigger();
    EXPECT_EQ(window->RefreshAction().text(), QStringLiteral("Start &Refresh"));
    QTest::mousePress(&canvas, Qt::LeftButton, {}, OnPlot(*window, 0.25));
    // The pointer passes over the second machine's row, which a drag may do. The x of the press
    // and of the release set the span, so the 0.4 leaves no trace in the result.
    QTest::mouseMove(&canvas, OnPlot(*window, 0.4, {1, 1}));
    EXPECT_TRUE(window->Model().Selecting());
    const QImage selecting = window->RenderImage();  // the white outline over the rows
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, OnPlot(*window, 0.5));
    EXPECT_EQ(window->Model().Window(), (TimeWindow{AtClock(8), AtClock(10)}));
    ASSERT_NE(window->UndoZoomAction(), nullptr);
    EXPECT_EQ(window->UndoZoomAction()->text(), QStringLiteral("&Undo zoom"));

    window->RenderImage();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, OnPlot(*window, 0.0));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, OnPlot(*window, 0.5));
    EXPECT_EQ(window->Model().Window(), (TimeWindow{AtClock(8), AtClock(9)}));

    clock_.Set(AtClock(15));  // frozen: the timer collects nothing
    window->OnTimer();
    window->UndoZoomAction()->trigger();
    // A collection at 15:00 would have moved the end of the restored window; 14:00 shows that the
    // frozen copies are still in use.
    EXPECT_EQ(window->Model().Window(), (TimeWindow{AtClock(6), AtClock(14)}));
    EXPECT_EQ(window->UndoZoomAction(), nullptr);
    EXPECT_EQ(window->MenuBar().actions().size(), 1);
}

// Clicks the legend's second entry three times: while refreshing nothing happens, once frozen the
// filter takes that entry's state, and the next click removes the filter again.
TEST_F(MonDispTimelineTest, ALegendClickWhileFrozenShowsThatStateAlone)
{
    WriteList("MILL 10\nLATHE 11\n");
    auto window = Open();
    const StateLegend legend = window->CollectLegend();
    ASSERT_GE(legend.size(), 2u);
    const Rect band{0, 0, window->ClientRect().right, window->Model().LegendBandHeight()};
    const Rect cell = LegendCell(band, legend.size(), 1);
    const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);

    QTest::mouseMove(&window->CanvasArea(), centre);
    EXPECT_TRUE(window->OverLegend());
    QTest::mouseClick(&window->CanvasArea(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(window->Model().StateFilter()) << "refreshing";

    window->RefreshAction().trigger();
    QTest::mouseClick(&window->CanvasArea(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window->Model().StateFilter(), legend[1].name);
    window->RenderImage();
    QTest::mouseClick(&window->CanvasArea(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(window->Model().StateFilter());
}

// The legend and the text lines are worked out when the copies are taken,
// not at each paint: a later paint adds no state for the time since the
// copies' closing mark, and a frozen window's text lines follow the machines
// a second at a time.
TEST_F(MonDispTimelineTest, TheLegendAndTheTextsAreReadWithTheCopies)
{
    WriteList("MILL 10\nLATHE 11\n");
    auto window = Open();
    const StateLegend legend = window->CollectLegend();
    EXPECT_EQ(legend.size(), 3u);  // setup, cycle on, cycle off
    clock_.Set(AtClock(14, 1));
    window->RenderImage();
    EXPECT_EQ(window->CollectLegend(), legend);

    window->RefreshAction().trigger();
    const TimelineRowFigures& mill = window->Model().FiguresOf(SlotIndexOf({1, 0}));
    {
        // The inner block releases the machine before the next paint has to read it.
        LockedMachine locked(registry_.GetMachine({0, 1, 0}));
        locked.History().AddOperator("ANN", AtClock(14, 1));
    }
    window->RenderImage();
    // The texts were already read at 14:01 and are read again only after the clock has moved on by
    // a second, so the new operator does not show yet.
    EXPECT_EQ(mill.text.operator_text, "") << "read at this very time";
    clock_.Set(AtClock(14, 1) + kTicksPerSecond);
    window->RenderImage();
    EXPECT_EQ(mill.text.operator_text, "ANN");
    EXPECT_EQ(window->CollectLegend(), legend) << "the frozen copies stay";
}

// The event comes from a machine that is not on the list, and a refreshing window still collects
// its own machines again. The record at 05:00 and the clock at 14:02 are set first, so that a
// collection would show at both ends of the window.
TEST_F(MonDispTimelineTest, EventsOfAnyServerRecollectWhileRefreshingOnly)
{
    WriteList("MILL 10\n");
    auto window = Open();
    const DashboardEvent event{MachineSpecifier(1, 3, 3).Packed(), DashboardEvent::kMachineChanged};
    test::SetHistory(registry_, {0, 1, 0}, {{AtClock(5), test::MakeStatus(kSetupState)}});
    clock_.Set(AtClock(14, 2));

    window->RefreshAction().trigger();  // frozen
    window->m_dashboard->Append({&event, 1});
    window->ProcessEvents();
    EXPECT_EQ(window->Model().Window(), (TimeWindow{AtClock(6), AtClock(14)}));

    window->RefreshAction().trigger();  // refreshing again
    window->m_dashboard->Append({&event, 1});
    window->ProcessEvents();
    // The start is the first record's exact time, while the end goes up to the next five minutes,
    // from 14:02 to 14:05.
    EXPECT_EQ(window->Model().Window(), (TimeWindow{AtClock(5), AtClock(14, 5)}));
}

TEST_F(MonDispTimelineTest, WithoutAListOnlyTheEmptyBandsArePainted)
{
    auto window = Open({300, 200});
    EXPECT_FALSE(window->Model().ShowsTimelines());
    const QImage image = window->RenderImage();
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            // The assertion ends the test at the first differing pixel instead of reporting
            // thousands.
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
        }
    }
}

TEST_F(MonDispTimelineTest, TinyWindowsPaintWithoutHarm)
{
    WriteList("_MT_Hall 1\nMILL 10\nLATHE 11\n");
    for (const QSize size : {QSize(4, 300), QSize(300, 4), QSize(1, 1)}) {
        auto window = Open(size);
        window->RenderImage();
        QTest::mouseMove(&window->CanvasArea(), QPoint(1, 1));
        QTest::mouseClick(&window->CanvasArea(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_FALSE(window->OverLegend());
    }
}

// The first window closes minimised and must leave even an unreadable position file untouched. The
// second closes maximised and writes its state, and the third must come up from that file with the
// same flag, multiplier and item count.
TEST_F(MonDispTimelineTest, CloseKeepsThePositionFileWhenMinimisedAndReopensMaximised)
{
    WriteList("MILL 10\nLATHE 11\n");
    WritePosition("keep me");
    {
        auto window = Open();
        window->showMinimized();
        window->close();
    }
    EXPECT_EQ(PositionText(), "keep me");

    {
        auto window = Open();
        window->Model().SetFontMultiplier(150);
        window->Model().SetItemCount(1);
        window->showMaximized();
        test::ProcessPendingEvents();
        window->close();
    }
    const std::string saved = PositionText();
    // The four window edges come first and vary with the screen, so only lines five to seven are
    // compared: maximised flag, multiplier and item count.
    EXPECT_NE(saved.find("\n1\n150\n1\n"), std::string::npos) << saved;

    auto window = Open();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->Model().FontMultiplier(), 150);
    EXPECT_EQ(window->Model().ItemCount(), 1);
}

TEST_F(MonDispTimelineTest, TheFontSizeDialogsOkWritesThePositionFileAtOnce)
{
    WriteList("MILL 10\nLATHE 11\n");
    auto window = Open({600, 400});
    // The script has to be in place before the right click, because the modal dialog holds up the
    // test until something answers it.
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, CMonDispFontSize::kFontMultiplier, QStringLiteral("200"));
        test::PressOk(d);
    }});
    QTest::mouseClick(&window->CanvasArea(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->Model().FontMultiplier(), 200);
    EXPECT_EQ(window->width(), 599);
    const std::string saved = PositionText();
    // The window is still open, so this text was written by the OK and not by closing.
    EXPECT_NE(saved.find("\n0\n200\n0\n"), std::string::npos) << saved;
}

// The grab paints the window together with its child widgets. The picture is saved only when the
// environment variable names a file; otherwise the test just checks that there is an image.
TEST_F(MonDispTimelineTest, TheWindowAsAUserSeesIt)
{
    WriteList("_MT_Hall 1\nMILL 10\nLATHE 11\n");
    auto window = Open({900, 420});
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (const char* out = std::getenv("OVRA_TIMELINE_GRAB")) {
        image.save(QString::fromUtf8(out));
    }
}

}  // namespace
}  // namespace ovra
