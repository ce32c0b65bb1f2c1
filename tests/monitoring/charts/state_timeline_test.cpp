/*
 * Turns a machine's status history into a timeline of coloured, labelled segments and compares the
 * plan with rectangles and texts worked out by hand. A record's segment lasts until the next
 * record in the list, and the last one lasts until end_time. Times are scaled to columns between
 * t0 and t1, and a segment that does not advance by a column is not filled. PlanStateTimeline
 * gives the steps without painting; DrawStateTimeline paints them, then the axis and the frame,
 * and returns the timeline rectangle. The final test covers the lookup that supplies a mapped
 * history or a shared empty one.
 */
#include "monitoring/charts/state_timeline.h"

#include "machines/registry/machine_specifier.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/cells/cell_plan.h"
#include "monitoring/charts/history_map.h"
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

constexpr Ticks kSecond = kTicksPerSecond;

class StateTimeline : public ::testing::Test {
protected:
    MachineStateTable table_;
    RecordingCanvas canvas_;  // 8 px a character, 16 px a line

    // t0 = 0 s at x = 0 and t1 = 1000 s at x = 1000: a pixel a second.
    StateTimelineArguments Args(const MachineHistory& history) const
    {
        // The arguments refer to the caller's history and do not copy it: a later test changes its
        // history after building them and expects new labels. The history must outlive the result.
        StateTimelineArguments args(history, table_);
        args.t0 = 0;
        args.t1 = 1000 * kSecond;
        args.end_time = 1000 * kSecond;
        args.timeline = Rect{0, 10, 1000, 40};
        return args;
    }

    ColorRef Colour(BuiltinState state) const { return table_.Builtin(state).color; }

    // The label text of each labelled segment, in order.
    std::vector<std::u16string> Labels(const StateTimelineArguments& args)
    {
        std::vector<std::u16string> labels;
        for (const PlannedText& text : PlanStateTimeline(canvas_, args).plan.Texts())
            labels.push_back(text.text);
        return labels;
    }
};

TEST_F(StateTimeline, SegmentsBetweenTheRecordTimes)
{
    // No counts or overrides are given, so a label is the duration alone, in minutes and seconds:
    // 100 s is 1:40.
    const MachineHistory history = HistoryWith({{0, MakeStatus(kSetupState)},
                                                {100, MakeStatus(kAlarmState)},
                                                {250, CycleOnStatus()},
                                                {600, CycleOffStatus()}});
    const StateTimelinePlan planned = PlanStateTimeline(canvas_, Args(history));
    EXPECT_EQ(planned.timeline, (Rect{0, 10, 1000, 40}));
    const std::vector<PlannedFill> expected = {
        {{0, 10, 100, 40}, Colour(BuiltinState::Setup)},
        {{100, 10, 250, 40}, Colour(BuiltinState::Alarm)},
        {{250, 10, 600, 40}, Colour(BuiltinState::CycleOn)},
        {{600, 10, 1000, 40}, Colour(BuiltinState::CycleOff)},
    };
    EXPECT_EQ(planned.plan.Fills(), expected);
    EXPECT_EQ(Labels(Args(history)), (std::vector<std::u16string>{u"1:40", u"2:30", u"5:50", u"6:40"}));
}

// Many records to a column: every record's columns worked out one by one give
// the segments the timeline draws, wherever a record falls against a column's
// edge and whichever way the range runs.
TEST_F(StateTimeline, DenseRecordsFillTheColumnsEachRecordReaches)
{
    // The step and the first time place the records against the column edges. With a step one tick
    // short of 10 s and a first time of 1, the records fall one tick after an edge, then on one,
    // then one tick before, and drift further from there. In the range of 7 ticks a single tick
    // covers 1500 / 7, about 214 columns.
    const struct {
        const char* name;
        Ticks t0;
        Ticks t1;
        int width;
        Ticks step;  // between records
        Ticks first;
    } cases[] = {
        {"33 records a column", 0, 8 * 3600 * kSecond, 1500, 8 * 3600 * kSecond / 50'000, 0},
        {"records on the columns' edges", 0, 1000 * kSecond, 100, kSecond, 0},
        {"one tick either side of the edges", 0, 1000 * kSecond, 100, 10 * kSecond - 1, 1},
        {"backward range", 8 * 3600 * kSecond, 0, 1500, 8 * 3600 * kSecond / 50'000, 0},
        {"records before and after the range", 100 * kSecond, 200 * kSecond, 50, kSecond / 3, 50 * kSecond},
        {"a range of a few ticks", 0, 7, 1500, 1, -3},
        {"times near the end of the tick range", std::numeric_limits<Ticks>::max() - 1000 * kSecond,
         std::numeric_limits<Ticks>::max(), 300, kSecond / 30, std::numeric_limits<Ticks>::max() - 1000 * kSecond},
    };
    for (const auto& c : cases) {
        MachineHistory history;
        Ticks t = c.first;
        // The count limit also keeps t from overflowing near the largest tick: 20,000 steps of a
        // thirtieth of a second advance about 667 s of the 1000 s left. Where the records stop
        // before the range does, the last one stretches to end_time.
        for (int n = 0; n < 20'000 && t <= std::max(c.t0, c.t1); ++n, t += c.step) {
            const MachineStatus status = n % 3 == 0 ? MakeStatus(kSetupState) : n % 3 == 1 ? CycleOnStatus()
                                                                                          : CycleOffStatus();
            history.statuses.push_back({t, status, StateRecord::kNoCount, {}});
        }
        StateTimelineArguments args(history, table_);
        args.t0 = c.t0;
        args.t1 = c.t1;
        args.end_time = std::max(c.t0, c.t1);
        args.timeline = Rect{10, 0, 10 + c.width, 20};

        // The slow way, one record at a time: a record gives a segment when its end lies in a
        // later column than its start. Columns come from ScaledColumn and PositionInRange, so the
        // comparison is about which records reach a column, not about the scale.
        std::vector<PlannedFill> expected;
        const auto column = [&](Ticks time) { return ScaledColumn(10, c.width, PositionInRange(time, c.t0, c.t1), 1); };
        for (std::size_t i = 0; i < history.statuses.size(); ++i) {
            const Ticks end = i + 1 < history.statuses.size() ? history.statuses[i + 1].time : *args.end_time;
            const int x0 = column(history.statuses[i].time);
            const int x1 = column(end);
            if (x0 < x1)
                expected.push_back({{x0, 0, x1, 20}, table_.DefinitionFor(history.statuses[i].status).color});
        }
        // The first segment begins at the first record's column, and each
        // later one where the one before it ended.
        const std::vector<PlannedFill> fills = PlanStateTimeline(canvas_, args).plan.Fills();
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(fills, expected) << c.name;
    }
}

TEST_F(StateTimeline, TheTimelineRectangle)
{
    const MachineHistory history = HistoryWith({{0, MakeStatus(kSetupState)}});
    const Rect visible{0, 0, 500, 80};
    // From the visible rectangle: 500 / 50 = 10 px off each side and 80 / 8 = 10 px off the top,
    // with the bottom kept. When t0 equals t1 there is no scale, and nothing is drawn.
    const struct {
        const char* name;
        std::optional<Rect> timeline;
        std::optional<Rect> visible;
        Ticks t1_seconds;
        Rect returned;
        bool drawn;
    } cases[] = {
        {"from V: a fiftieth off each side, an eighth off the top", std::nullopt, visible, 1000, {10, 10, 490, 80},
         true},
        {"S given wins", Rect{1, 2, 3, 4}, visible, 1000, {1, 2, 3, 4}, true},
        {"neither: an empty rectangle", std::nullopt, std::nullopt, 1000, {}, false},
        {"t0 = t1: S as given", Rect{1, 2, 3, 4}, visible, 0, {1, 2, 3, 4}, false},
        {"t0 = t1 without S: empty", std::nullopt, visible, 0, {}, false},
    };
    for (const auto& c : cases) {
        StateTimelineArguments args = Args(history);
        args.timeline = c.timeline;
        args.visible = c.visible;
        args.t1 = c.t1_seconds * kSecond;
        // With the frame asked for, an empty call list shows that even the frame is left out.
        args.draw_frame = true;
        canvas_.Clear();
        EXPECT_EQ(DrawStateTimeline(canvas_, args), c.returned) << c.name;
        EXPECT_EQ(canvas_.Calls().empty(), !c.drawn) << c.name;
    }
}

TEST_F(StateTimeline, WhichSegmentsAreLabelled)
{
    // At 1000 s over 1000 px, 4 s is 4 px wide. Over 48 hours the day-long segments are about 500
    // px wide, so width is no obstacle and the limit of 24 hours decides alone.
    const struct {
        const char* name;
        Ticks t1;
        Ticks length;
        bool labelled;
    } cases[] = {
        {"4 px", 1000 * kSecond, 4 * kSecond, true},
        {"3 px", 1000 * kSecond, 3 * kSecond, false},
        {"24 hours less a second", 48 * kTicksPerHour, kTicksPerDay - kSecond, true},
        {"exactly 24 hours", 48 * kTicksPerHour, kTicksPerDay, false},
    };
    // Characters of no width: every label fits, so only the rules decide.
    canvas_.SetMetrics({.char_width = 0, .line_height = 16, .ascent = 13, .fixed_pitch = true});
    for (const auto& c : cases) {
        MachineHistory history;
        history.statuses.push_back({0, MakeStatus(kSetupState), StateRecord::kNoCount, {}});
        StateTimelineArguments args = Args(history);
        args.t1 = c.t1;
        args.end_time = c.length;
        EXPECT_EQ(Labels(args).size(), c.labelled ? 1u : 0u) << c.name;
    }
}

TEST_F(StateTimeline, TheFirstLabel)
{
    OverrideValues both;
    both.SetFeedOverride(95).SetSpindleOverride(80);
    OverrideInputs inputs;
    inputs.feed.SetMax(150);
    inputs.spindle.SetMax(120);
    // A maximum of 0 means the input has no range, and its override is then passed over in favour
    // of the next choice.
    OverrideInputs no_feed_input = inputs;
    no_feed_input.feed.SetMax(0);
    OverrideInputs no_inputs;
    constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();
    // The label takes the feed, else the spindle, else the rate, else the duration alone.
    // Overrides need the cycle on, recorded values and an input with a range. The rate is the
    // count per minute with the fraction cut: 30 in 2 minutes is 15, 5 is 2.5 and shows 2, and
    // 2,147,483,647 gives 1,073,741,823.
    const struct {
        const char* name;
        MachineStatus status;
        std::int32_t count;
        std::optional<OverrideValues> overrides;
        OverrideInputs inputs;
        std::u16string label;
    } cases[] = {
        {"feed while the cycle is on", CycleOnStatus(), 30, both, inputs, u"F:95% (2:00)"},
        {"spindle when the feed input has no range", CycleOnStatus(), 30, both, no_feed_input, u"S:80% (2:00)"},
        {"the rate without inputs", CycleOnStatus(), 30, both, no_inputs, u"15/min (2:00)"},
        {"the rate with no override values", CycleOnStatus(), 30, std::nullopt, inputs, u"15/min (2:00)"},
        {"overrides only while the cycle is on", MakeStatus(kSetupState), 5, both, inputs, u"2/min (2:00)"},
        {"a count of 0 is a rate", CycleOnStatus(), 0, std::nullopt, inputs, u"0/min (2:00)"},
        {"no count: the duration only", CycleOnStatus(), StateRecord::kNoCount, std::nullopt, inputs, u"2:00"},
        {"the largest count", CycleOnStatus(), kMaxCount, std::nullopt, inputs, u"1073741823/min (2:00)"},
    };
    for (const auto& c : cases) {
        MachineHistory history = HistoryWith({{0, c.status, c.count}});
        if (c.overrides)
            history.overrides.push_back({0, *c.overrides});
        StateTimelineArguments args = Args(history);
        // The single segment fills the whole 1000 px, so there is room for the longest label.
        args.t1 = 120 * kSecond;
        args.end_time = args.t1;
        args.override_inputs = c.inputs;
        args.timeline = Rect{0, 0, 1000, 20};  // one line: the labels join
        EXPECT_EQ(Labels(args), std::vector<std::u16string>{c.label}) << c.name;
    }
}

TEST_F(StateTimeline, OverridesInEffectAtEachSegmentsStart)
{
    // Feed 100 from 0 s and 80 from 150 s: the segment from 100 s shows the
    // value it started with, the one from 200 s the new one.
    MachineHistory history = HistoryWith({{0, CycleOnStatus()}, {100, CycleOnStatus()}, {200, CycleOnStatus()}});
    OverrideValues hundred;
    hundred.SetFeedOverride(100);
    OverrideValues eighty;
    eighty.SetFeedOverride(80);
    // Override times are raw ticks, so 150 s needs the factor here; HistoryWith takes seconds.
    history.overrides = {{0, hundred}, {150 * kSecond, eighty}};
    StateTimelineArguments args = Args(history);
    args.override_inputs.feed.SetMax(150);
    args.end_time = 300 * kSecond;
    args.timeline = Rect{0, 0, 1000, 50};  // two lines
    EXPECT_EQ(Labels(args), (std::vector<std::u16string>{u"F:100%\r\n1:40", u"F:100%\r\n1:40", u"F:80%\r\n1:40"}));

    // Values that begin only after a segment ends are not its values.
    history.overrides = {{150 * kSecond, eighty}};
    // The segment from 100 s had no values at its start, so it takes the first ones that begin
    // before it ends, at 150 s. The segment from 0 s ends at 100 s and shows its duration only.
    EXPECT_EQ(Labels(args), (std::vector<std::u16string>{u"1:40", u"F:80%\r\n1:40", u"F:80%\r\n1:40"}));
}

TEST_F(StateTimeline, EndsAndDisorder)
{
    const MachineStatus setup = MakeStatus(kSetupState);
    const MachineStatus alarm = MakeStatus(kAlarmState);
    // Records are not sorted: each is paired with the one after it in the list, and a pair that
    // goes back in time or stands still gives no fill. In the disordered case 500 to 200 is
    // dropped, while 200 to 400 and 400 to 600 remain. In the first case both ends of the alarm
    // segment clamp to column 1000, so it has no width.
    const struct {
        const char* name;
        MachineHistory history;
        std::optional<Ticks> end_seconds;
        std::vector<Rect> fills;
    } cases[] = {
        {"a last record after the end time: clamped to S.right", HistoryWith({{0, setup}, {1200, alarm}}), 1500,
         {{0, 10, 1000, 40}}},
        {"an end time before the first record", HistoryWith({{300, setup}}), 100, {}},
        {"records out of order", HistoryWith({{500, setup}, {200, alarm}, {400, setup}}), 600,
         {{200, 10, 400, 40}, {400, 10, 600, 40}}},
        {"equal times", HistoryWith({{100, setup}, {100, alarm}, {100, setup}}), 200, {{100, 10, 200, 40}}},
        {"without an end time: the last change", HistoryWith({{100, setup}, {300, alarm}}), std::nullopt,
         {{100, 10, 300, 40}}},
        {"no records", MachineHistory{}, 1000, {}},
    };
    for (const auto& c : cases) {
        StateTimelineArguments args = Args(c.history);
        args.end_time = c.end_seconds ? std::optional<Ticks>(*c.end_seconds * kSecond) : std::nullopt;
        std::vector<Rect> fills;
        for (const PlannedFill& fill : PlanStateTimeline(canvas_, args).plan.Fills())
            fills.push_back(fill.rect);
        EXPECT_EQ(fills, c.fills) << c.name;
    }

    const MachineHistory history = HistoryWith({{0, setup}, {500, alarm}});
    StateTimelineArguments args = Args(history);
    args.timeline = Rect{0, 10, 0, 40};
    EXPECT_TRUE(PlanStateTimeline(canvas_, args).plan.steps.empty()) << "a timeline of no width";
}

TEST_F(StateTimeline, UnmatchedStatesAndTheNameFilter)
{
    const MachineStatus unmatched = MakeStatus(StateId(3, StateKind::Unmatched));
    const MachineHistory history = HistoryWith({{0, unmatched}, {100, MakeStatus(kSetupState)}, {200, unmatched}});
    StateTimelineArguments args = Args(history);
    args.end_time = 300 * kSecond;

    // Empty lists, as every dashboard passes them: filled like any state.
    const ColorRef unmatched_colour = table_.DefinitionFor(unmatched).color;
    EXPECT_EQ(PlanStateTimeline(canvas_, args).plan.Fills().size(), 3u);
    EXPECT_EQ(PlanStateTimeline(canvas_, args).plan.Fills()[0].color, unmatched_colour);

    // With entries in both lists, unmatched states are drawn as rectangles with a pen and a brush
    // picked by state index, wrapping round the list. The setup segment between them remains a
    // plain fill.
    args.brushes = {Brush::Solid(1), Brush::Solid(2)};
    args.pens = {Pen::Solid(10), Pen::Solid(11), Pen::Solid(12)};
    const StateTimelinePlan listed = PlanStateTimeline(canvas_, args);
    // The rectangles reach one pixel further right and down than the fill of the same segment
    // would, 101 and 41 against 100 and 40.
    const std::vector<PlannedShape> expected = {
        {ShapeKind::kRectangle, {0, 10, 101, 41}, {}, {}, Pen::Solid(10), Brush::Solid(2)},
        {ShapeKind::kRectangle, {200, 10, 301, 41}, {}, {}, Pen::Solid(10), Brush::Solid(2)},
    };
    EXPECT_EQ(listed.plan.Shapes(), expected) << "state index 3: brush 3 mod 2, pen 3 mod 3";
    EXPECT_EQ(listed.plan.Fills().size(), 1u);

    // The filter names the states to paint; an empty filter, as above, lets the states through.
    args.name_filter = {"SETUP"};
    const StateTimelinePlan filtered = PlanStateTimeline(canvas_, args);
    EXPECT_TRUE(filtered.plan.Shapes().empty());
    ASSERT_EQ(filtered.plan.Fills().size(), 1u);
    EXPECT_EQ(filtered.plan.Fills()[0].rect, (Rect{100, 10, 200, 40}));
    EXPECT_EQ(filtered.plan.Texts().size(), 3u) << "every segment keeps its labels";
}

TEST_F(StateTimeline, LabelsOnTheCallersBackgroundThenTheAxisAndTheFrame)
{
    const MachineHistory history = HistoryWith({{0, MakeStatus(kSetupState)}, {500, MakeStatus(kAlarmState)}});
    StateTimelineArguments args = Args(history);
    args.visible = Rect{0, 0, 1000, 60};
    args.draw_frame = true;
    args.axis = Rect{0, 60, 1000, 100};
    // Axis labels would be recorded as texts too and upset the count of two below.
    args.axis_labels = false;

    canvas_.SetBkColor(0xABCDEF);
    canvas_.SetTextColor(0x000000);
    canvas_.SelectPen(Pen::Solid(0x00FF00));
    const CanvasState before = canvas_.State();
    EXPECT_EQ(DrawStateTimeline(canvas_, args), (Rect{0, 10, 1000, 40}));
    EXPECT_EQ(canvas_.State(), before);

    const std::vector<CanvasCall> texts = canvas_.CallsOf(CanvasVerb::kDrawText);
    ASSERT_EQ(texts.size(), 2u);
    for (const CanvasCall& text : texts)
        EXPECT_EQ(text.state.background_color, 0xABCDEFu) << "not the segment's colour";

    const std::vector<CanvasCall> lines = canvas_.CallsOf(CanvasVerb::kPolyline);
    ASSERT_EQ(lines.size(), 5u + 4u) << "five axis ticks, then the frame";
    const std::vector<Point> frame_start{{0, 60}, {0, 0}};
    // The axis took the first five polylines, so the frame's sides are 5 to 8: up the left side
    // first and back along the bottom last.
    EXPECT_EQ(lines[5].points, frame_start) << "from V's bottom-left corner up";
    EXPECT_EQ(lines[8].points, (std::vector<Point>{{1000, 60}, {0, 60}}));
    for (const CanvasCall& line : lines)
        EXPECT_EQ(line.state.pen, Pen::Solid(0x00FF00));
}

TEST_F(StateTimeline, OnlyVisibleSegmentsCostCanvasCalls)
{
    // 100,000 one-second records, a pixel a second, seen through 100 px. The
    // range is 2^17 s wide so that every record's position is exact.
    MachineHistory history;
    history.statuses.reserve(100'000);
    for (Ticks i = 0; i < 100'000; ++i)
        history.statuses.push_back({i * kSecond, MakeStatus(i % 2 ? kSetupState : kAlarmState), 5, {}});
    StateTimelineArguments args(history, table_);
    args.t1 = 131'072 * kSecond;
    args.end_time = 100'000 * kSecond;
    args.timeline = Rect{0, 0, 131'072, 20};
    args.visible = Rect{50'000, 0, 50'100, 20};

    DrawStateTimeline(canvas_, args);
    const std::vector<CanvasCall> fills = canvas_.CallsOf(CanvasVerb::kFillSolidRect);
    EXPECT_EQ(canvas_.Calls().size(), fills.size()) << "one-pixel segments have no labels";
    // Segments that only touch the view count as visible: the one from 49,999 s ends at x = 50,000
    // and the one from 50,100 s starts at the right edge, so 50,100 - 49,999 + 1 = 102.
    EXPECT_EQ(fills.size(), 102u) << "the segments from 49,999 s to 50,100 s";
    for (const CanvasCall& fill : fills) {
        EXPECT_GE(fill.rect.right, 50'000);
        EXPECT_LE(fill.rect.left, 50'100);
    }
}

TEST(HistoryOf, TheMappedHistoryOrTheSharedEmptyOne)
{
    MachineHistoryMap map;
    const MachineSpecifier loaded(0, 1, 2);
    const MachineSpecifier unloaded(0, 1, 3);
    map[loaded.Packed()] = std::make_unique<MachineHistory>(HistoryWith({{0, CycleOnStatus()}}));
    // A key with a null pointer and a missing key are different cases with the same result.
    map[unloaded.Packed()] = nullptr;

    // Addresses are compared because equal contents would not show whether the map's own history
    // or a copy came back.
    EXPECT_EQ(&HistoryOf(map, loaded), map[loaded.Packed()].get());
    EXPECT_EQ(&HistoryOf(map, unloaded), &EmptyMachineHistory());
    EXPECT_EQ(&HistoryOf(map, MachineSpecifier(3, 0, 0)), &EmptyMachineHistory());
    // The shared history has to stay empty, since both failed lookups above hand out this same
    // object.
    EXPECT_EQ(EmptyMachineHistory(), MachineHistory{});
}

}  // namespace
}  // namespace ovra
