// Pictures of the cells without their texts (glyphs differ between
// machines; the texts are checked on the recording canvas).
#include "foundation/calendar.h"
#include "machines/production/cycle_standard.h"
#include "machines/production/shift_schedule.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/cells/cycle_value_cell.h"
#include "monitoring/cells/override_bar.h"
#include "monitoring/cells/shift_timeline.h"
#include "monitoring/cells/state_tile.h"
#include "platform/core/drawing/recording_canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/scripted_services.h"
#include "tests/support/widget_suite.h"

#include <gtest/gtest.h>

#include <variant>

namespace ovra {
namespace {

// Takes the plan by value, so only the copy loses its texts. The other steps keep their order, on
// which the picture depends because later steps paint over earlier ones.
CellPlan WithoutTexts(CellPlan plan)
{
    std::erase_if(plan.steps, [](const PlannedStep& step) { return std::holds_alternative<PlannedText>(step); });
    return plan;
}

class CellPictures : public test::WidgetSuite {
protected:
    test::FixedSystemColors colors_;
    RecordingCanvas measure_;  // only measures: the texts are dropped
};

TEST_F(CellPictures, RaisedAndPressedTiles)
{
    const MachineStateTable table;
    MachineStatus setup;
    setup.state = kSetupState;
    setup.cycle = kCycleOn;
    const QImage image = RenderCanvasImage(130, 40, [&](Canvas& canvas, const Rect&) {
        // Both tiles show the same status at the same size of 55 x 30, 10 px apart. Only the first
        // flag differs: false for the raised tile, true for the pressed one.
        PaintCellPlan(canvas, WithoutTexts(PlanStateTile(measure_, {5, 5, 60, 35}, table, setup, false, false)));
        PaintCellPlan(canvas, WithoutTexts(PlanStateTile(measure_, {70, 5, 125, 35}, table, setup, true, false)));
    });
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("state_tiles.png")));
}

TEST_F(CellPictures, OverrideBarAt70Percent)
{
    const QImage image = RenderCanvasImage(110, 36, [&](Canvas& canvas, const Rect&) {
        // (120 - 50) / (150 - 50) is 70 % of the 100 px bar, so the fill runs from x = 5 to 75. It
        // is red because the value is above 100.
        PaintCellPlan(canvas, WithoutTexts(PlanOverrideBar({5, 3, 105, 33}, 50, 150, 120)));
    });
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("override_bar.png")));
}

TEST_F(CellPictures, CycleGaugeWithEveryZoneAndTheMarker)
{
    CycleStandard standard;
    // The scale of 60 + 90 = 150 s lies on 150 px, one pixel a second. Counted from the cell's
    // left edge at 5, yellow ends at 65, orange starts at 95, silver covers 5 to 20 and 140 to
    // 155, and the marker for 100 s stands at 105.
    standard.SetMinMaxLimits(60, 90, 15, 135);
    const QImage image = RenderCanvasImage(160, 50, [&](Canvas& canvas, const Rect&) {
        PaintCellPlan(canvas, WithoutTexts(PlanCycleValueCell({5, 2, 155, 47}, standard, 100.0)));
    });
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("cycle_gauge.png")));
}

TEST_F(CellPictures, CurrentShiftSplit)
{
    // Set before any time is worked out: now is given as a local time, and the picture must not
    // change with the zone of the machine that runs the test.
    test::ScopedTimeZone zone(test::kCentralEuropeTz);
    ShiftSchedule plan;
    // Index 1 is Monday; the shift starts at 14:00 and lasts 8 hours.
    plan.days[1][0] = Shift{14 * kTicksPerHour, 8 * kTicksPerHour, {}, {}};
    // Monday 2024-03-04 17:00: 3/8 of the shift gone.
    const Ticks now = FromLocalDateAndTime(CalendarDate(2024, 3, 4), 17 * kTicksPerHour);
    const ShiftTimelineColors colors{0xE0E0E0, std::nullopt, std::nullopt};
    const QImage image = RenderCanvasImage(90, 40, [&](Canvas& canvas, const Rect&) {
        PaintCellPlan(canvas, WithoutTexts(PlanShiftTimeline(measure_, {5, 2, 85, 38}, 0, plan, now, colors)));
    });
    EXPECT_TRUE(test::MatchesGolden(image, test::GoldenFile("shift_current.png")));
}

}  // namespace
}  // namespace ovra
