/*
 * Checks the line of text above a machine's timeline, which is built as a sequence of text runs
 * and coloured boxes from the machine's figures and the display settings. The tests start from one
 * sample machine, change some inputs or switches, and compare the joined text and the box colours
 * separately. Two further tests cover the joined OEE figures and the classing of a cycle rate.
 */
#include "monitoring/timeline_dashboard/timeline_text_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ovra {
namespace {

using TextRun = TimelineTextRun;

TextRun Text(std::u16string text)
{
    return {TimelineTextRun::Kind::kText, std::move(text), std::nullopt};
}
// No colour means a square that is drawn unfilled.
TextRun Box(std::optional<ColorRef> fill)
{
    return {TimelineTextRun::Kind::kBox, {}, fill};
}

// The texts of the line joined, boxes as "#".
std::u16string Joined(const std::vector<TextRun>& runs)
{
    std::u16string out;
    for (const TextRun& run : runs) {
        out += run.kind == TimelineTextRun::Kind::kText ? run.text : u"#";
    }
    return out;
}

std::vector<ColorRef> BoxFills(const std::vector<TextRun>& runs)
{
    std::vector<ColorRef> out;
    for (const TextRun& run : runs) {
        if (run.kind == TimelineTextRun::Kind::kBox) {
            // The marker keeps an unfilled box in the list, so that the number and order of the
            // boxes are checked too.
            out.push_back(run.fill.value_or(0xDEADBEEF));
        }
    }
    return out;
}

// With all four figures off, the OEE part still leaves an unfilled square in the line. Only
// switching timeline_oee off removes that as well.
DashboardSettings NoOeeFigures()
{
    DashboardSettings settings;
    settings.oee.show_availability = settings.oee.show_performance = settings.oee.show_quality =
        settings.oee.show_utilization = false;
    return settings;
}

TimelineTextInputs IdealMachine()
{
    TimelineTextInputs in;
    in.machine_name = "MILL 1";
    in.shift_number = 2;
    in.standard.SetIdealLimits(60, 10);
    in.standard.SetPartNumber("P-7");
    in.counts.good_parts = 12;
    in.counts.short_parts = 2;
    in.counts.long_parts = 1;
    // The ratios are availability, performance, quality and utilisation. OEE is the product of the
    // first three, here 0.81, although the line prints utilisation first. The counts add up to 15,
    // and 58 seconds lies within 10 percent of the ideal 60, which makes the last box green.
    in.ratios = {0.9, 0.9, 1.0, 0.5};
    in.operator_text = "ANN";
    in.last_cycle_duration = 58 * kTicksPerSecond;
    return in;
}

TEST(TimelineTextLineTest, AFullLineComesInRunsBetweenItsBoxes)
{
    DashboardSettings settings;
    // This switch changes the wording from cycles to pieces.
    settings.pieces = true;
    const std::vector<TextRun> runs = BuildTimelineTextLine(IdealMachine(), settings);
    const std::vector<TextRun> expected = {
        Text(u"MILL 1  | Shift: 2  | P-7  | Total pieces: 15  Good pieces: 12"
             u"  | Util: 50/Avail: 90/Perf: 90/Qual: 100/OEE: 81 [%] "),
        Box(settings.oee.good_color),
        Text(u"  | Op: ANN  | Ideal cycle: 60 "),
        Box(kTimelineBoxYellow),
        Text(u"  | Last cycle time: 58 [sec]"),
        Box(kTimelineBoxGreen),
    };
    EXPECT_EQ(runs, expected);
}

TEST(TimelineTextLineTest, EachSwitchAndModeShapesItsPart)
{
    struct Case {
        const char* name;
        void (*change)(TimelineTextInputs&, DashboardSettings&);
        std::u16string line;
        std::vector<ColorRef> boxes;  // 0xDEADBEEF: an unfilled square
    };
    const ColorRef gap = 0xDEADBEEF;
    const DashboardSettings defaults;
    const Case cases[] = {
        {"a cycle-count standard counts cycles without a bar and names its ideal count",
         [](TimelineTextInputs& in, DashboardSettings& s) {
             in.standard.SetCycleCountLimits(40, 10);
             // A rate of 40 is within the 36 to 44 that count as good, so the last box is green.
             in.previous_cycle_rate = 40;
             s = NoOeeFigures();
         },
         u"MILL 1  | Shift: 2  | P-7  Total cycles: 15#  | Op: ANN  | Ideal cycle count: 40 #"
         u"  | Last cycle rate: 40 [cyc/min] #",
         {gap, kTimelineBoxYellow, kTimelineBoxGreen}},
        {"a cycle-rate standard shows no last cycle and a silver square",
         [](TimelineTextInputs& in, DashboardSettings& s) {
             in.standard.SetMode(CycleStandardType::CycleRate);
             // The box after the ideal figure follows the standard's source: green for Sql, yellow
             // for the source the other cases leave in place.
             in.standard.source = CycleStandardSource::Sql;
             s = NoOeeFigures();
             s.timeline_operator = false;
         },
         u"MILL 1  | Shift: 2  | P-7  Total cycles: 15#  | Ideal cycle rate: 6000 ##",
         {gap, kTimelineBoxGreen, kTimelineBoxSilver}},
        {"utilisation alone: its figure, the box in the colour of A x P x Q",
         [](TimelineTextInputs& in, DashboardSettings& s) {
             s = NoOeeFigures();
             s.oee.show_utilization = true;
             // The text shows 95 percent utilisation, but the box is coloured by 0.5 * 0.5 * 0.5 =
             // 0.125, which is in the bad range. The OEE figure itself is left out when
             // utilisation stands alone.
             in.ratios = {0.5, 0.5, 0.5, 0.95};
             s.timeline_part_number = s.timeline_count = s.timeline_operator = s.timeline_ideal =
                 s.timeline_last_cycle = false;
         },
         u"MILL 1  | Shift: 2  | Util: 95 [%] #", {defaults.oee.bad_color}},
        {"outside every shift: shift 0, all figures 0, the bad colour",
         [](TimelineTextInputs& in, DashboardSettings& s) {
             in.shift_number = 0;
             in.ratios = {};
             s.timeline_part_number = s.timeline_count = s.timeline_operator = s.timeline_ideal =
                 s.timeline_last_cycle = false;
         },
         u"MILL 1  | Shift: 0  | Util: 0/Avail: 0/Perf: 0/Qual: 0/OEE: 0 [%] #", {defaults.oee.bad_color}},
        {"an empty operator adds nothing; minutes show as minutes",
         [](TimelineTextInputs& in, DashboardSettings& s) {
             in.operator_text.clear();
             in.standard.minutes = 1;
             // The 90 seconds are printed as 1.50 minutes and are above the upper limit of 66
             // seconds, hence the orange box.
             in.last_cycle_duration = 90 * kTicksPerSecond;
             s = NoOeeFigures();
             s.timeline_count = false;
             s.timeline_oee = false;
         },
         u"MILL 1  | Shift: 2  | P-7  | Ideal cycle: 1.00 #  | Last cycle time: 1.50 [min]#",
         {kTimelineBoxYellow, kTimelineBoxOrange}},
        {"a warning figure between the limits; two decimal places",
         [](TimelineTextInputs& in, DashboardSettings& s) {
             s = NoOeeFigures();
             s.oee.show_quality = true;
             s.oee.decimal_places = 2;
             in.ratios = {1.0, 1.0, 0.625, 0};
             s.timeline_part_number = s.timeline_count = s.timeline_operator = s.timeline_ideal =
                 s.timeline_last_cycle = false;
         },
         u"MILL 1  | Shift: 2  | Qual: 62.50/OEE: 62.50 [%] #", {defaults.oee.warning_color}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh machine and default settings, so no change carries over to the
        // next.
        TimelineTextInputs in = IdealMachine();
        DashboardSettings settings;
        c.change(in, settings);
        const std::vector<TextRun> runs = BuildTimelineTextLine(in, settings);
        EXPECT_EQ(Joined(runs), c.line);
        EXPECT_EQ(BoxFills(runs), c.boxes);
    }
}

TEST(TimelineTextLineTest, TheTotalOfFourLargeCountsDoesNotWrap)
{
    TimelineTextInputs in = IdealMachine();
    // Four times 2147483647 is 8589934588, more than 32 bits hold, so the sum has to be made in a
    // wider type. Rejected parts belong to the total.
    in.counts.short_parts = in.counts.good_parts = in.counts.long_parts = in.counts.rejected_parts = INT_MAX;
    DashboardSettings settings = NoOeeFigures();
    settings.timeline_oee = settings.timeline_operator = settings.timeline_ideal = settings.timeline_last_cycle =
        false;
    EXPECT_EQ(Joined(BuildTimelineTextLine(in, settings)),
              u"MILL 1  | Shift: 2  | P-7  | Total cycles: 8589934588  Good cycles: 2147483647");
}

TEST(TimelineTextLineTest, OeeTextJoinsTheShownFigures)
{
    OeeDisplaySettings settings;
    EXPECT_EQ(OeeText(settings, {0.5, 0.8, 1.0, 0.25}), "Util: 25/Avail: 50/Perf: 80/Qual: 100/OEE: 40");
    settings.show_availability = settings.show_performance = settings.show_quality = settings.show_utilization =
        false;
    EXPECT_EQ(OeeText(settings, {0.5, 0.8, 1.0, 0.25}), "");
    // One shown figure is enough to bring OEE back, and it is still the product of all three
    // ratios: 40.0, not the 80.0 of performance alone.
    settings.show_performance = true;
    settings.decimal_places = 1;
    EXPECT_EQ(OeeText(settings, {0.5, 0.8, 1.0, 0.25}), "Perf: 80.0/OEE: 40.0");
}

TEST(TimelineTextLineTest, ACycleRateIsClassedAgainstTheCountStandard)
{
    CycleStandard standard;
    standard.SetCycleCountLimits(40, 10, 50, std::nullopt);  // good 36..44, ignored below 20
    EXPECT_EQ(ClassifyCycleRate(standard, 19), CycleClass::IgnoredShort);
    EXPECT_EQ(ClassifyCycleRate(standard, 30), CycleClass::Short);
    EXPECT_EQ(ClassifyCycleRate(standard, 40), CycleClass::Good);
    // One above the upper limit is the first whole step that counts as long.
    EXPECT_EQ(ClassifyCycleRate(standard, standard.UpperLimitSeconds() + 1), CycleClass::Long);
    const CycleStandard unset;  // no limits: everything up to the ignore limit is good
    EXPECT_EQ(ClassifyCycleRate(unset, 1000), CycleClass::Good);
}

}  // namespace
}  // namespace ovra
