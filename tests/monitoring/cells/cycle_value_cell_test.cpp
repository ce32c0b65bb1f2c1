/*
 * Checks the cycle gauge from its number format up to the drawn cell. CycleGaugeScaleOf gives the
 * band and the ignore limits of a CycleStandard, PlanCycleValueCell lays out zones, labels, ticks
 * and an optional marker, and CycleGaugeMarker works out a marker from a MachineHistory.
 * DrawCycleValueCell goes from the history to the canvas in one call and takes the time from the
 * clock. Fills are compared in their exact order, because later ones cover earlier ones. The
 * shared 200 x 90 cell lets the columns be worked out by hand.
 */
#include "monitoring/cells/cycle_value_cell.h"

#include "foundation/clock.h"
#include "machines/history/machine_history.h"
#include "machines/production/cycle_standard.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/cells/cycle_time_text.h"
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ovra {
namespace {

// 200 x 90: the bar is the top 60 px; the labels' band is the bottom 30 px
// lifted by 3.
constexpr Rect kCell{0, 0, 200, 90};
// Means that no limit is given: as ignore_below it comes out as 0, as ignore_above as no upper
// limit.
constexpr std::int32_t kUnset = -1;
constexpr Ticks kSecond = kTicksPerSecond;

// What secondary means depends on the type. In MinMax it is the upper limit in seconds; in
// CycleCount it is a percentage around primary, so 20 and 10 give a band from 18 to 22.
CycleStandard Standard(CycleStandardType type, std::int32_t primary, std::int32_t secondary,
                       std::int32_t below = kUnset, std::int32_t above = kUnset)
{
    CycleStandard s;
    s.type = type;
    s.primary = primary;
    s.secondary = secondary;
    s.ignore_below = below;
    s.ignore_above = above;
    return s;
}

// Zones span the bar's full height of 60 px, so only their columns differ.
Rect Zone(int from, int to)
{
    return {from, 0, to, 60};
}

TEST(FormatCycleTime, WholeSecondsDecimalsAndMinutes)
{
    // Whole seconds show without a decimal, while minutes, which are seconds / 60, keep one even
    // at zero. Negative values and NaN read as zero. 4294967294 is twice the largest int32, the
    // sum of two limits at their maximum.
    const struct {
        bool minutes;
        double seconds;
        std::u16string text;
    } cases[] = {
        {false, 42.0, u"42"}, {false, 42.34, u"42.3"}, {true, 90, u"1.5"},  {false, -5, u"0"},
        {true, -5, u"0.0"},   {false, 37.5, u"37.5"},  {false, 0, u"0"},    {true, 0, u"0.0"},
        {false, 4294967294.0, u"4294967294"},          {false, std::numeric_limits<double>::quiet_NaN(), u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCycleTime(c.minutes, c.seconds), c.text) << c.minutes << " " << c.seconds;
}

TEST(CycleGaugeScale, IgnoreLimitsByMode)
{
    using T = CycleStandardType;
    // The cast makes a mode that has no named enumerator, to reach the fallback for unknown bytes.
    const auto mode_byte = [](std::uint8_t value) { return static_cast<T>(value); };
    const struct {
        const char* name;
        CycleStandard standard;
        double below;
        std::optional<double> above;
    } cases[] = {
        {"unset", Standard(T::MinMax, 60, 90), 0, std::nullopt},
        {"mode 0 takes them unchanged", Standard(T::MinMax, 60, 90, 20, 200), 20, 200.0},
        {"mode 1 takes them unchanged", Standard(T::Ideal, 60, 10, 20, 200), 20, 200.0},
        {"mode 2: percent of the primary", Standard(T::CycleCount, 20, 10, 50, 50), 10, 30.0},
        {"mode 3: percent of 360000 / primary", Standard(T::CycleRate, 1200, 10, 10, 20), 270, 360.0},
        {"mode 3 with primary 0", Standard(T::CycleRate, 0, 10, 10, 20), 0, 0.0},
        {"mode 3 below 0 gives 0", Standard(T::CycleRate, 1200, 10, 150), 0, std::nullopt},
        {"below 1 gives 0 (0.5 in mode 2)", Standard(T::CycleCount, 10, 10, 95), 0, std::nullopt},
        {"0 in mode 0 stays 0", Standard(T::MinMax, 60, 90, 0, 0), 0, 0.0},
        {"an unknown mode byte takes them unchanged", Standard(mode_byte(9), 60, 90, 20, 200), 20, 200.0},
        {"limits beyond 10^9 in mode 2", Standard(T::CycleCount, 2000000000, 10, 2000000000, 2000000000), 0,
         2000000000.0 * 2000000000.0 / 100 + 2000000000.0},
    };
    for (const auto& c : cases) {
        // In mode 2 the limits are percentages of primary: 20 less 50 % is 10, and 20 plus 50 % is
        // 30. In mode 3 the base is 360000 / 1200 = 300, so 10 % below gives 270 and 20 % above
        // gives 360. A lower limit that falls under 1 in these modes becomes 0, as with 10 less 95
        // % = 0.5.
        const CycleGaugeScale scale = CycleGaugeScaleOf(c.standard);
        EXPECT_DOUBLE_EQ(scale.ignore_below, c.below) << c.name;
        // Checked before the value is read, as an empty optional must not be dereferenced. No
        // upper limit is also a different result from an upper limit of 0.
        ASSERT_EQ(scale.ignore_above.has_value(), c.above.has_value()) << c.name;
        if (c.above) {
            EXPECT_DOUBLE_EQ(*scale.ignore_above, *c.above) << c.name;
        }
    }
    const CycleGaugeScale band = CycleGaugeScaleOf(Standard(T::MinMax, 60, 90));
    EXPECT_EQ(band.lower, 60);
    EXPECT_EQ(band.upper, 90);
}

TEST(CycleValueCell, MinMaxGaugeOf60And90Seconds)
{
    // Columns are 200 * seconds / 150, so 60 s lies at 80 and 90 s at 120. Green is laid to the
    // right end and orange then covers it from 120 on. The silver fill without width is the lower
    // ignore limit of 0; an unset upper limit adds no fill.
    const CellPlan plan = PlanCycleValueCell(kCell, Standard(CycleStandardType::MinMax, 60, 90), std::nullopt);
    // g = 150 s: yellow to 40 %, orange from 60 %, no ignore limits.
    EXPECT_EQ(plan.Fills(), (std::vector<PlannedFill>{{Zone(0, 80), kCellYellow},
                                                      {Zone(80, 200), kCellGreen},
                                                      {Zone(120, 200), kCellOrange},
                                                      {Zone(0, 0), kCellSilver}}));

    const std::vector<PlannedText> texts = plan.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // The labels are a quarter, half and three quarters of the 150 s. Each rectangle is centred on
    // its tick: 0 to 100 on column 50, 0 to 200 on 100, and 100 to 200 on 150.
    EXPECT_EQ(texts[0], (PlannedText{{0, 57, 100, 87}, u"37.5", kCellLabelCentered, std::nullopt, std::nullopt}));
    EXPECT_EQ(texts[1], (PlannedText{{0, 57, 200, 87}, u"75", kCellLabelCentered, std::nullopt, std::nullopt}));
    EXPECT_EQ(texts[2], (PlannedText{{100, 57, 200, 87}, u"112.5", kCellLabelCentered, std::nullopt, std::nullopt}));
    EXPECT_EQ(texts[3], (PlannedText{{0, 0, 200, 60}, u"[sec]", kCellTextCentered, std::nullopt, std::nullopt}));

    // The ticks, in the caller's pen, from the middle of the bar down.
    EXPECT_EQ(plan.Lines(), (std::vector<PlannedLine>{{{50, 30}, {50, 60}, std::nullopt},
                                                      {{100, 30}, {100, 60}, std::nullopt},
                                                      {{150, 30}, {150, 60}, std::nullopt}}));
    EXPECT_EQ(plan.Edges(), (std::vector<PlannedEdge>{{kCell, EdgeKind::kSunken}}));
    EXPECT_EQ(plan.background_mode, BackgroundMode::kTransparent);
}

TEST(CycleValueCell, ZonesMarkerAndUnits)
{
    using T = CycleStandardType;
    CycleStandard long_ok = Standard(T::MinMax, 60, 90);
    // A set flag leaves out the orange zone, so the green beneath it stays visible to the right
    // end.
    long_ok.long_cycles_ok = 1;
    const CellPlan no_orange = PlanCycleValueCell(kCell, long_ok, std::nullopt);
    for (const PlannedFill& fill : no_orange.Fills())
        EXPECT_NE(fill.color, kCellOrange);

    // Ignore limits: silver up to 15 s and from 135 s.
    const CellPlan ignored = PlanCycleValueCell(kCell, Standard(T::MinMax, 60, 90, 15, 135), 75.0);
    // Yellow, green and orange come first and the silver zones go over them: 200 * 15 / 150 = 20
    // and 200 * 135 / 150 = 180.
    const std::vector<PlannedFill> fills = ignored.Fills();
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[3], (PlannedFill{Zone(0, 20), kCellSilver}));
    EXPECT_EQ(fills[4], (PlannedFill{Zone(180, 200), kCellSilver}));
    // The marker at 75 s: a 3-px blue line across the bar, before the ticks.
    const std::vector<PlannedLine> lines = ignored.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (PlannedLine{{100, 0}, {100, 60}, Pen::Solid(kCycleMarkerBlue, 3)}));

    CycleStandard minutes = Standard(T::MinMax, 60, 90);
    minutes.minutes = 1;
    // 37.5 / 60 = 0.625 and 112.5 / 60 = 1.875, each shown with one decimal.
    const CellPlan in_minutes = PlanCycleValueCell(kCell, minutes, std::nullopt);
    EXPECT_NE(in_minutes.FindText(u"[min]"), nullptr);
    EXPECT_NE(in_minutes.FindText(u"0.6"), nullptr);  // 37.5 s
    EXPECT_NE(in_minutes.FindText(u"1.9"), nullptr);  // 112.5 s

    CycleStandard counts = Standard(T::CycleCount, 20, 10);
    counts.minutes = 1;
    // The minutes flag does not turn the unit into [min], since counts have a unit of their own.
    // FindText points into the temporary plan, which lives only to the end of the statement, so
    // the pointer is compared at once and not kept.
    EXPECT_NE(PlanCycleValueCell(kCell, counts, 3.0).FindText(u"[cyc/min]"), nullptr);
    EXPECT_NE(PlanCycleValueCell(kCell, Standard(T::Ideal, 60, 10), std::nullopt).FindText(u"[sec]"), nullptr);
}

TEST(CycleValueCell, AnEmptyScaleIsAllGreenWithoutMarker)
{
    using T = CycleStandardType;
    // Each standard has a scale of length 0; in the last one -30 and 30 cancel out. No column can
    // be worked out on such a scale, so the marker given at 12 s and the ignore limits leave no
    // trace, and a single label spans the whole bar.
    for (const CycleStandard& standard : {Standard(T::MinMax, 0, 0), Standard(T::Ideal, 0, 0),
                                          Standard(T::CycleCount, 0, 0), Standard(T::CycleRate, 0, 0, 10, 10),
                                          Standard(T::MinMax, -30, 30, 5, 5)}) {
        const CellPlan plan = PlanCycleValueCell(kCell, standard, 12.0);
        EXPECT_EQ(plan.Fills(), (std::vector<PlannedFill>{{Zone(0, 200), kCellGreen}}));
        EXPECT_EQ(plan.Lines().size(), 3u);  // the ticks only
        ASSERT_EQ(plan.Texts().size(), 2u);
        EXPECT_EQ(plan.Texts()[0].text, u"0.0");
        EXPECT_EQ(plan.Texts()[0].rect, (Rect{0, 57, 200, 87}));
    }
}

TEST(CycleValueCell, ServerValuesAtTheLimitsStayInsideTheBar)
{
    using T = CycleStandardType;
    // Two limits of this size add up to 2^32 - 2, and the marker of 1e18 fits no 32-bit int. Sums
    // and columns therefore need a wider type and have to be held to the bar before they become
    // int.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* name;
        CycleStandard standard;
        std::optional<double> marker;
    } cases[] = {
        {"limits of 2^31 seconds", Standard(T::MinMax, kMax, kMax, kMax, kMax), 1e18},
        {"a huge upper limit", Standard(T::MinMax, 1, kMax, 0, kMax), 2.0},
        {"negative limits", Standard(T::MinMax, -kMax, -5, kMax, kMax), -1e18},
        {"a marker of negative seconds", Standard(T::MinMax, 60, 90), -5.0},
        {"a rate beyond the scale", Standard(T::CycleCount, 10, 10, 0, kMax), 1e12},
    };
    for (const auto& c : cases) {
        // After the normal cell come an empty rectangle, one of a single pixel, and one turned
        // inside out.
        for (const Rect& rect : {kCell, Rect{0, 0, 0, 0}, Rect{7, 7, 8, 8}, Rect{5, 5, 2, 2}}) {
            const CellPlan plan = PlanCycleValueCell(rect, c.standard, c.marker);
            // In the inverted rectangle right is 2 and left is 5. The bar then has no width, and
            // each step has to sit at column 5.
            const int right = std::max(rect.left, rect.right);
            for (const PlannedFill& fill : plan.Fills()) {
                EXPECT_GE(fill.rect.left, rect.left) << c.name;
                EXPECT_LE(fill.rect.right, right) << c.name;
            }
            for (const PlannedLine& line : plan.Lines()) {
                // Checking the start point is enough, because the marker and the ticks are
                // vertical and end in the same column.
                EXPECT_GE(line.from.x, rect.left) << c.name;
                EXPECT_LE(line.from.x, right) << c.name;
            }
            // There is no expectation here: plans for such rectangles just have to paint without
            // failing.
            RecordingCanvas canvas;
            PaintCellPlan(canvas, plan);
        }
    }
    const CellPlan huge = PlanCycleValueCell(kCell, Standard(T::MinMax, kMax, kMax), std::nullopt);
    EXPECT_NE(huge.FindText(u"2147483647"), nullptr);  // g / 2
}

class CycleGaugeMarkerTest : public ::testing::Test {
protected:
    static MachineStatus Production(std::uint8_t cycle)
    {
        MachineStatus status;
        status.state = kProductionState;
        status.cycle = cycle;
        return status;
    }

    // A fixed base time; the expected markers depend only on the distance from it.
    const Ticks start_ = 1'700'000'000 * kSecond;
    MachineHistory history_;
};

TEST_F(CycleGaugeMarkerTest, SecondsSinceTheProductionCycleStartAtMostTheScale)
{
    const CycleStandard standard = Standard(CycleStandardType::MinMax, 60, 90);
    history_.AddStatus(Production(kCycleOff), start_);
    EXPECT_EQ(CycleGaugeMarker(history_, standard, start_ + 30 * kSecond), std::nullopt);  // cycle off

    history_.AddStatus(Production(kCycleOn), start_ + 10 * kSecond);
    // The cycle began at 10 s, so a reading at 40 s gives 30. At 1000 s it would be 990 and is
    // held to 60 + 90 = 150. A reading before the start stays negative and is not raised to 0.
    EXPECT_EQ(CycleGaugeMarker(history_, standard, start_ + 40 * kSecond), 30.0);
    EXPECT_EQ(CycleGaugeMarker(history_, standard, start_ + 1000 * kSecond), 150.0);  // L + U
    EXPECT_EQ(CycleGaugeMarker(history_, standard, start_ + 5 * kSecond), -5.0);      // a clock behind

    // A cycle on in setup has no production cycle start: 0.
    MachineHistory setup;
    MachineStatus setup_cycle;
    setup_cycle.state = kSetupState;
    setup_cycle.cycle = kCycleOn;
    setup.AddStatus(setup_cycle, start_);
    // Not the same as a cycle that is off, which gives no marker at all.
    EXPECT_EQ(CycleGaugeMarker(setup, standard, start_ + 40 * kSecond), 0.0);
}

TEST_F(CycleGaugeMarkerTest, CycleCountModeShowsTheCurrentRate)
{
    const CycleStandard standard = Standard(CycleStandardType::CycleCount, 20, 10);
    history_.AddStatus(Production(kCycleOff), start_);
    history_.AddStatus(Production(kCycleOn), start_ + 60 * kSecond);
    history_.AddCycleCount(6, start_ + 61 * kSecond, false);
    // The 2 minutes run from the cycle start at 60 s, not from the first status or from the count
    // at 61 s.
    ManualClock clock(start_ + 180 * kSecond);  // 6 counts in 2 minutes
    // DrawCycleValueCell takes no time argument, so the override has to stay in force until it has
    // drawn. As it is declared after clock, it is undone before the clock is destroyed.
    ScopedClockOverride use(clock);
    EXPECT_EQ(CycleGaugeMarker(history_, standard, clock.Now()), 3.0);

    // Drawn: the scale runs to L + U = 18 + 22 counts a minute, so 3 sits at
    // 3 / 40 of the bar.
    RecordingCanvas canvas;
    DrawCycleValueCell(canvas, kCell, history_, standard);
    std::vector<CanvasCall> lines = canvas.CallsOf(CanvasVerb::kPolyline);
    // The marker and the three ticks. The marker comes first, at column 200 * 3 / 40 = 15.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{15, 0}, {15, 60}}));
    EXPECT_EQ(lines[0].state.pen, Pen::Solid(kCycleMarkerBlue, 3));
    EXPECT_NE(canvas.FindText(u"[cyc/min]"), nullptr);
}

}  // namespace
}  // namespace ovra
