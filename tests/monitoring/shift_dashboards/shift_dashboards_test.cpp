/*
 * Drives the detailed graph and timeline windows from a machine list on disk to recorded drawing
 * calls. The fixture registers eight machines, lists four of them and lends the windows its
 * registry, settings and folders. A test adjusts settings, list or histories, opens a window and
 * inspects its model, its rows or the calls on a recording canvas. That preparation comes before
 * the window opens; later changes to a machine reach its row through ProcessEvents or OnTimer.
 */
#include "monitoring/shift_dashboards/mon_disp_detailed_graph.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_timeline.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_event.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/detailed_dashboard/detailed_row.h"
#include "platform/core/drawing/recording_canvas.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <QMouseEvent>
#include <QTest>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace ovra {
namespace {

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus status;
    status.state = ProductionStateId();
    status.cycle = cycle;
    return status;
}

// Fills just the first shift of each day, from 0 to 24 hours, so the present moment falls in shift
// 1 and there is no second shift to show.
ShiftSchedule AroundTheClock()
{
    ShiftSchedule schedule;
    for (auto& day : schedule.days) {
        day[0] = Shift{0, 24 * kTicksPerHour, {}, {}};
    }
    return schedule;
}

class ShiftDashboardsTest : public test::UiTest {
protected:
    void SetUp() override
    {
        // Eight machines are registered but four listed, so a test can lengthen the list with
        // WriteList alone.
        for (unsigned channel = 0; channel < 8; ++channel) {
            test::AddMachine(registry_, {0, 1, channel}, fmt::format("MILL {}", channel));
        }
        WriteList(4);
    }

    // Replaces the whole list, so call it before Open. WriteList(2) gives the heading, then
    // "x,1,0" and "x,1,1": the group and the channel.
    void WriteList(unsigned machines, std::string extra = {})
    {
        std::string list = "_MT_Hall A\n";
        for (unsigned channel = 0; channel < machines; ++channel) {
            list += fmt::format("x,1,{}\n", channel);
        }
        dir_.WriteFile("_SETUP/MonList.sys", list + extra);
    }

    // `cycles` good cycles of a minute each in the last two hours, in a shift
    // running round the clock when `in_shift`, with part number "P-<channel>".
    void GiveHistory(unsigned channel, int cycles, bool in_shift = true, const char* operator_name = nullptr)
    {
        const Ticks now = NowTicks();
        LockedMachine locked(registry_.GetMachine({0, 1, channel}));
        auto& monitoring = locked.RawConfiguration().monitoring;
        // An empty schedule leaves the records outside every shift, and the row then shows shift
        // number 0.
        monitoring.department.schedule = in_shift ? AroundTheClock() : ShiftSchedule{};
        const Ticks start = now - 2 * kTicksPerHour;
        MachineHistory history(start, HeadCommands{}, PartCountFlags{});
        CycleStandard standard;
        standard.SetIdealLimits(60, 10);
        standard.part_number = fmt::format("P-{}", channel);
        history.AddCycleStandard(standard, start);
        if (operator_name != nullptr) {
            history.AddOperator(operator_name, start);
        }
        // Each cycle takes two minutes, one on and one off, so n cycles end 2n minutes after the
        // start: 55 end at minute 110. More than 60 would put records in the future.
        Ticks t = start + kTicksPerMinute;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            history.AddStatus(Production(kCycleOn), t);
            t += kTicksPerMinute;
            history.AddStatus(Production(kCycleOff), t);
            history.AddCycleCount(1, t, true);
            t += kTicksPerMinute;
        }
        // Replaces the machine's former history as a whole, so a second call does not add to the
        // first.
        locked.History() = std::move(history);
    }

    // Adds one counted cycle that ended a second ago and posts no event, so an open window keeps
    // its old count until it reloads. The cycle's start, 61 seconds ago, should lie after
    // GiveHistory's last record; 5 cycles there end 110 minutes ago.
    void AddCycle(unsigned channel)
    {
        LockedMachine locked(registry_.GetMachine({0, 1, channel}));
        const Ticks t = NowTicks() - kTicksPerSecond;
        locked.History().AddStatus(Production(kCycleOn), t - kTicksPerMinute);
        locked.History().AddStatus(Production(kCycleOff), t);
        locked.History().AddCycleCount(1, t, true);
    }

    // The window gets pointers into the fixture, so it must be gone before the fixture is; the
    // tests hold it in a local.
    ShiftDashboardServices Services()
    {
        return {{&folders_, &registry_, &settings_, nullptr}, &departments_, nullptr};
    }

    // The position file carries the row count and is written before the window exists, so that it
    // is there when the window starts up. Size and place are then set explicitly, and pending
    // events are run so that callers see a settled layout. With `rows` 0 the four listed timeline
    // entries share the client's height.
    template <class Window>
    std::unique_ptr<Window> Open(int rows, QSize size = {1000, 400})
    {
        dir_.WriteFile(std::string("_TMP/") + Window::kPositionFileName,
                       fmt::format("0\n{}\n0\n{}\n100\n{}\n0\n0\n", size.width(), size.height(), rows));
        auto window = std::make_unique<Window>(Services());
        window->move(0, 0);
        window->resize(size);
        window->show();
        window->Initialize();
        test::ProcessPendingEvents();
        return window;
    }

    template <class Window>
    static void Draw(Window& window, RecordingCanvas& canvas)
    {
        window.DrawTable(canvas, window.ClientRect());
    }

    // Takes the last edge drawn on exactly this rectangle, the one that stays on top; null when
    // there is none. The result points into the canvas's calls, so it is good only while the
    // canvas lives.
    static const CanvasCall* EdgeAt(const RecordingCanvas& canvas, const Rect& rect)
    {
        const CanvasCall* found = nullptr;
        for (const CanvasCall& call : canvas.Calls()) {
            if (call.verb == CanvasVerb::kDrawEdge && call.rect == rect) {
                found = &call;
            }
        }
        return found;
    }

    // A machine listed twice keeps its later line; the walk stops at the earlier
    // one, so the entries after it are not shown.
    template <class Window>
    void ExpectDuplicateLineStopsTheWalk(std::unique_ptr<Window> window)
    {
        RecordingCanvas canvas;
        Draw(*window, canvas);
        EXPECT_NE(canvas.FindText(u"MILL 1\n0"), nullptr);
        EXPECT_EQ(canvas.FindText(u"MILL 0\n0"), nullptr);
        EXPECT_EQ(canvas.FindText(u"MILL 2\n0"), nullptr);
        EXPECT_EQ(canvas.FindText(u"MILL 3\n0"), nullptr);
        EXPECT_EQ(window->Model().List().machine_slots[SlotIndexOf({0, 1, 0})]->line, 3);
    }

    // Declared before folders_, which is built from its path; members are initialised in this
    // order.
    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry registry_;
    DashboardSettingsGuard settings_;
    DepartmentShiftList departments_;
};

TEST_F(ShiftDashboardsTest, HiddenColumnsDrawNeitherCellsNorHeaders)
{
    settings_.Update([](DashboardSettings& s) {
        s.show_job_number = false;
        s.oee.show_availability = s.oee.show_performance = s.oee.show_quality = s.oee.show_utilization = false;
    });
    // Data for one row, so that a cell of a hidden column would have something to draw.
    GiveHistory(0, 3);
    auto window = Open<CMonDispDetailedGraph>(4);
    RecordingCanvas canvas;
    Draw(*window, canvas);
    EXPECT_EQ(canvas.FindText(u"JOB NUMBER"), nullptr);
    EXPECT_EQ(canvas.FindText(u"OEE [%]"), nullptr);
    EXPECT_EQ(canvas.FindText(u"UTILIZATION [%]"), nullptr);
    // Shows that headers were drawn at all, so the missing ones above mean hidden columns.
    EXPECT_NE(canvas.FindText(u"GRAPH"), nullptr);
    for (const CanvasCall& fill : canvas.CallsOf(CanvasVerb::kFillSolidRect)) {
        EXPECT_NE(fill.color, kDetailedCyan);  // no job number cell
    }
}

TEST_F(ShiftDashboardsTest, UtilisationAloneStillColoursByOeeAndOutsideEveryShiftIsBad)
{
    settings_.Update([](DashboardSettings& s) {
        s.oee.show_availability = s.oee.show_performance = s.oee.show_quality = false;
        s.oee.show_utilization = true;
    });
    GiveHistory(0, 3, false, "Ann");
    GiveHistory(1, 3, false);
    auto window = Open<CMonDispDetailedGraph>(4);
    RecordingCanvas canvas;
    Draw(*window, canvas);
    EXPECT_NE(canvas.FindText(u"UTILIZATION [%]"), nullptr);
    EXPECT_NE(canvas.FindText(u"MILL 0\n0"), nullptr);  // no shift: shift number 0
    EXPECT_NE(canvas.FindText(u"P-0\nAnn"), nullptr);
    EXPECT_NE(canvas.FindText(u"P-1"), nullptr);  // no operator: one line
    const Rect client = window->ClientRect();
    const ColumnSpan oee = ColumnOf(window->ColumnEdges(client), ShiftColumn::kOee);
    const auto& slot = *window->Model().List().machine_slots[SlotIndexOf({0, 1, 0})];
    const Rect cell = window->Model().RowRect(slot.top, slot.height, oee);
    // Outside a shift the cell takes the colour of OEE 0, even though the figure shown is
    // utilisation.
    const ColorRef bad = OeeColor(settings_.Get().oee, 0.0);
    bool filled_bad = false;
    for (const CanvasCall& fill : canvas.CallsOf(CanvasVerb::kFillSolidRect)) {
        filled_bad = filled_bad || (fill.rect == cell && fill.color == bad);
    }
    EXPECT_TRUE(filled_bad);
}

TEST_F(ShiftDashboardsTest, APressedNameCellIsSunkenUntilRelease)
{
    auto window = Open<CMonDispDetailedGraph>(4);
    const auto& slot = *window->Model().List().machine_slots[SlotIndexOf({0, 1, 1})];
    const Rect cell = window->Model().RowRect(slot.top, slot.height,
                                              ColumnOf(window->ColumnEdges(window->ClientRect()), ShiftColumn::kName));
    const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    // Draws afresh on each call, so it reports the window's state of the moment; the edge kind is
    // copied out before the canvas goes.
    const auto name_edge = [&] {
        RecordingCanvas canvas;
        Draw(*window, canvas);
        const CanvasCall* edge = EdgeAt(canvas, cell);
        return edge != nullptr ? std::optional(edge->edge) : std::nullopt;
    };
    // Also proves that `cell` is a rectangle really drawn: with a wrong one the lambda returns
    // nullopt and the test ends here.
    ASSERT_EQ(name_edge(), EdgeKind::kRaised);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(window->Model().PressedName(), (MachineSpecifier{0, 1, 1}));
    EXPECT_EQ(name_edge(), EdgeKind::kSunken);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(name_edge(), EdgeKind::kRaised);
}

TEST_F(ShiftDashboardsTest, AMachineListedTwiceKeepsItsLaterLineInBothWindows)
{
    dir_.WriteFile("_SETUP/MonList.sys", "x,1,1\nx,1,0\nx,1,2\nx,1,0\nx,1,3\n");
    ExpectDuplicateLineStopsTheWalk(Open<CMonDispDetailedGraph>(0));
    ExpectDuplicateLineStopsTheWalk(Open<CMonDispDetailedTimeline>(0));
}

TEST_F(ShiftDashboardsTest, AnEventReloadsItsMachineAndTheTimerReloadsEveryRow)
{
    GiveHistory(0, 3);
    GiveHistory(1, 5);
    auto window = Open<CMonDispDetailedGraph>(4);
    DashboardRegistry dashboards;
    // Connects the window to the registry, through which the events below reach it.
    dashboards.Insert(window->m_dashboard);
    const auto live = [&](unsigned channel) { return window->RowOf({0, 1, channel})->slot_texts[0]; };
    ASSERT_EQ(live(0), u"3");
    ASSERT_EQ(live(1), u"5");
    EXPECT_EQ(window->RowOf({0, 1, 0})->slot_texts[1], u"N/A");  // one shift a day

    // Both histories grow, but machine 1 gets no event, so its 5 staying 5 shows that the drain
    // leaves its row alone.
    AddCycle(0);
    AddCycle(1);
    dashboards.PostEvent({0, 1, 0}, DashboardEvent::kMachineChanged);
    // Same group and channel as machine 1, so matching without the server number would turn its 5
    // into 6.
    dashboards.PostEvent({1, 1, 1}, DashboardEvent::kMachineChanged);  // another server's: ignored
    window->ProcessEvents();
    EXPECT_EQ(live(0), u"4");
    EXPECT_EQ(live(1), u"5");

    // The timer of the same second leaves the machine the drain loaded; the
    // next one reads it again.
    {
        // Changed without an event: the new operator tells whether the row was read again. The
        // braces release the machine before the timer reads it.
        LockedMachine locked(registry_.GetMachine({0, 1, 0}));
        locked.History().AddOperator("Bea", NowTicks());
    }
    // Asks the history held by the row, which lacks the registry's newer records until a reload.
    const auto operator_of = [&] { return window->RowOf({0, 1, 0})->histories[0]->CurrentOperator(); };
    // The first call reads machine 1, giving 6, and passes over machine 0 once.
    window->OnTimer();
    EXPECT_EQ(live(1), u"6");
    EXPECT_NE(operator_of(), "Bea");
    window->OnTimer();
    EXPECT_EQ(operator_of(), "Bea");
}

TEST_F(ShiftDashboardsTest, TimelineEntriesWithoutDataDrawNoStripAndNoLegend)
{
    auto window = Open<CMonDispDetailedTimeline>(0);
    EXPECT_EQ(window->CollectLegend().size(), 0u);
    EXPECT_EQ(window->Model().LegendHeight(), 0);
    RecordingCanvas canvas;
    Draw(*window, canvas);
    // The header proves that painting took place; without it the missing strips would prove
    // nothing.
    const CanvasCall* header = canvas.FindText(u"MACHINE NAME");
    ASSERT_NE(header, nullptr);
    const Rect client = window->ClientRect();
    for (const CanvasCall& fill : canvas.CallsOf(CanvasVerb::kFillSolidRect)) {
        // A strip is recognised as a black fill from one side of the client to the other.
        const bool strip = fill.color == 0x000000u && fill.rect.left == client.left && fill.rect.right == client.right;
        EXPECT_FALSE(strip) << "a strip was drawn";
    }
    EXPECT_EQ(canvas.FindText(u"GRAPH"), nullptr);
    // Each entry is 75 units: its 30-unit cell row and a 45-unit band.
    const auto& slot = *window->Model().List().machine_slots[SlotIndexOf({0, 1, 0})];
    // A row 32 high gives 80; the 2 pixels allow for heights cut to whole pixels.
    EXPECT_NEAR(slot.height, window->Model().RowHeight() * 75 / 30, 2);
}

TEST_F(ShiftDashboardsTest, ALoadedShiftFillsTheBandUnderTheLegend)
{
    GiveHistory(0, 3);
    auto window = Open<CMonDispDetailedTimeline>(0);
    const std::size_t states = window->CollectLegend().size();
    ASSERT_GT(states, 0u);
    const int client_height = window->ClientRect().Height();
    // The legend's lines of five entries, 30 units each, scaled as the rows.
    const int units = static_cast<int>((states + 4) / 5) * 30;
    // With one legend line the client holds 30 + 33 + 30 + 300 = 393 units, so a height of 400
    // gives 1.018 pixels a unit and a legend of 30, cut down from 30.5.
    const double scale = client_height / (units + 33.0 + 30 + 4 * 75);
    EXPECT_EQ(window->Model().LegendHeight(), static_cast<int>(units * scale));

    const auto& slot = *window->Model().List().machine_slots[SlotIndexOf({0, 1, 0})];
    const int row = window->Model().RowHeight();
    // The band is what the slot has left under its cell row. With a single loaded shift the strip
    // takes it whole.
    const Rect band{0, slot.top + row, window->ClientRect().right, slot.top + slot.height};
    RecordingCanvas canvas;
    Draw(*window, canvas);
    bool strip = false;
    for (const CanvasCall& fill : canvas.CallsOf(CanvasVerb::kFillSolidRect)) {
        strip = strip || (fill.rect == band && fill.color == 0x000000);
    }
    EXPECT_TRUE(strip);
    // The strip carries its shift number, 1 for the round-the-clock shift, in white and 20 pixels
    // in from the left.
    const CanvasCall* number = canvas.FindText(u"1");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->state.text_color, 0xFFFFFFu);
    EXPECT_EQ(number->rect.left, band.left + 20);

    // Only the cell row is hit, not the strips below it.
    const ColumnSpan name = ColumnOf(window->ColumnEdges(window->ClientRect()), ShiftColumn::kName);
    EXPECT_EQ(window->HitTest({name.left + 2, slot.top + row / 2}, 0), (MachineSpecifier{0, 1, 0}));
    EXPECT_TRUE(window->HitTest({name.left + 2, band.top + 2}, 0).IsInvalid());
}

TEST_F(ShiftDashboardsTest, AClientFiftyPixelsWideStillPaints)
{
    // Showing the job number too leaves less width for the others: 8 units of 100 come to 4
    // pixels. The machine with data gives the windows more than headers to paint.
    settings_.Update([](DashboardSettings& s) { s.show_job_number = true; });
    GiveHistory(0, 3);
    auto graph = Open<CMonDispDetailedGraph>(0, {50, 300});
    auto timeline = Open<CMonDispDetailedTimeline>(0, {50, 300});
    EXPECT_FALSE(graph->RenderImage().isNull());
    EXPECT_FALSE(timeline->RenderImage().isNull());
}

TEST_F(ShiftDashboardsTest, EveryMachineOfTheServerListedWithoutAShiftPlan)
{
    std::string list;
    // Fills the server's slots up to the last one, where an index one too far would show.
    for (unsigned index = 0; index < MachineSpecifier::kMachinesPerServer; ++index) {
        const MachineSpecifier machine = SlotMachine(index);
        test::AddMachine(registry_, machine, fmt::format("M {}", index));
        list += fmt::format("x,{},{}\n", machine.Group(), machine.Channel());
    }
    // Takes the place of the short list from SetUp before the windows open.
    dir_.WriteFile("_SETUP/MonList.sys", list);
    auto graph = Open<CMonDispDetailedGraph>(0);
    auto timeline = Open<CMonDispDetailedTimeline>(0);
    graph->OnTimer();
    timeline->OnTimer();
    for (unsigned index = 0; index < MachineSpecifier::kMachinesPerServer; ++index) {
        const DetailedGraphRow* row = graph->RowOf(SlotMachine(index));
        ASSERT_NE(row, nullptr) << index;
        EXPECT_EQ(row->slot_texts[0], u"N/A") << index;
        EXPECT_FALSE(row->has_data[0] || row->has_data[1] || row->has_data[2]) << index;
    }
    EXPECT_EQ(timeline->Model().LegendHeight(), 0);
    EXPECT_FALSE(graph->RenderImage().isNull());
    EXPECT_FALSE(timeline->RenderImage().isNull());
}

TEST_F(ShiftDashboardsTest, ARelayoutDuringAPressKeepsThePressedCell)
{
    auto window = Open<CMonDispDetailedGraph>(4);
    DashboardRegistry dashboards;
    dashboards.Insert(window->m_dashboard);
    const auto& slot = *window->Model().List().machine_slots[SlotIndexOf({0, 1, 0})];
    const Rect cell = window->Model().RowRect(slot.top, slot.height,
                                              ColumnOf(window->ColumnEdges(window->ClientRect()), ShiftColumn::kName));
    const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
    // Taken up by ProcessEvents while the button is still down; the pressed machine must survive
    // it, as the release has yet to end the press.
    dashboards.RequestRelayout();
    window->ProcessEvents();
    EXPECT_EQ(window->Model().PressedName(), (MachineSpecifier{0, 1, 0}));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(window->Model().PressedName().IsInvalid());
}

TEST_F(ShiftDashboardsTest, TheWindowsAsAUserSeesThem)
{
    settings_.Update([](DashboardSettings& s) {
        s.show_job_number = true;
        s.oee.decimal_places = 1;
    });
    departments_.Upsert({"Hall A", 1, AroundTheClock()});
    WriteList(8);
    for (unsigned channel = 0; channel < 8; ++channel) {
        // A mixed picture: 20 to 55 cycles, machine 3 outside every shift, and an operator on the
        // even channels.
        GiveHistory(channel, 20 + 5 * static_cast<int>(channel), channel != 3, channel % 2 == 0 ? "Ann" : nullptr);
    }
    auto graph = Open<CMonDispDetailedGraph>(8, {1400, 600});
    auto timeline = Open<CMonDispDetailedTimeline>(5, {1400, 800});
    const QImage graph_image = test::GrabWidgetImage(*graph);
    const QImage timeline_image = test::GrabWidgetImage(*timeline);
    EXPECT_EQ(graph_image.size(), graph->size());
    EXPECT_EQ(timeline_image.size(), timeline->size());
    // Images are saved just when the variable is set, to the folder it names; otherwise the test
    // checks sizes alone.
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        graph_image.save(QString::fromUtf8(where) + QStringLiteral("/detailed_graph_dashboard.png"));
        timeline_image.save(QString::fromUtf8(where) + QStringLiteral("/detailed_timeline_dashboard.png"));
    }
}

}  // namespace
}  // namespace ovra
