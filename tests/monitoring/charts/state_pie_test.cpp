/*
 * Plans a pie of the time spent in each state and compares its shapes with points and colours
 * worked out by hand. A plan starts with a backdrop circle, goes on with pie slices, or with one
 * full circle when there is no time to share out, and ends with a centre disc that may carry an
 * OEE figure. Slices follow the order of the states, not the order in time. The tests before the
 * last inspect the plan alone; the last one draws for a locked machine and checks the recorded
 * calls and the restored canvas.
 */
#include "monitoring/charts/state_pie.h"

#include "machines/history/history_totals_cache.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_entry.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/cells/cell_colors.h"
#include "platform/core/drawing/recording_canvas.h"
#include "tests/monitoring/charts/chart_history.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

using test::CycleOffStatus;
using test::CycleOnStatus;
using test::HistoryWith;
using test::MakeStatus;

constexpr ColorRef kBackground = 0xF0E0D0;

// The members are built anew for each test, so a test that changes options or position leaves no
// trace in the next.
struct PieFixture : ::testing::Test {
    MachineStateTable table;
    StatePieOptions options;
    ShiftPosition position;

    ChartPlan Plan(const MachineHistory& history, Ticks until_seconds, bool hollow = false, bool blink = false)
    {
        Rect rect{0, 0, 100, 60};  // the square (20, 0)-(80, 60): centre (50, 30), radius 30
        HistoryTotalsCache totals;
        return PlanStatePie(rect, history, totals, table, options, position, hollow, blink,
                            until_seconds * kTicksPerSecond, kBackground);
    }

    ColorRef Colour(BuiltinState state) const { return table.Builtin(state).color; }

    // The pie slices (not the backdrop and the disc) as (start, end, colour).
    static std::vector<std::tuple<Point, Point, ColorRef>> Slices(const ChartPlan& plan)
    {
        std::vector<std::tuple<Point, Point, ColorRef>> slices;
        // value() throws when a slice has no brush, so a slice without its own colour fails the
        // test.
        for (const PlannedShape& shape : plan.Shapes())
            if (shape.kind == ShapeKind::kPie)
                slices.emplace_back(shape.start, shape.end, shape.brush.value().color);
        return slices;
    }
};

TEST_F(PieFixture, TheSquareIsCentredAndReplacesTheRectangle)
{
    // The side is the shorter of width and height, and the spare length is halved: 101 - 60 = 41
    // leaves 20 px above and 21 below. A negative width counts as 0 before centring, so left stays
    // put and the plan is empty.
    const struct {
        Rect given;
        Rect square;
    } cases[] = {
        {{0, 0, 100, 60}, {20, 0, 80, 60}},
        {{10, 0, 70, 101}, {10, 20, 70, 80}},
        {{0, 0, 0, 50}, {0, 25, 0, 25}},
        {{0, 0, -20, 50}, {0, 25, 0, 25}},
    };
    const MachineHistory history = HistoryWith({{0, CycleOnStatus()}});
    for (const auto& c : cases) {
        // A copy, because PlanStatePie overwrites its rectangle with the square.
        Rect rect = c.given;
        HistoryTotalsCache totals;
        const ChartPlan plan = PlanStatePie(rect, history, totals, table, options, position, false, false,
                                            kTicksPerHour, kBackground);
        EXPECT_EQ(rect, c.square);
        EXPECT_EQ(plan.steps.empty(), c.square.Width() == 0);
    }
}

TEST_F(PieFixture, BackdropSlicesInMapOrderAndTheDisc)
{
    // Map order is status order: setup (kind 5), alarm (6), production (8).
    // 45 s, 180 s and 135 s of 360 s: setup to 45 degrees, alarm across 180
    // degrees to 225, production to 360.
    const MachineHistory history =
        HistoryWith({{0, CycleOnStatus()}, {135, MakeStatus(kSetupState)}, {180, MakeStatus(kAlarmState)}});
    const ChartPlan plan = Plan(history, 360);

    const std::vector<PlannedShape> shapes = plan.Shapes();
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_EQ(shapes.front(), (PlannedShape{ShapeKind::kEllipse, {20, 0, 80, 60}, {}, {}, std::nullopt, std::nullopt}))
        << "the backdrop, in the caller's pen and brush";
    // Angles start at the right and run anticlockwise, with offsets from the centre cut towards
    // zero: at 45 degrees both are 21.2, cut to 21, giving (50 + 21, 30 - 21) = (71, 9). The alarm
    // slice passes 180 degrees and is split there, at (20, 30), so its colour appears twice.
    const std::vector<std::tuple<Point, Point, ColorRef>> expected = {
        {{80, 30}, {71, 9}, Colour(BuiltinState::Setup)},
        {{71, 9}, {20, 30}, Colour(BuiltinState::Alarm)},
        {{20, 30}, {29, 51}, Colour(BuiltinState::Alarm)},
        {{29, 51}, {80, 30}, Colour(BuiltinState::CycleOn)},
    };
    EXPECT_EQ(Slices(plan), expected);
    for (const PlannedShape& shape : shapes) {
        if (shape.kind == ShapeKind::kPie) {
            EXPECT_EQ(shape.pen, Pen::Solid(shape.brush->color, 2));
        }
    }

    // The current status is alarm: the disc of radius 15 in its colour, the
    // caller's pen.
    EXPECT_EQ(shapes.back(), (PlannedShape{ShapeKind::kEllipse, {35, 15, 65, 45}, {}, {}, std::nullopt,
                                           Brush::Solid(Colour(BuiltinState::Alarm))}));
    EXPECT_TRUE(plan.Texts().empty()) << "no figure unless asked";
}

TEST_F(PieFixture, OneStateForTheWholeTimeIsOneFullCircle)
{
    // A slice of 360 degrees would start and end at the same point; the cut at 180 degrees gives
    // two halves with distinct ends.
    const ColorRef setup = Colour(BuiltinState::Setup);
    const std::vector<std::tuple<Point, Point, ColorRef>> halves = {{{80, 30}, {20, 30}, setup},
                                                                    {{20, 30}, {80, 30}, setup}};
    EXPECT_EQ(Slices(Plan(HistoryWith({{0, MakeStatus(kSetupState)}}), 3600)), halves);
}

TEST_F(PieFixture, SlicesOfTwoDegreesOrLessLeaveTheBackdrop)
{
    const ColorRef setup = Colour(BuiltinState::Setup);
    // One second of 360 is one degree. A thin slice is left out but still uses up its angle, so
    // production starts after it. At 1 degree the offsets are 29.995 and 0.52, cut to 29 and 0,
    // hence (79, 30); at 2 degrees the second is 1.05, cut to 1, hence (79, 29).
    const struct {
        Ticks setup_seconds;  // of 360 s; setup comes first in map order
        bool drawn;
        Point next_start;  // where the production slice starts
    } cases[] = {{1, false, {79, 30}}, {2, false, {79, 29}}, {3, true, {79, 29}}};
    for (const auto& c : cases) {
        const MachineHistory history = HistoryWith({{0, MakeStatus(kSetupState)}, {c.setup_seconds, CycleOnStatus()}});
        const auto slices = Slices(Plan(history, 360));
        ASSERT_FALSE(slices.empty());
        EXPECT_EQ(std::get<2>(slices.front()) == setup, c.drawn) << c.setup_seconds << " degrees";
        const auto& production = slices[c.drawn ? 1 : 0];
        EXPECT_EQ(std::get<0>(production), c.next_start) << c.setup_seconds << " degrees";
    }
}

TEST_F(PieFixture, NoDataIsOneCycleOffCircleWithTheCurrentStateInTheCentre)
{
    const ColorRef cycle_off = Colour(BuiltinState::CycleOff);
    MachineHistory no_records;
    no_records.status_before = MakeStatus(kSetupState);
    // Both records lie past the 100 s asked for, so no state has any time by then. The disc still
    // takes the last record's state, and with no records at all it takes status_before.
    const MachineHistory all_after_until = HistoryWith({{500, MakeStatus(kAlarmState)}, {600, CycleOnStatus()}});
    const struct {
        const char* name;
        const MachineHistory* history;
        ColorRef centre;
    } cases[] = {
        {"no status records", &no_records, Colour(BuiltinState::Setup)},
        {"records after the time: a zero sum", &all_after_until, Colour(BuiltinState::CycleOn)},
    };
    for (const auto& c : cases) {
        const std::vector<PlannedShape> shapes = Plan(*c.history, 100).Shapes();
        // Backdrop, cycle-off circle and disc: the circle is one ellipse over the full square, not
        // two pie halves.
        ASSERT_EQ(shapes.size(), 3u) << c.name;
        EXPECT_EQ(shapes[1], (PlannedShape{ShapeKind::kEllipse, {20, 0, 80, 60}, {}, {}, Pen::Solid(cycle_off, 2),
                                           Brush::Solid(cycle_off)}))
            << c.name;
        EXPECT_EQ(shapes[2].brush, Brush::Solid(c.centre)) << c.name;
    }
}

TEST_F(PieFixture, SumsBeyondSixtyFourBitsKeepTheirShares)
{
    // 5e18 ticks each: the total passes the largest 64-bit value.
    MachineHistory history;
    // Raw ticks are pushed here because HistoryWith and Plan count in seconds and would multiply
    // them. Setup runs from -5e18 to 0 and alarm from 0 to 5e18: the sum, 1e19, exceeds 9.22e18,
    // yet each share must stay one half.
    history.statuses.push_back({-5'000'000'000'000'000'000, MakeStatus(kSetupState), StateRecord::kNoCount, {}});
    history.statuses.push_back({0, MakeStatus(kAlarmState), StateRecord::kNoCount, {}});
    Rect rect{0, 0, 60, 60};
    HistoryTotalsCache totals;
    const ChartPlan plan = PlanStatePie(rect, history, totals, table, options, position, false, false,
                                        5'000'000'000'000'000'000, kBackground);
    const std::vector<std::tuple<Point, Point, ColorRef>> halves = {
        {{60, 30}, {0, 30}, Colour(BuiltinState::Setup)}, {{0, 30}, {60, 30}, Colour(BuiltinState::Alarm)}};
    EXPECT_EQ(Slices(plan), halves);
}

TEST_F(PieFixture, TheCentreDisc)
{
    // The one status in these cases that the blink acts on; outside the blink phase it has the
    // Locked colour.
    const MachineStatus locked_idle = MakeStatus(kProductionState, kCycleOff, true);
    const struct {
        const char* name;
        MachineStatus current;
        bool hollow;
        bool blink;
        ColorRef disc;
    } cases[] = {
        {"hollow", MakeStatus(kSetupState), true, false, kBackground},
        {"hollow wins over the blink", locked_idle, true, false, kBackground},
        {"locked idle in the blink phase", locked_idle, false, true, kBackground},
        {"locked idle otherwise", locked_idle, false, false, Colour(BuiltinState::Locked)},
        {"any other state", CycleOnStatus(), false, true, Colour(BuiltinState::CycleOn)},
    };
    for (const auto& c : cases) {
        // Ten seconds of setup come first, so the disc has to follow the last record.
        const MachineHistory history = HistoryWith({{0, MakeStatus(kSetupState)}, {10, c.current}});
        const std::vector<PlannedShape> shapes = Plan(history, 100, c.hollow, c.blink).Shapes();
        EXPECT_EQ(shapes.back().brush, Brush::Solid(c.disc)) << c.name;
        EXPECT_EQ(shapes.back().pen, std::nullopt) << c.name;
    }
}

TEST_F(PieFixture, TheFigure)
{
    // A shift of 10,000 s that `until` lies outside (the whole shift counts
    // as planned), with 8,761 s of production cycle on: utilisation 0.8761,
    // and no parts, so the OEE is 0.
    position.shift.length = 10'000 * kTicksPerSecond;
    // Production runs for 108,761 - 100,000 = 8,761 s of the 10,000 s shift. The second record
    // then makes cycle off the current state, and its colour is the one the text must contrast
    // with.
    const MachineHistory history = HistoryWith({{100'000, CycleOnStatus()}, {108'761, CycleOffStatus()}});
    const auto only = [](bool availability, bool performance, bool quality, bool utilization) {
        OeeDisplaySettings oee;
        oee.show_availability = availability;
        oee.show_performance = performance;
        oee.show_quality = quality;
        oee.show_utilization = utilization;
        oee.decimal_places = 1;
        return oee;
    };
    const struct {
        const char* name;
        OeeDisplaySettings oee;
        bool show;
        const char16_t* text;  // null: no figure
    } cases[] = {
        {"utilisation only", only(false, false, false, true), true, u"87.6%"},
        {"any of the other three: their product", only(false, false, true, true), true, u"0.0%"},
        {"the figure not asked for", only(true, true, true, true), false, nullptr},
        {"no flag set", only(false, false, false, false), true, nullptr},
    };
    for (const auto& c : cases) {
        options = {c.oee, c.show};
        const ChartPlan plan = Plan(history, 110'000);
        if (c.text == nullptr) {
            EXPECT_TRUE(plan.Texts().empty()) << c.name;
            continue;
        }
        const std::vector<PlannedText> texts = plan.Texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        const PlannedText& text = texts.front();
        EXPECT_EQ(text.text, c.text) << c.name;
        EXPECT_EQ(text.rect, (Rect{35, 15, 65, 45})) << c.name;
        EXPECT_EQ(text.format, 37u) << c.name;
        EXPECT_EQ(text.color, ContrastTextColor(Colour(BuiltinState::CycleOff))) << c.name;
        // Transparent text keeps the disc visible behind the figure.
        EXPECT_EQ(plan.text_mode, BackgroundMode::kTransparent) << c.name;
    }
}

TEST_F(PieFixture, PaintedWithTheMachinesTableAndPutsTheCanvasBack)
{
    MachineEntry entry;
    {
        LockedMachine machine(entry);
        // A colour written to this machine's own table, so that finding it in the brushes shows
        // which table the drawing read.
        machine.RawConfiguration().monitoring.states.SetSetup(StateDefinition("SETUP", "", "", {}, 0x123456));
        machine.History() = HistoryWith({{0, MakeStatus(kSetupState)}});
    }
    RecordingCanvas canvas;
    // A dotted pen differs from the solid pens of the slices, so both its use for the backdrop and
    // its return afterwards can be recognised.
    canvas.SelectPen(Pen::Dotted(0x0000FF));
    const CanvasState before = canvas.State();
    {
        LockedMachine machine(entry);
        HistoryTotalsCache totals;
        DrawMachineStatePie(canvas, {0, 0, 40, 40}, machine, totals, options, false, false, 60 * kTicksPerSecond,
                            kBackground);
    }
    EXPECT_EQ(canvas.State(), before);
    const std::vector<CanvasCall> pies = canvas.CallsOf(CanvasVerb::kPie);
    ASSERT_EQ(pies.size(), 2u);
    EXPECT_EQ(pies[0].state.brush, Brush::Solid(0x123456));
    const std::vector<CanvasCall> ellipses = canvas.CallsOf(CanvasVerb::kEllipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].state.pen, Pen::Dotted(0x0000FF)) << "the backdrop in the caller's pen";
    // The pie has radius 20 around (20, 20), so the disc of half that radius spans 10 to 30.
    EXPECT_EQ(ellipses[1].rect, (Rect{10, 10, 30, 30}));
    EXPECT_EQ(ellipses[1].state.brush, Brush::Solid(0x123456));
}

}  // namespace
}  // namespace ovra
