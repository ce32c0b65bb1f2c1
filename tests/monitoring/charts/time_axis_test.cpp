/*
 * Checks how a time span becomes an axis: the span picks a step, its three quarter points are
 * floored to that step, and a plan turns the two ends and the marks into tick lines and local-time
 * labels. Times are built in UTC, and tests that compare labels set a time zone first, so the
 * results don't depend on the zone of the computer. A recording canvas with a fixed character
 * width makes the pixel positions exact.
 */
#include "monitoring/charts/time_axis.h"

#include "foundation/calendar.h"
#include "platform/core/drawing/recording_canvas.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

// Tuesday 2024-03-05 09:03:20 UTC.
const Ticks kNineOhThree = FromUtcDateAndTime(CalendarDate(2024, 3, 5), (9 * 3600 + 3 * 60 + 20) * kTicksPerSecond);

Ticks Utc(int hour, int minute, int second = 0)
{
    return FromUtcDateAndTime(CalendarDate(2024, 3, 5), ((hour * 60 + minute) * 60 + second) * kTicksPerSecond);
}

TEST(TimeAxis, StepsAndMarks)
{
    // Both limits belong to the finer step: a span of exactly 30 minutes still gets 10 seconds,
    // and one tick more gets 60.
    const struct {
        Ticks span;
        Ticks step;
    } steps[] = {
        {30 * kTicksPerMinute, 10 * kTicksPerSecond},
        {30 * kTicksPerMinute + 1, 60 * kTicksPerSecond},
        {2 * kTicksPerHour, 60 * kTicksPerSecond},
        {2 * kTicksPerHour + 1, 600 * kTicksPerSecond},
    };
    for (const auto& c : steps)
        EXPECT_EQ(TimeAxisStep(c.span), c.step) << c.span;

    // From 09:03:20, a quarter of 2 hours leads to 09:33:20, which whole minutes cut to 09:33. One
    // second more of span selects the 10-minute step, and the same mark falls back to 09:30.
    const struct {
        const char* name;
        Ticks span;
        std::array<Ticks, 3> marks;
    } cases[] = {
        {"exactly 2 hours: whole minutes", 2 * kTicksPerHour, {Utc(9, 33), Utc(10, 3), Utc(10, 33)}},
        {"2 hours and 1 second: 10-minute boundaries", 2 * kTicksPerHour + kTicksPerSecond,
         {Utc(9, 30), Utc(10, 0), Utc(10, 30)}},
        {"10 minutes: 10 seconds", 10 * kTicksPerMinute, {Utc(9, 5, 50), Utc(9, 8, 20), Utc(9, 10, 50)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeAxisMarks(kNineOhThree, kNineOhThree + c.span), c.marks) << c.name;
    // The difference between these two limits doesn't fit in a signed tick count, so a plain
    // subtraction would overflow. The middle mark is checked for being a multiple of 600 seconds,
    // not for an exact time.
    EXPECT_EQ(TimeAxisMarks(std::numeric_limits<Ticks>::min(), std::numeric_limits<Ticks>::max())[1] %
                  (600 * kTicksPerSecond),
              0)
        << "a span past the tick range is floored to 10 minutes";
}

TEST(TimeAxis, TicksAndLocalLabels)
{
    test::ScopedTimeZone zone(test::kCentralEuropeTz);  // UTC+1 in March
    const Rect s{100, 0, 700, 10};
    const Rect a{100, 40, 700, 120};  // ticks 10 px tall; the label band 50..110
    const Ticks hi = kNineOhThree + 2 * kTicksPerHour;
    RecordingCanvas canvas;  // 8 px a character: a time is 88 px wide

    const ChartPlan plan = PlanTimeAxis(canvas, s, a, hi, kNineOhThree, true);  // either order
    // 600 px cover 7200 seconds, 12 seconds a pixel. The mark at 09:33:00 UTC lies 1780 seconds
    // after the start, 148 whole pixels, so its tick stands at 100 + 148 = 248.
    std::vector<PlannedLine> expected_ticks;
    for (int x : {100, 248, 398, 548, 700})
        expected_ticks.push_back({{x, 50}, {x, 40}, std::nullopt});
    EXPECT_EQ(plan.Lines(), expected_ticks);

    constexpr TextFormat kLine = DT_SINGLELINE | DT_NOCLIP;
    // A centred label gets a box reaching 600 px to each side of its tick, for example 248 - 600 =
    // -352 and 248 + 600 = 848, so DT_CENTER puts the middle of the text on the tick.
    const std::vector<PlannedText> expected_texts = {
        {{100, 50, 700, 110}, u"5 Tue Mar 2024", kLine | DT_BOTTOM | DT_LEFT, std::nullopt, std::nullopt},
        {{100, 50, 700, 110}, u"5 Tue Mar 2024", kLine | DT_BOTTOM | DT_RIGHT, std::nullopt, std::nullopt},
        {{100, 50, 700, 110}, u"10:03:20 AM", kLine | DT_TOP | DT_LEFT, std::nullopt, std::nullopt},
        {{100, 50, 700, 110}, u"12:03:20 PM", kLine | DT_TOP | DT_RIGHT, std::nullopt, std::nullopt},
        {{-352, 50, 848, 110}, u"10:33:00 AM", kLine | DT_TOP | DT_CENTER, std::nullopt, std::nullopt},
        {{-202, 50, 998, 110}, u"11:03:00 AM", kLine | DT_TOP | DT_CENTER, std::nullopt, std::nullopt},
        {{-52, 50, 1148, 110}, u"11:33:00 AM", kLine | DT_TOP | DT_CENTER, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(plan.Texts(), expected_texts);

    EXPECT_TRUE(PlanTimeAxis(canvas, s, a, hi, kNineOhThree, false).Texts().empty());
    EXPECT_TRUE(PlanTimeAxis(canvas, s, a, hi, hi, true).steps.empty()) << "t0 = t1 draws nothing";
}

TEST(TimeAxis, MarkTimesThatWouldRunIntoANeighbourAreLeftOutTheirTicksKept)
{
    test::ScopedTimeZone zone(test::kCentralEuropeTz);
    const Ticks hi = kNineOhThree + 2 * kTicksPerHour;
    // At 12 px a character a time is 132 px wide. The left end's time fills 100 to 232 and the
    // mark at 248 would start at 182, so it is dropped; the middle one, 332 to 464, is clear of
    // both ends.
    const struct {
        const char* name;
        int right;       // S and A run from x = 100 to here
        int char_width;  // the font: a time is 11 characters
        std::vector<std::u16string> marks;
    } cases[] = {
        {"600 px, 88-px times: all three", 700, 8, {u"10:33:00 AM", u"11:03:00 AM", u"11:33:00 AM"}},
        {"600 px, 132-px times: the outer two would touch the ends", 700, 12, {u"11:03:00 AM"}},
        {"400 px, 88-px times: the outer two would touch the ends", 500, 8, {u"11:03:00 AM"}},
        {"200 px: the two ends fill the line", 300, 8, {}},
        {"40 px: the ends overlap each other and still stand", 140, 8, {}},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas(RecordingCanvas::Metrics{c.char_width, 16, 13, true});
        const ChartPlan plan = PlanTimeAxis(canvas, {100, 0, c.right, 10}, {100, 40, c.right, 120}, kNineOhThree, hi,
                                            true);
        EXPECT_EQ(plan.Lines().size(), 5u) << c.name << ": every mark keeps its tick";
        std::vector<std::u16string> texts;
        for (const PlannedText& text : plan.Texts())
            texts.push_back(text.text);
        std::vector<std::u16string> expected = {u"5 Tue Mar 2024", u"5 Tue Mar 2024", u"10:03:20 AM", u"12:03:20 PM"};
        expected.insert(expected.end(), c.marks.begin(), c.marks.end());
        EXPECT_EQ(texts, expected) << c.name;
    }
}

TEST(TimeAxis, DatesBeforeMidnightLocalAndBefore1970)
{
    test::ScopedTimeZone zone(test::kUsEasternTz);
    // The zone is five hours behind UTC on this date, so 03:00 UTC is still 22:00 on the 4th.
    EXPECT_EQ(AxisDateText(Utc(3, 0)), u"4 Mon Mar 2024");
    EXPECT_EQ(AxisTimeText(Utc(3, 0) + 9'999'999), u"10:00:00 PM") << "whole seconds";
    EXPECT_EQ(AxisTimeText(-1), u"6:59:59 PM") << "a tick before 1970 is in its second";
}

TEST(TimeAxis, DrawnInTheCallersPen)
{
    RecordingCanvas canvas;
    canvas.SelectPen(Pen::Solid(0x0000FF, 2));
    // Compared as a whole after drawing, so a pen or other setting left changed would show.
    const CanvasState before = canvas.State();
    DrawTimeAxis(canvas, {0, 0, 100, 10}, {0, 10, 100, 50}, 0, kTicksPerHour, false);
    EXPECT_EQ(canvas.State(), before);
    const std::vector<CanvasCall> lines = canvas.CallsOf(CanvasVerb::kPolyline);
    ASSERT_EQ(lines.size(), 5u);
    for (const CanvasCall& line : lines)
        EXPECT_EQ(line.state.pen, Pen::Solid(0x0000FF, 2));
}

}  // namespace
}  // namespace ovra
