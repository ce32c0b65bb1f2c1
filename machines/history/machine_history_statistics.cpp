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

// Sums time per normalized status. A shift holds thousands of records of a
// few statuses, mostly two in turn (cycle on, cycle off): the totals of the
// last two statuses met, by their status as recorded, are kept at hand, so
// most records cost neither the normalising nor a search of the map.
class StatusTotaller {
public:
    explicit StatusTotaller(StatusDurations& durations) : durations_(durations) {}

    void Add(const MachineStatus& status, Ticks from, Ticks to)
    {
        Ticks& total = TotalOf(status);
        total = SaturatingAddTicks(total, std::max<Ticks>(0, TicksBetween(from, to)));
    }

private:
    Ticks& TotalOf(const MachineStatus& status)
    {
        if (recent_[0].second == nullptr || recent_[0].first != status) {
            if (recent_[1].second == nullptr || recent_[1].first != status)
                recent_[1] = {status, &durations_[NormalizedStatus(status)]};
            std::swap(recent_[0], recent_[1]);
        }
        return *recent_[0].second;
    }

    StatusDurations& durations_;
    std::array<std::pair<MachineStatus, Ticks*>, 2> recent_{};
};

}  // namespace

StatusDurations MachineHistory::StatusDurations(Ticks until) const
{
    ovra::StatusDurations durations;
    StatusTotaller totals(durations);
    for (std::size_t i = 0; i + 1 < statuses.size(); ++i) {
        const Ticks next = statuses[i + 1].time;
        totals.Add(statuses[i].status, statuses[i].time, std::min(next, until));
        if (next >= until)
            return durations;
    }
    totals.Add(CurrentStatus(), statuses.empty() ? 0 : statuses.back().time, until);
    return durations;
}

StatusDurations MachineHistory::ClosedStatusDurations() const
{
    ovra::StatusDurations durations;
    StatusTotaller totals(durations);
    for (std::size_t i = 0; i + 1 < statuses.size(); ++i)
        totals.Add(statuses[i].status, statuses[i].time, statuses[i + 1].time);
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
    return SummarizeShift(StatusDurations(now), CountCycles(0, now, true), CurrentCycleStandard(), now, position,
                          table);
}

ShiftSummary SummarizeShift(const StatusDurations& durations, const CycleCounts& counts, const CycleStandard& standard,
                            Ticks now, const ShiftPosition& position, const MachineStateTable& table)
{
    double planned = 0;
    double unplanned = 0;
    double cycle_on = 0;
    for (const auto& [status, ticks] : durations) {
        if (status.state.kind != StateKind::Production) {
            const StateDefinition& definition = table.DefinitionForId(status.state, status.cycle);
            ((definition.flags & StateDefinition::kPlanned) != 0 ? planned : unplanned) += static_cast<double>(ticks);
        }
        if (status.cycle == kCycleOn)
            cycle_on += static_cast<double>(ticks);
    }

    const double parts = static_cast<double>(counts.TotalParts());

    const double fraction = position.ElapsedFraction(now).value_or(1.0);
    const double working = static_cast<double>(position.shift.length) -
                           static_cast<double>(position.shift.BreakTimeWithin()) - planned;
    const double planned_production = std::max(0.0, std::trunc(working * fraction));
    const double run = std::max(0.0, planned_production - unplanned);

    ShiftSummary summary;
    summary.availability = Ratio(run, planned_production);
    summary.performance = Ratio(IdealTicksPerCount(standard) * parts, run);
    summary.quality = parts == 0 ? 1.0 : static_cast<double>(counts.good_parts) / parts;
    summary.cycle_utilisation = Ratio(cycle_on, planned_production);
    return summary;
}

}  // namespace ovra
