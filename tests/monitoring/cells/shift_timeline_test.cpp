/*
 * Checks how a shift's cell shows its title, its state and, while the shift runs, its progress.
 * Most tests go through the fixture's Plan, which measures words on canvas_, reads the schedule in
 * plan_ and returns a CellPlan to compare by value; some then paint that plan to see what reaches
 * the canvas. The last test takes the whole path through DrawShiftTimeline, from a department list
 * and an explicit or overridden clock. Times are local, so the fixture's time zone has to be in
 * force whenever a moment is computed.
 */
#include "monitoring/cells/shift_timeline.h"

#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "machines/production/shift_schedule.h"
#include "monitoring/cells/cell_text.h"
#include "platform/core/drawing/recording_canvas.h"
#include "remote/department_shifts.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

constexpr Ticks H = kTicksPerHour;
constexpr Ticks M = kTicksPerMinute;
constexpr int kMonday = 1;

// 200 x 64: "SHIFT n" in the top 32 px, the state in the bottom 32. The
// recording canvas makes "CURRENT" 56 x 16, so its box is (72, 40)-(128, 56).
constexpr Rect kCell{0, 0, 200, 64};
constexpr Rect kTop{0, 0, 200, 32};
// The progress split and the state word are confined to this half; the title half keeps the
// caller's background unless a background colour is given.
constexpr Rect kBottom{0, 32, 200, 64};
constexpr Rect kCurrentBox{72, 40, 128, 56};

// The start counts from local midnight, and start and length are both in ticks.
Shift MakeShift(Ticks start, Ticks length)
{
    Shift s;
    s.start = start;
    s.length = length;
    return s;
}

// Shift 1 from 6 to 14 and shift 2 from 14 to 22 on Mondays.
ShiftSchedule TwoMondayShifts()
{
    // Slots left at their default count as absent, which is what makes index 2 read "N/A" below.
    ShiftSchedule plan;
    plan.days[kMonday][0] = MakeShift(6 * H, 8 * H);
    plan.days[kMonday][1] = MakeShift(14 * H, 8 * H);
    return plan;
}

class ShiftTimeline : public ::testing::Test {
protected:
    // 2024-03-04 was a Monday.
    static Ticks MondayAt(Ticks time_of_day) { return FromLocalDateAndTime(CalendarDate(2024, 3, 4), time_of_day); }

    // The canvas serves only to measure here: planning records no text lines, so a test may paint
    // the result on the same canvas and count them.
    CellPlan Plan(int index, Ticks now, const ShiftTimelineColors& colors = {}, const Rect& rect = kCell)
    {
        return PlanShiftTimeline(canvas_, rect, index, plan_, now, colors);
    }

    // Held for the life of each test, because MondayAt converts local time to ticks and would
    // otherwise depend on the zone of the machine running the test.
    test::ScopedTimeZone zone_{test::kCentralEuropeTz};
    RecordingCanvas canvas_;
    ShiftSchedule plan_ = TwoMondayShifts();
};

TEST_F(ShiftTimeline, TheRunningShiftSplitsCurrentAcrossItsProgress)
{
    // 17:00 is 3/8 through the second shift: the split is at 75 px, inside
    // the word's box.
    const CellPlan plan = Plan(1, MondayAt(17 * H));
    // The word lies over two fills, and an opaque text box would paint over the split beneath it.
    EXPECT_EQ(plan.background_mode, BackgroundMode::kTransparent);
    EXPECT_EQ(plan.Fills(), (std::vector<PlannedFill>{{{0, 32, 75, 64}, kCellDarkRed}, {{75, 32, 200, 64}, kCellSilver}}));
    // Both copies share a box exactly as wide as the word, so left and right alignment put the
    // letters in the same place. The clips meet at x = 75, and together the copies read as one
    // word that changes colour there.
    EXPECT_EQ(plan.Texts(),
              (std::vector<PlannedText>{
                  {kTop, u"SHIFT 2", kCellLineCentered, std::nullopt, std::nullopt},
                  {kCurrentBox, u"CURRENT", kCellLineLeft, kCellWhite, Rect{72, 40, 75, 56}},
                  {kCurrentBox, u"CURRENT", kCellLineRight, kCellBlack, Rect{75, 40, 128, 56}},
              }));
    EXPECT_EQ(plan.Edges(), (std::vector<PlannedEdge>{{kCell, EdgeKind::kSunken}}));

    // Painted, each copy is clipped to its side.
    PaintCellPlan(canvas_, plan);
    // The title comes first, then the left and the right copy of the word.
    std::vector<CanvasCall> lines = canvas_.CallsOf(CanvasVerb::kTextLine);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].rect, kCurrentBox);
    EXPECT_EQ(lines[1].state.clip, (Rect{72, 40, 75, 56}));
    EXPECT_EQ(lines[2].rect, kCurrentBox);
    EXPECT_EQ(lines[2].state.clip, (Rect{75, 40, 128, 56}));
}

TEST_F(ShiftTimeline, ASplitBesideTheWordLeavesOneCopy)
{
    // In order: the background of the whole cell, the elapsed part and the remaining part. With
    // the default colours the background fill is left out, as the two fills of the test above
    // show.
    const ShiftTimelineColors colors{0x303030, 0x00FF00, 0x000080};
    // 15:00: an eighth through, the split at 25 px, left of the word.
    const CellPlan early = Plan(1, MondayAt(15 * H), colors);
    EXPECT_EQ(early.Fills(), (std::vector<PlannedFill>{{kCell, 0x303030}, {{0, 32, 25, 64}, 0x00FF00},
                                                        {{25, 32, 200, 64}, 0x000080}}));
    // One title and one copy of the word. The split at 25 lies left of the box's edge at 72, so
    // the remaining side holds the whole word and its clip is the full box.
    ASSERT_EQ(early.Texts().size(), 2u);
    EXPECT_EQ(early.Texts()[1].clip, kCurrentBox);
    EXPECT_EQ(early.Texts()[1].color, kCellWhite);  // on navy
    // At the start of the shift nothing has elapsed.
    EXPECT_EQ(Plan(1, MondayAt(14 * H)).Fills().front().rect, (Rect{0, 32, 0, 64}));
    // 21:59: past the word, the right copy is left out.
    const CellPlan late = Plan(1, MondayAt(21 * H + 59 * M), colors);
    // 479 of 480 minutes have passed, which puts the split at about 199 px, beyond the box's right
    // edge at 128.
    ASSERT_EQ(late.Texts().size(), 2u);
    EXPECT_EQ(late.Texts()[1].clip, kCurrentBox);
    EXPECT_EQ(late.Texts()[1].color, kCellBlack);  // on green
}

TEST_F(ShiftTimeline, OtherShiftsReadFinishedOrNotAvailable)
{
    // Without a running shift there is no split: the lower half is one fill with a single centred
    // word. An index past the planned slots is accepted and still gets its title, counted from
    // one.
    const struct {
        const char* name;
        int index;
        Ticks now;
        const char16_t* word;
        const char16_t* title;
    } cases[] = {
        {"the first shift while the second runs", 0, MondayAt(17 * H), u"FINISHED", u"SHIFT 1"},
        {"a slot the plan lacks", 2, MondayAt(17 * H), u"N/A", u"SHIFT 3"},
        {"the second shift while the first runs", 1, MondayAt(8 * H), u"FINISHED", u"SHIFT 2"},  // a week ago
        {"index 5", 5, MondayAt(17 * H), u"N/A", u"SHIFT 6"},
    };
    for (const auto& c : cases) {
        const CellPlan plan = Plan(c.index, c.now);
        EXPECT_EQ(plan.Fills(), (std::vector<PlannedFill>{{kBottom, kCellDarkRed}})) << c.name;
        EXPECT_EQ(plan.Texts(),
                  (std::vector<PlannedText>{{kTop, c.title, kCellLineCentered, std::nullopt, std::nullopt},
                                            {kBottom, c.word, kCellLineCentered, kCellWhite, std::nullopt}}))
            << c.name;
    }
}

TEST_F(ShiftTimeline, WordsWiderThanTheCellAreLeftOut)
{
    // In 50 px "N/A" (24 px) fits, "FINISHED" and "CURRENT" (64 and 56 px)
    // do not.
    const Rect narrow{0, 0, 50, 64};
    // Only the state word is dropped for width. The title is planned regardless, so a count of 2
    // means title and word, and a count of 1 the title alone.
    EXPECT_EQ(Plan(2, MondayAt(17 * H), {}, narrow).Texts().size(), 2u);
    EXPECT_EQ(Plan(0, MondayAt(17 * H), {}, narrow).Texts().size(), 1u);
    const CellPlan current = Plan(1, MondayAt(17 * H), {}, narrow);
    EXPECT_EQ(current.Texts().size(), 1u);
    // The progress stays visible even when the word has no room.
    EXPECT_EQ(current.Fills().size(), 2u);

    // An empty cell, one of a single pixel and one with its corners the wrong way round must all
    // paint without any text, for a finished, a running and an absent shift.
    for (const Rect& tiny : {Rect{0, 0, 0, 0}, Rect{3, 3, 4, 4}, Rect{9, 9, 1, 1}}) {
        for (int index : {0, 1, 2}) {
            RecordingCanvas canvas;
            PaintCellPlan(canvas, Plan(index, MondayAt(17 * H), {}, tiny));
            EXPECT_TRUE(canvas.CallsOf(CanvasVerb::kTextLine).empty());
        }
    }
}

TEST_F(ShiftTimeline, DrawnFromTheFirstDepartmentsPlan)
{
    DepartmentShiftList departments;
    DepartmentShift first;
    first.name = "MACHINING";
    first.schedule = plan_;
    DepartmentShift second;
    second.name = "ASSEMBLY";
    // The second department has an empty schedule, so index 1 would read "N/A" instead of
    // "CURRENT" if its plan were used.
    departments.Assign({first, second});

    canvas_.SetTextColor(0x010203);
    const CanvasState before = canvas_.State();
    DrawShiftTimeline(canvas_, kCell, 1, departments, {}, MondayAt(17 * H));
    EXPECT_NE(canvas_.FindText(u"CURRENT"), nullptr);
    const CanvasCall* title = canvas_.FindText(u"SHIFT 2");
    ASSERT_NE(title, nullptr);
    // The title has no colour of its own in the plan and is drawn in the one the caller had set.
    EXPECT_EQ(title->state.text_color, 0x010203u);
    EXPECT_EQ(canvas_.State(), before);

    // At the station's clock; an empty list has no shifts at all.
    ManualClock clock(MondayAt(17 * H));
    // The call below passes no time and so reads the overridden clock. At 17:00 the first shift,
    // which ended at 14:00, is finished.
    ScopedClockOverride use(clock);
    canvas_.Clear();
    DrawShiftTimeline(canvas_, kCell, 0, departments, {});
    EXPECT_NE(canvas_.FindText(u"FINISHED"), nullptr);
    canvas_.Clear();
    DrawShiftTimeline(canvas_, kCell, 0, DepartmentShiftList{}, {});
    EXPECT_NE(canvas_.FindText(u"N/A"), nullptr);
}

}  // namespace
}  // namespace ovra
