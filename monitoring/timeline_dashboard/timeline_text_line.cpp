/*
 * Turns a machine's state into the runs of one text line in two steps. ReadTimelineTextInputs
 * gathers configuration and live history into a plain struct, and BuildTimelineTextLine formats
 * that struct without going back to the machine, so only the first step needs the lock. While
 * formatting, LineBuilder holds text back until a box needs it placed, which keeps runs in drawing
 * order. The OEE text and the colour of its box are worked out separately from the same ratios.
 */
#include "monitoring/timeline_dashboard/timeline_text_line.h"

#include "foundation/text_conversion.h"
#include "foundation/time_format.h"
#include "machines/config/machine_configuration.h"
#include "machines/history/machine_history.h"
#include "monitoring/charts/percent_text.h"

#include <fmt/format.h>

namespace ovra {

namespace {

// One figure: the percentage without its sign, which the line shows once
// after all figures (" [%] ").
std::string Figure(std::string_view label, double ratio, std::int32_t places)
{
    // Ratios are fractions: 0.853 is passed on as 85.3, and a closing percent sign is then cut
    // off.
    std::u16string text = FormatPercent(ratio * 100, places);
    if (!text.empty() && text.back() == u'%') {
        text.pop_back();
    }
    std::string out(label);
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c));  // digits, sign, point, "nan", "inf": ASCII only
    }
    return out;
}

double Oee(const ShiftSummary& ratios)
{
    // Availability 0.9, performance 0.8 and quality 0.95 give 0.684; a single zero ratio makes the
    // whole product 0.
    return ratios.availability * ratios.performance * ratios.quality;
}

bool ShowsAnyOee(const OeeDisplaySettings& oee)
{
    // Utilization alone is enough for a filled box, although it has no part in the product that
    // picks the colour.
    return oee.show_availability || oee.show_performance || oee.show_quality || oee.show_utilization;
}

ColorRef ClassColor(CycleClass cycle_class)
{
    switch (cycle_class) {
    case CycleClass::Short:
        return kTimelineBoxYellow;
    case CycleClass::Good:
        return kTimelineBoxGreen;
    case CycleClass::Long:
        return kTimelineBoxOrange;
    default:
        // Both ignored classes end up here, as does the start value that BuildTimelineTextLine
        // uses when it classifies nothing.
        return kTimelineBoxSilver;
    }
}

// Collects the pieces: texts wait until a box (or the end) flushes them.
class LineBuilder {
public:
    void Append(std::string_view piece) { pending_ += piece; }
    void Flush()
    {
        // Without this check, two boxes in a row would get an empty text run between them.
        if (!pending_.empty()) {
            runs_.push_back({TimelineTextRun::Kind::kText, FromUtf8(pending_), std::nullopt});
            pending_.clear();
        }
    }
    // Does not flush by itself: a caller must call Flush first, or text appended before the box
    // would come out after it.
    void Box(std::optional<ColorRef> fill) { runs_.push_back({TimelineTextRun::Kind::kBox, {}, fill}); }
    std::vector<TimelineTextRun> Finish()
    {
        // Text after the last box is still pending here and would be lost without this flush. The
        // runs are moved out, so the builder is used up afterwards.
        Flush();
        return std::move(runs_);
    }

private:
    std::string pending_;
    std::vector<TimelineTextRun> runs_;
};

}  // namespace

std::string OeeText(const OeeDisplaySettings& settings, const ShiftSummary& ratios)
{
    std::vector<std::string> parts;
    const std::int32_t places = settings.decimal_places;
    if (settings.show_utilization) {
        parts.push_back(Figure("Util: ", ratios.cycle_utilisation, places));
    }
    if (settings.show_availability) {
        parts.push_back(Figure("Avail: ", ratios.availability, places));
    }
    if (settings.show_performance) {
        parts.push_back(Figure("Perf: ", ratios.performance, places));
    }
    if (settings.show_quality) {
        parts.push_back(Figure("Qual: ", ratios.quality, places));
    }
    if (settings.show_availability || settings.show_performance || settings.show_quality) {
        parts.push_back(Figure("OEE: ", Oee(ratios), places));
    }
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += part;
    }
    return joined;
}

ColorRef OeeColor(const OeeDisplaySettings& settings, const ShiftSummary& ratios)
{
    const double oee = Oee(ratios);
    // The limits are compared with the product of the ratios, not with the percentage shown. Both
    // comparisons are strict: a product equal to first_limit already gets the warning colour, and
    // one equal to second_limit the good colour.
    if (oee < settings.first_limit) {
        return settings.bad_color;
    }
    if (oee < settings.second_limit) {
        return settings.warning_color;
    }
    return settings.good_color;
}

CycleClass ClassifyCycleRate(const CycleStandard& standard, std::int32_t rate)
{
    // A standard with both values 0 has no band, so no rate can be Short or Long against it.
    const bool limits_set = standard.primary != 0 || standard.secondary != 0;
    const std::int64_t primary = standard.primary;
    // The 64-bit product cannot overflow, as 32 bits would for a primary of 2,000,000,000 at 50
    // percent. With primary 60 and ignore_below 50, low is 30, so a rate of 29 is IgnoredShort and
    // 30 goes on to the next test. A negative ignore_below gives -1, which lets every rate from 0
    // upwards through.
    const std::int64_t low = standard.ignore_below < 0 ? -1 : primary - primary * standard.ignore_below / 100;
    if (rate < low) {
        return CycleClass::IgnoredShort;
    }
    if (rate < standard.LowerLimitSeconds() && limits_set) {
        return CycleClass::Short;
    }
    // When long cycles are accepted or no limits are set, Good reaches up to the ignore limit and
    // Long cannot occur. The "Seconds" in these method names does not apply here: the values are
    // compared with cycles per minute.
    const std::int32_t good_up_to = !standard.long_cycles_ok && limits_set ? standard.UpperLimitSeconds()
                                                                           : standard.IgnoreAboveSeconds();
    if (rate <= good_up_to) {
        return CycleClass::Good;
    }
    // Only a rate above the upper limit but not above the ignore limit gets past this test and
    // becomes Long.
    if (rate > standard.IgnoreAboveSeconds()) {
        return CycleClass::IgnoredLong;
    }
    return limits_set ? CycleClass::Long : CycleClass::IgnoredLong;
}

TimelineTextInputs ReadTimelineTextInputs(const MachineConfiguration& configuration, const MachineHistory& live,
                                          Ticks now)
{
    const MonitoringConfiguration& monitoring = configuration.monitoring;
    TimelineTextInputs inputs;
    inputs.machine_name = configuration.name;
    const ShiftSchedule& schedule = monitoring.department.schedule;
    inputs.shift_number = schedule.Locate(now).shift_index + 1;
    const ShiftPosition position = schedule.ShiftAt(now);
    // Outside every shift there is nothing to summarize, so the ratios keep their zeros and the
    // OEE product is 0.
    if (position.shift_index >= 0) {
        inputs.ratios = live.Summarize(now, position, monitoring.states);
    }
    inputs.standard = live.CurrentCycleStandard();
    inputs.counts = live.CurrentCounts();
    inputs.operator_text = live.CurrentOperator();
    inputs.last_cycle_duration = live.LastCycleDuration(true);
    inputs.previous_cycle_rate = live.PreviousCycleRate();
    return inputs;
}

std::vector<TimelineTextRun> BuildTimelineTextLine(const TimelineTextInputs& in, const DashboardSettings& settings)
{
    const CycleStandard& standard = in.standard;
    // Only these two types measure a cycle by its duration. The count and rate types use other
    // wording below, and for the last cycle a different way of classifying.
    const bool time_modes = standard.type == CycleStandardType::MinMax || standard.type == CycleStandardType::Ideal;
    LineBuilder line;
    line.Append(fmt::format("{}  | Shift: {}", in.machine_name, in.shift_number));

    if (settings.timeline_part_number) {
        line.Append(fmt::format("  | {}", standard.part_number));
    }
    if (settings.timeline_count) {
        // Four 32-bit counts from a server: their sum may pass 2^31.
        const std::int64_t total = std::int64_t{in.counts.short_parts} + in.counts.good_parts +
                                   in.counts.long_parts + in.counts.rejected_parts;
        // A standard of any type not named in these two branches adds no count text, even with the
        // switch on.
        if (time_modes) {
            line.Append(fmt::format("  | Total {0}: {1}  Good {0}: {2}", settings.pieces ? "pieces" : "cycles", total,
                                    in.counts.good_parts));
        } else if (standard.type == CycleStandardType::CycleCount || standard.type == CycleStandardType::CycleRate) {
            line.Append(fmt::format("  Total cycles: {}", total));
        }
    }
    if (settings.timeline_oee) {
        if (const std::string oee = OeeText(settings.oee, in.ratios); !oee.empty()) {
            line.Append(fmt::format("  | {} [%] ", oee));
        }
        // The box is added even when no figure is shown. With all show flags off OeeText is empty
        // and the box has no fill, so the row keeps a gap there.
        line.Flush();
        line.Box(ShowsAnyOee(settings.oee) ? std::optional(OeeColor(settings.oee, in.ratios)) : std::nullopt);
    }
    if (settings.timeline_operator && !in.operator_text.empty()) {
        line.Append(fmt::format("  | Op: {}", in.operator_text));
    }
    if (settings.timeline_ideal) {
        // IdealSeconds() supplies the figure for all the types here, but only the time modes
        // format it as a time; the others print it as a plain count or rate.
        if (time_modes) {
            line.Append(fmt::format("  | Ideal cycle: {}", FormatTimeValue(standard.IdealSeconds(), standard.minutes != 0)));
        } else if (standard.type == CycleStandardType::CycleCount) {
            line.Append(fmt::format("  | Ideal cycle count: {}", standard.IdealSeconds()));
        } else if (standard.type == CycleStandardType::CycleRate) {
            line.Append(fmt::format("  | Ideal cycle rate: {}", standard.IdealSeconds()));
        }
        // For a standard of any other type this space is all that this section adds before its
        // box.
        line.Append(" ");
        line.Flush();
        line.Box(standard.source == CycleStandardSource::Sql ? kTimelineBoxGreen : kTimelineBoxYellow);
    }
    if (settings.timeline_last_cycle) {
        // A cycle-rate standard has no class for its last cycle: the square
        // takes the colour of any other class.
        CycleClass cycle_class = CycleClass::IgnoredShort;
        if (time_modes) {
            const Ticks duration = in.last_cycle_duration;
            // Classify gets the duration in ticks, while the text shows it divided down to
            // seconds, so the class does not depend on the displayed figure.
            cycle_class = standard.Classify(duration);
            line.Append(fmt::format("  | Last cycle time: {} [{}]",
                                    FormatTimeValue(duration / kTicksPerSecond, standard.minutes != 0),
                                    standard.minutes != 0 ? "min" : "sec"));
        } else if (standard.type == CycleStandardType::CycleCount) {
            // The rate that is printed is also the one classified, so text and square agree.
            cycle_class = ClassifyCycleRate(standard, in.previous_cycle_rate);
            line.Append(fmt::format("  | Last cycle rate: {} [cyc/min] ", in.previous_cycle_rate));
        }
        line.Flush();
        line.Box(ClassColor(cycle_class));
    }
    return line.Finish();
}

}  // namespace ovra
