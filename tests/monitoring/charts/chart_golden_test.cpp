// Pictures of the charts without their texts (glyphs differ between
// machines; the texts are checked on the recording canvas).
#include "machines/history/history_totals_cache.h"
#include "machines/production/shift_schedule.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/charts/state_pie.h"
#include "monitoring/charts/state_timeline.h"
#include "platform/core/drawing/recording_canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "tests/monitoring/charts/chart_history.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/scripted_services.h"
#include "tests/support/widget_suite.h"

#include <gtest/gtest.h>

#include <variant>

namespace ovra {
namespace {

using test::CycleOffStatus;
using test::CycleOnStatus;
using test::HistoryWith;
using test::MakeStatus;

// Works on its own copy of the plan, and the remaining steps keep their order, so shapes still
// cover each other as planned.
ChartPlan WithoutTexts(ChartPlan plan)
{
    std::erase_if(plan.steps, [](const ChartStep& step) { return std::holds_alternative<PlannedText>(step); });
    return plan;
}

// Fixes the system colours for each test, so that the pictures do not vary with the desktop's
// settings, and supplies the default state table.
class ChartPictures : public test::WidgetSuite {
protected:
    test::FixedSystemColors colors_;
    MachineStateTable table_;
};

TEST_F(ChartPictures, ThreeSlicesAndTheCentreDisc)
{
    // Setup a quarter, alarm three eighths (across 9 o'clock), production
    // cycle on the rest; the machine is in alarm now.
    const MachineHistory history =
        HistoryWith({{0, CycleOnStatus()}, {135, MakeStatus(kSetupState)}, {225, MakeStatus(kAlarmState)}});
    // The period is 360 s, so one second is one degree: cycle on takes 135, setup 225 - 135 = 90,
    // and alarm the last 135. The alarm record has no successor and runs to the end of the period,
    // which also makes it the current state.
    const QImage image = RenderCanvasImage(90, 90, [&](Canvas& canvas, const Rect&) {
        canvas.SelectPen(Pen::Solid(0x000000));
        canvas.SelectBrush(Brush::Solid(0xFFFFFF));
        Rect rect{5, 5, 85, 85};
        HistoryTotalsCache totals;
        PaintChartPlan(canvas, PlanStatePie(rect, history, totals, table_, {}, ShiftPosition{}, false, false,
                                            360 * kTicksPerSecond, 0xFFFFFF));
    });
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("state_pie.png")));
}

TEST_F(ChartPictures, StripOfFourStates)
{
    // The 210 px between x = 5 and x = 215 stand for 1000 s, or 0.21 px a second. Alarm therefore
    // starts near 5 + 21 = 26 and cycle off near 5 + 126 = 131.
    const MachineHistory history = HistoryWith({{0, MakeStatus(kSetupState)},
                                                {100, MakeStatus(kAlarmState)},
                                                {250, CycleOnStatus()},
                                                {600, CycleOffStatus()}});
    RecordingCanvas measure;  // only measures: the texts are dropped
    const QImage image = RenderCanvasImage(220, 40, [&](Canvas& canvas, const Rect&) {
        canvas.FillSolidRect({0, 0, 220, 40}, 0x000000);
        canvas.SelectPen(Pen::Solid(0xFFFFFF));
        StateTimelineArguments args(history, table_);
        args.visible = Rect{5, 5, 215, 35};
        args.draw_frame = true;
        args.t0 = 0;
        args.t1 = 1000 * kTicksPerSecond;
        // The data ends where the axis ends, so no stretch of the strip lies after the last known
        // moment.
        args.end_time = args.t1;
        PaintChartPlan(canvas, WithoutTexts(PlanStateTimeline(measure, args).plan));
    });
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("state_strip.png")));
}

}  // namespace
}  // namespace ovra
