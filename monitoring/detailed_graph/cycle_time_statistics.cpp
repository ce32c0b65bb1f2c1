/*
 * Turns a machine's history into a list of production cycles and their totals. A cursor merges
 * standards and state records by time: a standard decides whether and how the following records
 * are judged, and each pair of neighbouring state records may yield one cycle. Time-based
 * standards judge a cycle by its duration, cycle-count standards by its rate, and the last
 * standard met decides which kind of summary is written. The helpers that read typed limits and
 * list part numbers supply the walk's inputs.
 */
#include "monitoring/detailed_graph/cycle_time_statistics.h"

#include "activity/part_numbers/part_lookup_file.h"
#include "foundation/calendar.h"
#include "foundation/text_conversion.h"
#include "foundation/time_format.h"
#include "machines/history/history_cursor.h"
#include "machines/history/machine_history.h"

#include <QString>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {
namespace {

constexpr std::int32_t kLargestInt32 = std::numeric_limits<std::int32_t>::max();

std::string ClockTimeOf(Ticks t)
{
    return FormatClockTime(ToLocalDateAndTime(t).time_of_day / kTicksPerSecond, ':');
}

bool IsCycleOn(const StateRecord& record)
{
    return record.status.cycle == kCycleOn;
}

// The good test of a cycle-count standard on a rate v in cycles a minute.
bool IsGoodRate(const CycleStandard& w, std::int64_t v)
{
    // The ignore limits are percentages of the primary value: with a primary of 20 and 50 for
    // both, rates below 10 or above 30 are out. A negative percentage switches its limit off,
    // since -1 lies below and the largest 32-bit value at or above the rates passed in. The 64-bit
    // type keeps the products from overflowing.
    const std::int64_t ideal = w.primary;
    const std::int64_t below = w.ignore_below < 0 ? -1 : ideal - ideal * w.ignore_below / 100;
    const std::int64_t above = w.ignore_above < 0 ? kLargestInt32 : ideal + ideal * w.ignore_above / 100;
    const bool no_band = w.primary == 0 && w.secondary == 0;
    if (v < below)
        return false;
    if (!no_band && v < w.LowerLimitSeconds())
        return false;
    // The band's top applies only when a band is set and long cycles are not accepted; otherwise
    // the upper ignore limit decides.
    if (w.long_cycles_ok == 0 && !no_band)
        return v <= w.UpperLimitSeconds();
    return v <= above;
}

// A negative sum, possible with a negative multiplier, would turn into a huge count if cast to
// unsigned directly.
std::uint64_t NonNegative(std::int64_t value)
{
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

}  // namespace

std::int32_t ParseCycleTimeText(bool in_minutes, std::u16string_view text)
{
    // Reading stops at the first character no number holds: the ASCII lead is
    // all that matters, and a lone surrogate after it cannot fail the read.
    std::string lead;
    for (const char16_t c : text) {
        if (c >= 0x80)
            break;
        lead += static_cast<char>(c);
    }
    return ParseCycleTimeTextNarrow(in_minutes, lead);
}

CycleTimeChoices CollectCycleTimeChoices(const MachineHistory& history)
{
    CycleTimeChoices choices;
    choices.part_numbers.push_back(u"All part numbers");
    for (const CycleStandardEntry& entry : history.standards) {
        const QString part = QString::fromUtf8(entry.standard.part_number);
        // The comparison also covers the leading "All part numbers" item, so a part with that name
        // in whatever letter case is not added a second time.
        const bool listed = std::any_of(choices.part_numbers.begin(), choices.part_numbers.end(),
                                        [&part](const std::u16string& item) {
                                            return QString::fromStdU16String(item).compare(part, Qt::CaseInsensitive) ==
                                                   0;
                                        });
        if (!listed)
            choices.part_numbers.push_back(part.toStdU16String());
        choices.lower = std::min(choices.lower, entry.standard.LowerLimitSeconds());
        choices.upper = std::max(choices.upper, entry.standard.UpperLimitSeconds());
    }
    return choices;
}

CycleTimeReport ComputeCycleTimes(const MachineHistory& history, const std::optional<std::string>& filter,
                                  std::int32_t lower, std::int32_t upper, bool recompute_limits)
{
    CycleTimeReport report;
    report.details.push_back(filter ? *filter : std::string("ALL PART NUMBERS"));

    // Until a standard is met nothing is counted; this initial one only supplies the report's
    // multiplier and mode when the history holds none.
    CycleStandard w;
    w.SetFromMinMax(lower, upper);
    bool counting = false;
    // Sums in 64 bits: a multiplier from a file times a count cannot wrap.
    std::int64_t total = 0;
    Ticks total_time = 0;
    std::int64_t good = 0;
    Ticks good_time = 0;
    Ticks shortest = std::numeric_limits<Ticks>::max();
    Ticks longest = 0;
    std::int64_t lowest_rate = kLargestInt32;
    std::int64_t highest_rate = 0;

    HistoryCursor cursor(history);
    for (HistorySeries kind = cursor.Advance(); kind != HistorySeries::Ended; kind = cursor.Advance()) {
        const auto index = static_cast<std::size_t>(cursor.CurrentIndex());
        if (kind == HistorySeries::CycleStandard) {
            w = history.standards[index].standard;
            // A standard for another part number stops the counting until a matching one follows.
            // The assignment above copies the standard, so changing its limits below leaves the
            // history untouched.
            counting = !filter || *filter == w.part_number;
            if (counting) {
                if (recompute_limits) {
                    // Each counted standard overwrites these, so the report carries the limits of
                    // the last one counted.
                    lower = w.LowerLimitSeconds();
                    upper = w.UpperLimitSeconds();
                } else {
                    w.SetFromMinMax(lower, upper);
                }
            }
            continue;
        }
        // The first state record has no predecessor, and index - 1 would wrap around for it.
        if (kind != HistorySeries::Status || index == 0 || !counting)
            continue;
        const StateRecord& p = history.statuses[index - 1];
        const StateRecord& s = history.statuses[index];
        // The earlier record must be the producing one; the later may be in whatever state, as it
        // only ends the cycle. A standard lying between the two has already replaced w and judges
        // this cycle.
        if (p.status.state.kind != StateKind::Production || !IsCycleOn(p))
            continue;
        if (p.count < 0 && IsCycleOn(s))
            continue;
        const Ticks d = s.time - p.time;
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
        if (w.type == CycleStandardType::CycleCount) {
            const std::int64_t a = std::max(p.count, 0);
            const double rate = RatePerMinute(static_cast<std::uint64_t>(a), d);
            // Clamping comes before the cast because converting a double outside the integer's
            // range is undefined. The fraction is dropped: 12.9 becomes 12.
            const std::int64_t r =
                static_cast<std::int64_t>(std::clamp(rate, 0.0, static_cast<double>(kLargestInt32)));
            lowest_rate = std::min(lowest_rate, r);
            highest_rate = std::max(highest_rate, r);
            report.details.push_back(
                fmt::format("From {} to {} cycle rate: {} cyc/min", ClockTimeOf(p.time), ClockTimeOf(s.time), r));
            // The multiplier scales the totals but not the rate being judged: 30 counts in one
            // minute with a multiplier of 2 are judged as 30 and add 60.
            total += std::int64_t{w.multiplier} * a;
            total_time += d;
            if (IsGoodRate(w, r)) {
                good += std::int64_t{w.multiplier} * a;
                good_time += d;
            }
        } else {
            report.details.push_back(fmt::format("From {} to {} TOTAL cycle time: {}", ClockTimeOf(p.time),
                                                 ClockTimeOf(s.time), FormatDuration(d / kTicksPerSecond)));
            // One record pair is one machine cycle here, and it adds as many units as the
            // multiplier says.
            total += w.multiplier;
            total_time += d;
            if (w.Classify(d) == CycleClass::Good) {
                good += w.multiplier;
                good_time += d;
            }
        }
    }

    report.lower = lower;
    report.upper = upper;
    report.multiplier = w.multiplier;
    report.rate_mode = w.type == CycleStandardType::CycleCount;
    // Leaves the summary empty but keeps the detail lines, and protects the average below from
    // dividing by zero.
    if (total == 0)
        return report;
    if (report.rate_mode) {
        report.summary = {
            fmt::format("Number of Total cycles: {}", total),
            fmt::format("Average cycle rate: {}", RatePerMinute(NonNegative(total), total_time)),
            fmt::format("Minimum cycle rate: {} cycle/min", lowest_rate),
            fmt::format("Maximum cycle rate: {} cycle/min", highest_rate),
            " ",
            fmt::format("Number of 'Good' cycles: {}", good),
        };
        if (good_time != 0)
            report.summary.push_back(
                fmt::format("Average 'Good' cycle rate: {}", RatePerMinute(NonNegative(good), good_time)));
    } else {
        // A multiplier below 1 comes only from a damaged file: it divides as 1.
        const std::int64_t multiplier = std::max(w.multiplier, 1);
        // Average and extremes are per unit: three cycles of 60 seconds with a multiplier of 2
        // give a total of 6, an average of 180 / 6 = 30 seconds, and a minimum and maximum of 60 /
        // 2 = 30.
        report.summary = {
            fmt::format("Number of Total cycles: {}", total),
            fmt::format("Average cycle time: {}", FormatClockTime(total_time / total / kTicksPerSecond, ':')),
            fmt::format("Minimum cycle time: {}", FormatClockTime(shortest / multiplier / kTicksPerSecond, ':')),
            fmt::format("Maximum cycle time: {}", FormatClockTime(longest / multiplier / kTicksPerSecond, ':')),
            " ",
            fmt::format("Number of 'Good' cycles: {}", good),
        };
        if (good != 0)
            report.summary.push_back(
                fmt::format("Average 'Good' cycle time: {}", FormatClockTime(good_time / good / kTicksPerSecond, ':')));
    }
    return report;
}

}  // namespace ovra
