// Time per status and the shift summary of a history.
#include "machines/history/machine_history.h"

#include "machines/states/machine_state_table.h"
#include "machines/production/shift_schedule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ovra {
namespace {

// Ticks the shift's products may reach overflow 64 bits (minutes x parts),
// so the summary works in double.
double Ratio(double a, double b)
{
    return b == 0 ? 0.0 : a / b;
}

// The ideal time of one count (cycle_count) or one cycle, in ticks.
double IdealTicksPerCount(const CycleStandard& standard)
{
    const std::int64_t ideal = standard.IdealSeconds();
    if (standard.type == CycleStandardType::CycleCount)
        return ideal == 0 ? 0.0 : static_cast<double>(kTicksPerMinute / ideal);
    // cycle_rate's primary is parts per hour in hundredths.
    std::int64_t seconds = ideal;
    if (standard.type == CycleStandardType::CycleRate)
        seconds = standard.primary == 0 ? 0 : 360000 / std::int64_t{standard.primary};
    return static_cast<double>(standard.loading) + static_cast<double>(kTicksPerSecond) * static_cast<double>(seconds);
}

}  // namespace

StatusDurations MachineHistory::StatusDurations(Ticks until) const
{
    ovra::StatusDurations durations;
    // A shift holds thousands of records of a few statuses, mostly two in
    // turn (cycle on, cycle off): the totals of the last two statuses met,
    // by their status as recorded, are kept at hand, so most records cost
    // neither the normalising nor a search of the map.
    std::array<std::pair<MachineStatus, Ticks*>, 2> recent{};
    const auto total_of = [&](const MachineStatus& status) -> Ticks& {
        if (recent[0].second == nullptr || recent[0].first != status) {
            if (recent[1].second == nullptr || recent[1].first != status)
                recent[1] = {status, &durations[NormalizedStatus(status)]};
            std::swap(recent[0], recent[1]);
        }
        return *recent[0].second;
    };
    const auto add = [&](const MachineStatus& status, Ticks from, Ticks to) {
        Ticks& total = total_of(status);
        total = SaturatingAddTicks(total, std::max<Ticks>(0, TicksBetween(from, to)));
    };
    for (std::size_t i = 0; i + 1 < statuses.size(); ++i) {
        const Ticks next = statuses[i + 1].time;
        add(statuses[i].status, statuses[i].time, std::min(next, until));
        if (next >= until)
            return durations;
    }
    add(CurrentStatus(), statuses.empty() ? 0 : statuses.back().time, until);
    return durations;
}

Ticks MachineHistory::TimeInStatus(const MachineStatus& status, Ticks until) const
{
    const ovra::StatusDurations durations = StatusDurations(until);
    const auto found = durations.find(NormalizedStatus(status));
    return found == durations.end() ? 0 : found->second;
}

ShiftSummary MachineHistory::Summarize(Ticks now, const ShiftPosition& position, const MachineStateTable& table) const
{
    double planned = 0;
    double unplanned = 0;
    double cycle_on = 0;
    for (const auto& [status, ticks] : StatusDurations(now)) {
        if (status.state.kind != StateKind::Production) {
            const StateDefinition& definition = table.DefinitionForId(status.state, status.cycle);
            ((definition.flags & StateDefinition::kPlanned) != 0 ? planned : unplanned) += static_cast<double>(ticks);
        }
        if (status.cycle == kCycleOn)
            cycle_on += static_cast<double>(ticks);
    }

    const CycleCounts counts = CountCycles(0, now, true);
    const double parts = static_cast<double>(counts.TotalParts());

    const double fraction = position.ElapsedFraction(now).value_or(1.0);
    const double working = static_cast<double>(position.shift.length) -
                           static_cast<double>(position.shift.BreakTimeWithin()) - planned;
    const double planned_production = std::max(0.0, std::trunc(working * fraction));
    const double run = std::max(0.0, planned_production - unplanned);

    ShiftSummary summary;
    summary.availability = Ratio(run, planned_production);
    summary.performance = Ratio(IdealTicksPerCount(CurrentCycleStandard()) * parts, run);
    summary.quality = parts == 0 ? 1.0 : static_cast<double>(counts.good_parts) / parts;
    summary.cycle_utilisation = Ratio(cycle_on, planned_production);
    return summary;
}

}  // namespace ovra
