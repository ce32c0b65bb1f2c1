/*
 * Turns one locked machine into the texts, numbers and colours of a row and paints them into given
 * cells. BuildDetailedRow does the reading and calculating; DrawDetailedRow paints its result, but
 * takes the status tile and the running cycle straight from the machine. Both therefore need the
 * machine locked, and both should get the same `now` so that the times in a row agree. The colour
 * functions depend on their arguments alone.
 */
#include "monitoring/detailed_dashboard/detailed_row.h"

#include "foundation/text_conversion.h"
#include "foundation/time_format.h"
#include "machines/history/history_statistics.h"
#include "machines/history/history_totals_cache.h"
#include "machines/registry/locked_machine.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cycle_value_cell.h"
#include "monitoring/cells/override_bar.h"
#include "monitoring/cells/state_cell.h"
#include "monitoring/cells/state_tile.h"
#include "monitoring/detailed_dashboard/oee_text.h"
#include "platform/core/drawing/canvas.h"
#include "remote/dashboard_settings.h"

#include <fmt/format.h>

namespace ovra {

namespace {

// Widens byte by byte, which is right for ASCII only. It serves numbers and clock times; names and
// other free text go through FromUtf8.
std::u16string Ascii(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The reference points into `where` and lives no longer than it.
const Rect& Cell(const DetailedRowCells& where, DetailedColumn column)
{
    return where.cells[static_cast<std::size_t>(column)];
}

}  // namespace

ColorRef OeeColor(const OeeDisplaySettings& settings, double oee)
{
    if (oee < settings.first_limit) {
        return settings.bad_color;
    }
    if (oee < settings.second_limit) {
        return settings.warning_color;
    }
    return settings.good_color;
}

// The order of the tests decides. Take limits 50 and 70, ignore limits 10 and 200, and
// long_cycles_ok 0: 5 is silver, 40 yellow, 60 green, 100 orange and 250 silver. With
// long_cycles_ok set, green reaches up to 200, so 100 is green.
ColorRef LastCycleColor(std::int64_t v, const CycleStandard& standard)
{
    // IgnoreBelowSeconds: -1 without a lower ignore limit, else by mode (a
    // share of the nominal value in the count and rate modes).
    if (v < standard.IgnoreBelowSeconds()) {
        return kCellSilver;
    }
    // A standard with both values 0 has no limits to miss, so it is never yellow and stays green
    // up to the upper ignore limit.
    const bool set = standard.primary != 0 || standard.secondary != 0;
    if (set && v < standard.LowerLimitSeconds()) {
        return kCellYellow;
    }
    const std::int64_t upper =
        set && standard.long_cycles_ok == 0 ? standard.UpperLimitSeconds() : standard.IgnoreAboveSeconds();
    if (v <= upper) {
        return kCellGreen;
    }
    if (v > standard.IgnoreAboveSeconds()) {
        return kCellSilver;
    }
    return set ? kCellOrange : kCellSilver;
}

DetailedRow BuildDetailedRow(const LockedMachine& machine, const DashboardSettings& settings, Ticks now,
                             HistoryTotalsCache& totals)
{
    const MachineConfiguration& configuration = machine.RawConfiguration();
    const MonitoringConfiguration& monitoring = configuration.monitoring;
    const MachineHistory& history = machine.History();
    const ShiftSchedule& schedule = monitoring.department.schedule;

    DetailedRow row;
    row.standard = history.CurrentCycleStandard();

    ShiftSummary ratios;
    const ShiftPosition position = schedule.ShiftAt(now);
    // Outside the shifts the index is negative; nothing is summarised then and the ratios keep
    // their initial values.
    if (position.shift_index >= 0) {
        ratios = totals.Summarize(history, now, position, monitoring.states);
    }

    // Shifts are indexed from 0 but shown from 1, so index 0 reads as 1 on the second line.
    row.name = FromUtf8(fmt::format("{}\n{}", configuration.name, schedule.Locate(now).shift_index + 1));

    row.part = FromUtf8(row.standard.part_number);
    // The line break is added only with an operator, so a part number alone stays a single line.
    if (const std::string& person = history.CurrentOperator(); !person.empty()) {
        row.part += u'\n';
        row.part += FromUtf8(person);
    }
    row.job = FromUtf8(history.CurrentJobNumber());

    // Coloured by the OEE even when only the utilisation is shown.
    row.oee = ratios.availability * ratios.performance * ratios.quality;
    row.oee_color = OeeColor(settings.oee, row.oee);
    row.oee_text = FormatOeeText(settings.oee, ratios);

    row.count = Ascii(fmt::format("{}", totals.CurrentCounts(history).good_parts));

    // In this mode the value is a rate and is shown as a plain number; otherwise it is a duration
    // cut to whole seconds and shown as a clock time.
    if (row.standard.type == CycleStandardType::CycleCount) {
        row.last_cycle = history.PreviousCycleRate();
        row.last_cycle_text = Ascii(fmt::format("{}", row.last_cycle));
    } else {
        row.last_cycle = history.LastCycleDuration(true) / kTicksPerSecond;
        row.last_cycle_text = Ascii(FormatClockTime(row.last_cycle, ':'));
    }
    // Uses the very number that is shown, so text and colour cannot disagree.
    row.last_cycle_color = LastCycleColor(row.last_cycle, row.standard);

    const Ticks in_state = now - history.CurrentStatusSince();
    // A state that began after `now` was taken would give a negative time; it is shown as zero.
    row.elapsed = Ascii(FormatClockTime(in_state > 0 ? in_state / kTicksPerSecond : 0, ':'));

    row.inputs = {monitoring.feed_override_input, monitoring.spindle_override_input, monitoring.rapid_override_input};
    row.overrides = history.CurrentOverrides();
    return row;
}

void DrawDetailedRow(Canvas& canvas, const DetailedRowCells& where, const DetailedRow& row,
                     const LockedMachine& machine, Ticks now)
{
    // The flag is inverted because DrawStateCell takes true for a cell that is not pressed, unlike
    // the state tile below.
    DrawStateCell(canvas, Cell(where, DetailedColumn::kName), row.name, kDetailedBlue, kCellWhite,
                  !where.name_pressed);
    DrawMachineStateTile(canvas, Cell(where, DetailedColumn::kStatus), machine, where.status_pressed, where.blink);
    DrawStateCell(canvas, Cell(where, DetailedColumn::kPartNumber), row.part, kDetailedBlue, kCellWhite,
                  !where.part_pressed);
    // A hidden column has no width, so its cell is empty and is skipped. The OEE cell is treated
    // the same way.
    if (const Rect& job = Cell(where, DetailedColumn::kJobNumber); !job.IsEmpty()) {
        DrawStateCell(canvas, job, row.job, kDetailedCyan, kCellBlack, true);
    }
    if (const Rect& oee = Cell(where, DetailedColumn::kOee); !oee.IsEmpty()) {
        DrawStateCell(canvas, oee, row.oee_text, row.oee_color, std::nullopt, true, DT_WORDBREAK);
    }
    DrawStateCell(canvas, Cell(where, DetailedColumn::kCount), row.count, kDetailedBlue, kCellWhite, true);
    DrawStateCell(canvas, Cell(where, DetailedColumn::kLastCycle), row.last_cycle_text, row.last_cycle_color,
                  std::nullopt, true);
    // The running cycle changes with time, so it is drawn from the history at `now` and has no
    // text in the row.
    DrawCycleValueCell(canvas, Cell(where, DetailedColumn::kCurrentCycle), machine.History(), row.standard, now);
    DrawStateCell(canvas, Cell(where, DetailedColumn::kElapsedTime), row.elapsed, std::nullopt, std::nullopt, true);

    const std::pair<DetailedColumn, OverrideKind> gauges[] = {
        {DetailedColumn::kFeedOverride, OverrideKind::kFeed},
        {DetailedColumn::kSpindleOverride, OverrideKind::kSpindle},
        {DetailedColumn::kRapidOverride, OverrideKind::kRapid},
    };
    // In the same order as `gauges`, since one index serves both arrays.
    const std::int32_t maxima[] = {row.inputs.feed.max, row.inputs.spindle.max, row.inputs.rapid.max};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        // A column appears as soon as one listed machine has the input. A maximum of 0 means this
        // machine lacks it, and its cell gets no bar.
        if (maxima[kind] != 0) {
            DrawOverrideBar(canvas, Cell(where, gauges[kind].first), gauges[kind].second, row.inputs, row.overrides);
        }
    }
}

}  // namespace ovra
