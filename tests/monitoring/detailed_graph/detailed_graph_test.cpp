/*
 * Drives a CDetailedGraph window through its menu, mouse, timer and event queue, and checks its
 * view, records, menu texts and pixels. The fixture writes shift files into a temporary folder and
 * registers one machine with the state colours, and MakeGraph takes a window as far as its first
 * paint. A file graph then shows a fixed shift, while a live graph reads its file again as long as
 * it refreshes. Message boxes, printers and modal dialogs are replaced by scripted ones, which
 * have to be in place before the action that asks for them. The live tests also replace the clock.
 */
#include "monitoring/detailed_graph/detailed_graph.h"

#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "machines/config/machine_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/detailed_graph/detailed_cycle_time.h"
#include "monitoring/detailed_graph/view_detail_file.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_print_service.h"
#include "tests/support/ui/scripted_services.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPdfWriter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace ovra {
namespace {

// A ColorRef keeps red in its lowest byte, so 0x0000FF is red and 0x00FFFF yellow. The pixel
// checks use qRgb, which takes red first.
constexpr ColorRef kAlarmColor = 0x0000FF;
constexpr ColorRef kCycleOffColor = 0x00FFFF;
const MachineSpecifier kLathe(0, 2, 3);

// 5 January 2024 in UTC, the zone of these tests.
const Ticks kJan5 = DaysFromCivil(2024, 1, 5) * kTicksPerDay;

Ticks At(int hours, int minutes, int seconds = 0)
{
    return kJan5 + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond;
}

// 20 minutes of alarm, 10 with the cycle off, then alarm again from 06:30.
constexpr const char* kShift =
    "01/05/24,06:00:00,ALARM\n"
    "01/05/24,06:20:00,_COFF\n"
    "01/05/24,06:30:00,ALARM\n";

// Three hours, so that a zoom is easy to place.
constexpr const char* kLongShift =
    "01/05/24,06:00:00,ALARM\n"
    "01/05/24,07:00:00,_COFF\n"
    "01/05/24,09:00:00,ALARM\n";

// Reads the texts in menu order, so a comparison also catches an item that is missing, added or
// moved.
QStringList MenuTexts(const CDetailedGraph& graph)
{
    QStringList texts;
    for (const QAction* item : graph.MenuBar().actions())
        texts << item->text();
    return texts;
}

QPoint Centre(const Rect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class DetailedGraphTest : public test::UiTest {
protected:
    DetailedGraphTest()
    {
        // The two states get colours that differ from each other and from the black plot, so a
        // single pixel tells which state was drawn there. The members are already built when this
        // body runs, so machines_ can be filled here.
        MachineConfiguration lathe;
        lathe.name = "LATHE_1";
        StateDefinition alarm;
        alarm.color = kAlarmColor;
        lathe.monitoring.states.SetAlarm(alarm);
        StateDefinition cycle_off;
        cycle_off.color = kCycleOffColor;
        lathe.monitoring.states.SetCycleOff(cycle_off);
        machines_.ApplyConfiguration(kLathe, lathe);
    }

    // An existing file of the same name is replaced. Binary mode keeps the bytes exactly as given,
    // which matters for the texts that hold control characters.
    std::filesystem::path Write(const std::string& name, std::string_view text)
    {
        const std::filesystem::path path = dir_.Path() / "2024-01" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The folder is created first because opening the stream does not create it. The file must be
    // written before the graph that is to read it is made.
    void WriteViewDetail(std::string_view text)
    {
        std::filesystem::create_directories(folders_->GetTmpFolder());
        std::ofstream(ViewDetail(), std::ios::binary) << text;
    }

    std::filesystem::path ViewDetail() const { return folders_->GetTmpFolder() / kViewDetailFileName; }

    // Gives an empty string when the file does not exist, so a graph that wrote nothing shows up
    // as a failed comparison.
    std::string ViewDetailText() const
    {
        std::ifstream in(ViewDetail(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A graph as its creator makes it, at 600 x 400, laid out by one paint.
    std::unique_ptr<CDetailedGraph> MakeGraph(const std::filesystem::path& path, bool live,
                                              MachineSpecifier machine = kLathe)
    {
        // The order matters. Place and size are set first, so a stored place read afterwards can
        // be seen to replace them. Path and machine must be known before Initialize, which loads
        // the history, and RenderImage comes last because the tests read the layout that painting
        // computes.
        auto graph = std::make_unique<CDetailedGraph>(DetailedGraphServices{folders_.get(), &machines_, nullptr}, live);
        graph->setWindowTitle(QString::fromLatin1(live ? CDetailedGraph::kLiveTitle : CDetailedGraph::kFileTitle));
        graph->move(0, 0);
        graph->resize(600, 400);
        graph->SetFilePath(path);
        graph->SetMachine(machine);
        if (live)
            graph->SetMachineName(u"LATHE_1");
        graph->show();
        test::ProcessPendingEvents();
        graph->Initialize();
        test::ProcessPendingEvents();
        graph->RenderImage();
        return graph;
    }

    // A drag over the timeline from fraction `from` to `to` of its width.
    static void Drag(CDetailedGraph& graph, double from, double to, int y_offset = 0)
    {
        // Fractions are turned into pixels with the layout of the last paint. The offset moves
        // only the release, so press and move stay on the timeline's middle line and a large
        // offset ends the drag outside the plot.
        const Rect timeline = graph.ScreenLayout().timeline;
        const int y = (timeline.top + timeline.bottom) / 2 + y_offset;
        const auto x = [&](double f) { return timeline.left + static_cast<int>(timeline.Width() * f); };
        QWidget& canvas = graph.CanvasArea();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(x(from), (timeline.top + timeline.bottom) / 2));
        QTest::mouseMove(&canvas, QPoint(x(to), (timeline.top + timeline.bottom) / 2));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(x(to), y));
        // Painting again brings picture and layout up to date with the new view before a test
        // reads them or drags once more.
        graph.RenderImage();
    }

    // The cell is computed from the legend as it is now and the last layout. Its centre is clear
    // of the margins between columns, where a click hits nothing.
    static QPoint LegendEntry(CDetailedGraph& graph, std::size_t index)
    {
        const StateLegend legend = graph.BuildLegend();
        return Centre(LegendCell(graph.ScreenLayout().legend, legend.size(), index));
    }

    test::ScopedTimeZone zone_{"UTC0"};
    test::TempDir dir_;
    // This uses dir_, so it has to be declared after it: members are initialised in the order of
    // their declaration and destroyed in reverse. The folder is made before the configuration that
    // is given its path.
    std::shared_ptr<AppPathConfiguration> folders_ = [this] {
        std::filesystem::create_directories(dir_.Path() / "station");
        return std::make_shared<AppPathConfiguration>(dir_.Path() / "station");
    }();
    MachineRegistry machines_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(DetailedGraphTest, AGraphFromAFileShowsTheWholeShiftUnderTheFilesName)
{
    auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false);
    // The caption comes from the file's name, with the extension dropped and underscores turned
    // into spaces. It also replaces the title MakeGraph had set.
    EXPECT_EQ(graph->Caption(), u"Jan05 LATHE 1 SHIFT2");
    EXPECT_EQ(graph->windowTitle(), QStringLiteral("Jan05 LATHE 1 SHIFT2"));
    EXPECT_EQ(MenuTexts(*graph), (QStringList{"&Cycle time", "&Save to file", "&Print"}));
    EXPECT_FALSE(graph->IsLive());
    EXPECT_FALSE(graph->Refreshing());
    EXPECT_FALSE(graph->Timer().isActive());
    // From the first record to the current state's start rounded up to 5 minutes.
    EXPECT_EQ(graph->Interaction().ViewStart(), At(6, 0));
    // The last record opens a state with no end. In a file graph its start closes the view, and
    // 06:30 already lies on a five-minute mark, so rounding adds nothing.
    EXPECT_EQ(graph->Interaction().ViewEnd(), At(6, 30));
    EXPECT_EQ(graph->Histories().first_time, At(6, 0));
    EXPECT_EQ(graph->Histories().last_time, At(6, 30));
    EXPECT_EQ(graph->FontHeight(), graph->CanvasArea().height() / 18);
    const StateLegend legend = graph->BuildLegend();
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0], (StateLegendEntry{"ALARM", kAlarmColor}));
    EXPECT_EQ(legend[1], (StateLegendEntry{"CYCLE OFF", kCycleOffColor}));
    EXPECT_EQ(graph->ScreenLayout().legend_rows, 1);

    // The picture: the plot is black, with the alarm's red and the cycle
    // off's yellow in the timeline.
    const QImage picture = graph->RenderImage();
    picture.save(QStringLiteral("/tmp/detailed_graph.png"));
    const Rect timeline = graph->ScreenLayout().timeline;
    // The view covers 30 minutes, with the alarm in the first 20. A quarter of the width is 7.5
    // minutes, inside the alarm, and five sixths are 25 minutes, inside the cycle-off time. The
    // row lies just above the timeline's lower edge, where both states are filled.
    const int y = timeline.bottom - 3;
    EXPECT_EQ(picture.pixel(timeline.left + timeline.Width() / 4, y), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(timeline.left + timeline.Width() * 5 / 6, y), qRgb(255, 255, 0));
    // Two pixels in from the plot's corner is left of the timeline and above it, so only the
    // background can be there.
    const Rect plot = graph->ScreenLayout().plot;
    EXPECT_EQ(picture.pixel(plot.left + 2, plot.top + 2), qRgb(0, 0, 0));
}

TEST_F(DetailedGraphTest, AFileWithoutRecordsShowsAnEmptyPlotThatCannotZoom)
{
    // Neither text yields a record, so the view stays [0, 0]. The drag that follows is long enough
    // to zoom any other graph, but here it has no span to divide and no undo item appears.
    for (const char* text : {"", "garbage\n\x01\x02,,,\n"}) {
        auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT1.MON", text), false);
        EXPECT_EQ(graph->Interaction().ViewStart(), 0);
        EXPECT_EQ(graph->Interaction().ViewEnd(), 0);
        EXPECT_TRUE(graph->BuildLegend().empty());
        EXPECT_EQ(graph->ScreenLayout().legend_rows, 0);
        Drag(*graph, 0.2, 0.6);
        EXPECT_FALSE(graph->Interaction().Zoomed());
        EXPECT_EQ(graph->MenuItem(CDetailedGraph::kUndoZoomCommand), nullptr);
    }
    // A file that is not there, or is a folder: the same empty graph, no message.
    std::filesystem::create_directories(dir_.Path() / "2024-01" / "Folder.MON");
    for (const auto& path : {dir_.Path() / "2024-01" / "Gone.MON", dir_.Path() / "2024-01" / "Folder.MON"}) {
        auto graph = MakeGraph(path, false);
        EXPECT_TRUE(graph->History().statuses.empty());
        EXPECT_EQ(graph->Interaction().ViewEnd(), 0);
    }
    // Checked once at the end, this covers the unreadable texts as well as the missing file and
    // the folder.
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DetailedGraphTest, DragsZoomAndUndoZoomGoesBack)
{
    auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kLongShift), false);
    // 06:00 .. 09:00, drawn over the same range in 600 s steps.
    ASSERT_EQ(graph->Interaction().ViewStart(), At(6, 0));
    ASSERT_EQ(graph->Interaction().ViewEnd(), At(9, 0));

    {
        SCOPED_TRACE("a drag released below the plot only ends the drag");
        // The 1000 px offset puts the release far below a window 400 px high.
        Drag(*graph, 0.25, 0.5, 1000);
        EXPECT_FALSE(graph->Interaction().Zoomed());
        EXPECT_EQ(graph->Interaction().DragState(), DetailedGraphInteraction::kNoDrag);
        EXPECT_EQ(graph->Interaction().ViewEnd(), At(9, 0));
    }
    {
        SCOPED_TRACE("a release at the press's x changes nothing");
        Drag(*graph, 0.5, 0.5);
        EXPECT_FALSE(graph->Interaction().Zoomed());
        EXPECT_EQ(graph->Interaction().ViewStart(), At(6, 0));
    }
    {
        SCOPED_TRACE("a zoom");
        Drag(*graph, 0.25, 0.75);
        EXPECT_TRUE(graph->Interaction().Zoomed());
        // The ends of the drag are cut to whole pixels. Three hours over a timeline of some 550 px
        // make about 20 s a pixel, so the result is near 06:45 and 08:15 but seldom exact; a
        // minute covers the difference.
        EXPECT_NEAR(static_cast<double>(graph->Interaction().ViewStart() - At(6, 45)), 0, 60.0 * kTicksPerSecond);
        EXPECT_NEAR(static_cast<double>(graph->Interaction().ViewEnd() - At(8, 15)), 0, 60.0 * kTicksPerSecond);
        EXPECT_EQ(MenuTexts(*graph), (QStringList{"&Cycle time", "&Save to file", "&Print", "&Undo zoom"}));
    }
    {
        SCOPED_TRACE("a second zoom narrows further, still one \"&Undo zoom\"");
        const Ticks start = graph->Interaction().ViewStart();
        const Ticks end = graph->Interaction().ViewEnd();
        Drag(*graph, 0.5, 0.9);
        // The second drag takes the part from 0.5 to 0.9 of the view already zoomed, so the start
        // must move on and the span must shrink, whatever the pixels round to.
        EXPECT_GT(graph->Interaction().ViewStart(), start);
        EXPECT_LT(graph->Interaction().ViewEnd() - graph->Interaction().ViewStart(), end - start);
        EXPECT_EQ(graph->MenuBar().actions().size(), 4);
    }
    // However many zooms came before, one undo returns to the whole shift and takes its own menu
    // item away.
    graph->MenuItem(CDetailedGraph::kUndoZoomCommand)->trigger();
    test::ProcessPendingEvents();
    EXPECT_FALSE(graph->Interaction().Zoomed());
    EXPECT_EQ(graph->Interaction().ViewStart(), At(6, 0));
    EXPECT_EQ(graph->Interaction().ViewEnd(), At(9, 0));
    EXPECT_EQ(MenuTexts(*graph), (QStringList{"&Cycle time", "&Save to file", "&Print"}));
}

TEST_F(DetailedGraphTest, ALegendEntryClickedHighlightsItsStateAndAgainClearsIt)
{
    auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false);
    QWidget& canvas = graph->CanvasArea();
    const QPoint alarm = LegendEntry(*graph, 0);
    const QPoint cycle_off = LegendEntry(*graph, 1);
    EXPECT_EQ(graph->HitTestLegend({alarm.x(), alarm.y()}), "ALARM");

    // The move alone changes the cursor, and the click alone selects. OverLegend keeps the state
    // between moves, so leaving the legend at the end of the test has to reset it.
    QTest::mouseMove(&canvas, alarm);
    EXPECT_TRUE(graph->OverLegend());
    EXPECT_EQ(canvas.cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, alarm);
    EXPECT_EQ(graph->Interaction().SelectedState(), "ALARM");
    // Only the alarm is filled now: the cycle off's time stays black.
    const QImage picture = graph->RenderImage();
    const Rect timeline = graph->ScreenLayout().timeline;
    // These are the same two places as in the test of the whole shift: 25 minutes in, where yellow
    // has given way to the background, and 7.5 minutes in, where the alarm is still red.
    EXPECT_EQ(picture.pixel(timeline.left + timeline.Width() * 5 / 6, timeline.bottom - 3), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(timeline.left + timeline.Width() / 4, timeline.bottom - 3), qRgb(255, 0, 0));

    // Clicking another entry moves the highlight straight to it; only a click on the entry already
    // selected clears it.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, cycle_off);
    EXPECT_EQ(graph->Interaction().SelectedState(), "CYCLE OFF");
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, cycle_off);
    EXPECT_EQ(graph->Interaction().SelectedState(), std::nullopt);

    QTest::mouseMove(&canvas, QPoint(2, canvas.height() - 2));
    EXPECT_FALSE(graph->OverLegend());
    EXPECT_NE(canvas.cursor().shape(), Qt::BitmapCursor);
}

TEST_F(DetailedGraphTest, ALiveGraphRefreshesUntilStoppedAndIgnoresPressesMeanwhile)
{
    // The clock is replaced before the graph is made, because loading a live graph already reads
    // the time to close its last state.
    ManualClock clock(At(9, 2, 30));
    ScopedClockOverride override(clock);
    const std::filesystem::path data = Write("MonitorData23.SYS", kLongShift);
    auto graph = MakeGraph(data, true);
    EXPECT_EQ(graph->Caption(), u"LATHE_1");
    EXPECT_TRUE(graph->Refreshing());
    EXPECT_TRUE(graph->Timer().isActive());
    EXPECT_EQ(graph->Timer().interval(), 1000);
    EXPECT_EQ(MenuTexts(*graph), (QStringList{"&Cycle time", "&Save to file", "&Print", "Stop &Refresh"}));
    // The current state runs to now: a "none" record at 09:02:30.
    EXPECT_EQ(graph->History().statuses.back().time, At(9, 2, 30));
    // 09:02:30 is rounded up to the next five minutes, 09:05. Below, 09:07 becomes 09:10 in the
    // same way.
    EXPECT_EQ(graph->Interaction().ViewEnd(), At(9, 5));

    // Presses on the plot and on the legend do nothing while refreshing.
    Drag(*graph, 0.25, 0.75);
    QTest::mouseClick(&graph->CanvasArea(), Qt::LeftButton, {}, LegendEntry(*graph, 0));
    EXPECT_FALSE(graph->Interaction().Zoomed());
    EXPECT_EQ(graph->Interaction().SelectedState(), std::nullopt);
    // Still four items: three that every graph has and the refresh item, with no undo item added
    // by the drag.
    EXPECT_EQ(graph->MenuBar().actions().size(), 4);

    // The timer reads the file again.
    std::ofstream(data, std::ios::app) << "01/05/24,09:01:00,_COFF\n";
    clock.Set(At(9, 7));
    graph->OnTimer();
    EXPECT_EQ(graph->History().statuses.back().time, At(9, 7));
    EXPECT_EQ(graph->Interaction().ViewEnd(), At(9, 10));

    graph->MenuItem(CDetailedGraph::kToggleRefreshCommand)->trigger();
    EXPECT_FALSE(graph->Refreshing());
    EXPECT_EQ(graph->MenuItem(CDetailedGraph::kToggleRefreshCommand)->text(), QStringLiteral("Start &Refresh"));
    // OnTimer is called directly here, and it checks for itself whether the graph is refreshing.
    graph->OnTimer();  // stopped: no reload
    EXPECT_EQ(graph->History().statuses.back().time, At(9, 7));

    Drag(*graph, 0.25, 0.75);
    ASSERT_TRUE(graph->Interaction().Zoomed());
    // The undo item makes the fifth. This has to hold before the refresh is switched on again, as
    // that step is what removes it.
    ASSERT_EQ(graph->MenuBar().actions().size(), 5);

    // A reload does not take "&Undo zoom" away; starting the refresh with
    // five items does, and shows the whole shift again.
    graph->MenuItem(CDetailedGraph::kToggleRefreshCommand)->trigger();
    test::ProcessPendingEvents();
    EXPECT_TRUE(graph->Refreshing());
    EXPECT_EQ(MenuTexts(*graph), (QStringList{"&Cycle time", "&Save to file", "&Print", "Stop &Refresh"}));
    EXPECT_FALSE(graph->Interaction().Zoomed());
    EXPECT_EQ(graph->Interaction().ViewEnd(), At(9, 10));
}

TEST_F(DetailedGraphTest, EventsReloadOnlyALiveGraphWhileItRefreshes)
{
    ManualClock clock(At(9, 2));
    ScopedClockOverride override(clock);
    const std::filesystem::path data = Write("MonitorData23.SYS", kLongShift);
    auto live = MakeGraph(data, true);
    auto file = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false);
    // The live history holds a closing record besides those in the file, so later checks compare
    // with this count instead of a fixed number.
    const std::size_t live_records = live->History().statuses.size();
    std::ofstream(data, std::ios::app) << "01/05/24,09:01:00,_COFF\n";

    // Any machine's change reloads the live graph: the server's files do
    // not tell which machine's file moved.
    const DashboardEvent other{MachineSpecifier(1, 0, 0).Packed(), DashboardEvent::kMachineChanged};
    file->m_dashboard->Append(std::span(&other, 1));
    file->ProcessEvents();
    // A file graph empties its queue but does not load again, so events cannot pile up in a window
    // that has no use for them.
    EXPECT_EQ(file->m_dashboard->QueuedEvents(), 0u);
    EXPECT_EQ(file->History().statuses.size(), 3u);

    // The file has already grown by one record here. With the refresh off the event must not bring
    // it in; switching the refresh on then loads it, hence one record more.
    live->OnToggleRefresh();  // off
    live->m_dashboard->Append(std::span(&other, 1));
    live->ProcessEvents();
    EXPECT_EQ(live->History().statuses.size(), live_records);
    live->OnToggleRefresh();  // on again: a reload of its own
    const std::size_t reloaded = live->History().statuses.size();
    EXPECT_EQ(reloaded, live_records + 1);

    std::ofstream(data, std::ios::app) << "01/05/24,09:01:30,ALARM\n";
    // Kind 7 leads to a reload just like kMachineChanged does, and the record of 09:01:30 comes
    // in.
    const DashboardEvent odd_kind{kLathe.Packed(), 7};
    live->m_dashboard->Append(std::span(&odd_kind, 1));
    live->ProcessEvents();
    EXPECT_EQ(live->History().statuses.size(), reloaded + 1);
}

TEST_F(DetailedGraphTest, TheStoredPlaceIsTakenOnlyWhenItHasAnArea)
{
    const std::filesystem::path shift = Write("Jan05_LATHE_1_SHIFT2.MON", kShift);
    // A place is used if its four values are numbers that fit and it has a width and a height.
    // Negative ones pass: from -500 to -100 the width is 400. With left and right both 40 the
    // width is 0, and the window stays where it was.
    const struct {
        const char* name;
        std::string text;
        bool moved;
    } cases[] = {
        {"a rectangle", R"({"window":{"left":40,"top":30,"right":540,"bottom":430}})", true},
        {"an empty rectangle", R"({"window":{"left":40,"top":30,"right":40,"bottom":430}})", false},
        {"an array", R"([1,2,3])", false},
        {"strings", R"({"window":{"left":"40","top":"30","right":"540","bottom":"430"}})", false},
        {"huge numbers", R"({"window":{"left":0,"top":0,"right":1e300,"bottom":99999999999}})", false},
        {"negative numbers", R"({"window":{"left":-500,"top":-400,"right":-100,"bottom":-100}})", true},
        {"no JSON", "window", false},
        {"nested too deep", std::string(600, '[') + std::string(600, ']'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written anew for each case, so nothing from the case before decides where
        // the window goes.
        WriteViewDetail(c.text);
        auto graph = MakeGraph(shift, false);
        EXPECT_EQ(graph->size() != QSize(600, 400) || graph->pos() != QPoint(0, 0), c.moved);
        EXPECT_GE(graph->FontHeight(), 1);
    }
}

TEST_F(DetailedGraphTest, ClosingWritesThePlaceForTheNextGraph)
{
    auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false);
    graph->move(20, 10);
    graph->resize(500, 300);
    // The frame is taken before closing and includes the window's borders. Its right and bottom
    // are stored as left + width and top + height, one more than QRect's right() and bottom()
    // would give.
    const QRect frame = graph->frameGeometry();
    bool destroyed = false;
    graph->m_onDestroy = [&](CDashboardWnd*) { destroyed = true; };
    graph->close();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ViewDetailText(),
              "{\"window\":{\"bottom\":" + std::to_string(frame.top() + frame.height()) +
                  ",\"left\":" + std::to_string(frame.left()) + ",\"right\":" +
                  std::to_string(frame.left() + frame.width()) + ",\"top\":" + std::to_string(frame.top()) + "}}");
    // MakeGraph first puts this window at 0, 0 with 600 x 400, so an equal frame shows that the
    // stored place was applied after that.
    auto next = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false);
    EXPECT_EQ(next->frameGeometry(), frame);
}

TEST_F(DetailedGraphTest, OddWindowsAndMachines)
{
    {
        SCOPED_TRACE("a window 10 px high still gets a font");
        // There are no folders in these services, so there is no stored place to change the size.
        // A height of 10 divided by 18 is 0 in whole numbers, and the font height is held at 1.
        auto graph = std::make_unique<CDetailedGraph>(DetailedGraphServices{nullptr, &machines_, nullptr}, false);
        graph->resize(200, 10);
        graph->show();
        graph->SetFilePath(Write("Jan05_LATHE_1_SHIFT2.MON", kShift));
        graph->SetMachine(kLathe);
        graph->Initialize();
        EXPECT_EQ(graph->FontHeight(), 1);
        EXPECT_NO_FATAL_FAILURE(graph->RenderImage());
        Drag(*graph, 0.1, 0.9);
    }
    {
        SCOPED_TRACE("mouse events before Initialize do nothing");
        auto graph = std::make_unique<CDetailedGraph>(DetailedGraphServices{nullptr, &machines_, nullptr}, false);
        graph->resize(600, 400);
        graph->show();
        test::ProcessPendingEvents();
        // Before Initialize there is no layout, so there is no plot or timeline to compare the
        // points with. The press must not start a drag, and painting must cope with the same
        // state.
        QTest::mousePress(&graph->CanvasArea(), Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(&graph->CanvasArea(), QPoint(400, 200));
        QTest::mouseRelease(&graph->CanvasArea(), Qt::LeftButton, {}, QPoint(400, 200));
        EXPECT_EQ(graph->Interaction().DragState(), DetailedGraphInteraction::kNoDrag);
        EXPECT_FALSE(graph->LayoutReady());
        EXPECT_NO_FATAL_FAILURE(graph->RenderImage());
    }
    {
        SCOPED_TRACE("an invalid machine becomes machine 0/0/0");
        auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false,
                               MachineSpecifier(0, MachineSpecifier::kInvalid, MachineSpecifier::kInvalid));
        // The invalid parts become 0 and the rest of the loading goes on: all three records are
        // read, since the path names the file and not the machine.
        EXPECT_EQ(graph->Machine(), MachineSpecifier(0, 0, 0));
        EXPECT_EQ(graph->History().statuses.size(), 3u);
    }
}

TEST_F(DetailedGraphTest, PrintingGivesOneLandscapePage)
{
    test::ScriptedPrintService printers(dir_.Path());
    auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kShift), false);
    graph->MenuItem(CDetailedGraph::kPrintCommand)->trigger();
    ASSERT_EQ(printers.Requests().size(), 1u);
    EXPECT_FALSE(printers.Requests().front().selection_available);
    EXPECT_EQ(test::CountPdfPages(printers.OutputOf({})), 1);
    // Landscape: the page is wider than high.
    EXPECT_GT(graph->PageLayout().plot.Width(), graph->PageLayout().plot.Height() * 2);
    EXPECT_TRUE(boxes_.Shown().empty());

    // Cancel prints nothing.
    printers.Answer({false, false});
    // The output of the first print is removed, so a file found after the cancelled one could only
    // come from that one.
    std::filesystem::remove(printers.OutputOf({}));
    graph->OnPrint();
    EXPECT_FALSE(std::filesystem::exists(printers.OutputOf({})));

    // A printer that cannot be opened.
    test::ScriptedPrintService broken(dir_.Path() / "no such folder");
    graph->OnPrint();
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QStringLiteral("Could not create printer device context")}));
}

TEST_F(DetailedGraphTest, TheCycleTimeDialogShowsTheGraphsShift)
{
    // Each part number is stamped with the same second as the cycle it belongs to and comes after
    // it in the file, and yet that cycle counts for the part.
    constexpr const char* kCycles =
        "01/05/24,06:00:00,_CON\n"
        "01/05/24,06:00:00,_PARTNO:P-1\n"
        "01/05/24,06:01:00,_COFF\n"
        "01/05/24,06:02:00,_CON\n"
        "01/05/24,06:02:00,_PARTNO:P-2\n"
        "01/05/24,06:04:00,_COFF\n";
    auto graph = MakeGraph(Write("Jan05_LATHE_1_SHIFT2.MON", kCycles), false);
    test::ScriptedModalDialogs dialogs;
    QStringList parts;
    QStringList details;
    QStringList filtered;
    // The handler is registered before the menu item is triggered, because a modal dialog holds up
    // trigger() until it is closed. The texts are copied out for the checks below, as the dialog's
    // controls cannot be read once it has gone.
    dialogs.Expect({[&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cycle time"));
        auto* combo = FindControl<QComboBox>(&dialog, CDetailedCycleTime::kPartNumberId);
        for (int i = 0; i < combo->count(); ++i)
            parts << combo->itemText(i);
        auto* list = FindControl<QListWidget>(&dialog, CDetailedCycleTime::kDetailsId);
        for (int i = 0; i < list->count(); ++i)
            details << list->item(i)->text();
        // Entry 0 stands for all parts, so 2 is "P-2". Changing the index fills the list again at
        // once, which is why it can be read on the next line.
        combo->setCurrentIndex(2);
        for (int i = 0; i < list->count(); ++i)
            filtered << list->item(i)->text();
        // The exit button ends the dialog; without it trigger() would not return.
        test::ClickControl(dialog, CDetailedCycleTime::kExitId);
    }});
    graph->MenuItem(CDetailedGraph::kCycleTimeCommand)->trigger();
    EXPECT_EQ(dialogs.DialogsSeen(), 1);
    EXPECT_EQ(parts, (QStringList{"All part numbers", "P-1", "P-2"}));
    EXPECT_EQ(details, (QStringList{"ALL PART NUMBERS", "From 06:00:00 to 06:01:00 TOTAL cycle time: 1:00",
                                    "From 06:02:00 to 06:04:00 TOTAL cycle time: 2:00"}));
    EXPECT_EQ(filtered, (QStringList{"P-2", "From 06:02:00 to 06:04:00 TOTAL cycle time: 2:00"}));
}

}  // namespace
}  // namespace ovra
