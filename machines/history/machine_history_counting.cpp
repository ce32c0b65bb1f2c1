// Cycle counting over a history: classes, part counts, runs and rates.
#include "machines/history/machine_history.h"

#include "foundation/clock.h"

#include <limits>

namespace ovra {
namespace {

// Counts per minute over d ticks, truncated; 0 over an empty (or, from a
// clock set back, negative) interval. count * 600000000 fits 64 bits for
// any 32-bit count, and the divisor stays in ticks so that an interval under
// a minute still divides.
std::int32_t CountsPerMinute(std::int32_t count, Ticks d)
{
    if (d <= 0)
        return 0;
    return SaturateToInt32(std::int64_t{count} * kTicksPerMinute / d);
}

bool MakesParts(CycleClass c)
{
    return c == CycleClass::Short || c == CycleClass::Good || c == CycleClass::Long;
}

}  // namespace

CycleCounts MachineHistory::CountCycles(Ticks from, Ticks to, bool per_count) const
{
    CycleCounts counts;
    CycleStandard standard;
    std::size_t next_standard = 0;
    // A DPRNT cycle waiting for its flag to fall. A flag and a plain value rather
    // than std::optional: GCC 12 at -O3 warns falsely that the optional's value
    // may be used uninitialized.
    bool dprint_open = false;
    Ticks dprint_start = 0;

    for (std::size_t i = 0; i + 1 < statuses.size(); ++i) {
        const StateRecord& r = statuses[i];
        const StateRecord& s = statuses[i + 1];
        // A part change during a cycle already applies to that cycle.
        while (next_standard < standards.size() && standards[next_standard].time <= s.time)
            standard = standards[next_standard++].standard;
        const std::int64_t parts_per_cycle = per_count ? 1 : standard.multiplier;

        bool classify = true;
        if (to != 0 && r.time >= to) {
            if (!dprint_open)
                break;
            classify = false;
        } else if (r.time < from) {
            classify = false;
        }

        if (classify && IsProductionCycleOn(r.status)) {
            const Ticks d = TicksBetween(r.time, s.time);
            if (!r.HasCount()) {
                if (!heads.enabled_for_cycle_count) {
                    const CycleClass c = standard.Classify(d);
                    if (MakesParts(c))
                        counts.AddParts(c, parts_per_cycle);
                    counts.AddCycle(c, d);
                } else if (!dprint_open && (r.status.dprint != 0 || heads.off_only)) {
                    dprint_open = true;
                    dprint_start = r.time;
                }
            } else {
                const CycleClass c = standard.ClassifyValue(CountsPerMinute(r.count, d));
                if (MakesParts(c))
                    counts.AddParts(c, parts_per_cycle * r.count);
                counts.AddCycle(c, d);
            }
        }

        // A DPRNT cycle closes where its flag falls.
        if (dprint_open && s.status.dprint < r.status.dprint) {
            const Ticks d = TicksBetween(dprint_start, s.time);
            const CycleClass c = standard.Classify(d);
            if (MakesParts(c))
                counts.AddParts(c, parts_per_cycle);
            counts.AddCycle(c, d);
            dprint_open = false;
        }
    }

    std::int64_t rejected = 0;
    for (const CycleStandardEntry& entry : standards) {
        if (entry.time >= from)
            rejected += entry.rejected;
    }
    counts.good_parts = std::max(0, SaturateToInt32(std::int64_t{counts.good_parts} - rejected));
    if (rejected > 0)
        counts.rejected_parts = SaturatingAdd32(counts.rejected_parts, rejected);
    return counts;
}

CycleCounts MachineHistory::CurrentCounts() const
{
    CycleCounts counts = CountCycles(counts_since, 0, false);
    if (counts_since == 0)
        counts.AddCarriedCounts(carried_counts);
    return counts;
}

std::int32_t MachineHistory::CountGoodCyclesInRun() const
{
    std::int32_t run = 0;
    bool cycle_ended = false;  // flag + value, for the same GCC warning as above
    Ticks cycle_end = 0;       // end of the cycle being walked back through
    std::size_t standard_index = standards.size();

    for (std::size_t i = statuses.size(); i-- > 1;) {
        const StateRecord& a = statuses[i - 1];
        const StateRecord& b = statuses[i];
        if (NormalizedStatus(a.status) != NormalizedStatus(b.status))
            break;
        const bool on_before = a.status.cycle == kCycleOn;
        const bool on_now = b.status.cycle == kCycleOn;
        if (!on_now && on_before) {
            cycle_ended = true;
            cycle_end = b.time;
        } else if (on_now && !on_before) {
            if (!cycle_ended)
                break;  // the cycle is still running
            // The walk goes back in time, so the standard in force only
            // ever steps back.
            while (standard_index > 0 && standards[standard_index - 1].time >= cycle_end)
                --standard_index;
            const CycleStandard standard =
                standard_index > 0 ? standards[standard_index - 1].standard : CycleStandard();
            const CycleClass c = standard.type == CycleStandardType::CycleCount
                                     ? standard.ClassifyValue(b.count)
                                     : standard.Classify(TicksBetween(b.time, cycle_end));
            if (c != CycleClass::Good)
                break;
            ++run;
            cycle_ended = false;
        }
    }
    return run;
}

std::int32_t MachineHistory::PartsInCurrentCycle() const
{
    if (CurrentStatus().cycle != kCycleOn)
        return 0;
    const CycleStandard standard = CurrentCycleStandard();
    std::int64_t cycles = 1;
    if (standard.type == CycleStandardType::CycleCount) {
        // The counts of the running cycle: back to the first count record
        // that follows a record without counts.
        cycles = 0;
        for (std::size_t i = statuses.size(); i-- > 0;) {
            const StateRecord& r = statuses[i];
            if (r.count > 0)
                cycles += r.count;
            if (i == 0 || (r.HasCount() && !statuses[i - 1].HasCount()))
                break;
        }
    }
    // Both factors within 32 bits, so the product fits 64.
    return SaturateToInt32(std::int64_t{SaturateToInt32(cycles)} * standard.multiplier);
}

bool MachineHistory::HasPartsInCurrentCycle() const
{
    if (CurrentStatus().cycle != kCycleOn)
        return false;
    const CycleStandardEntry* latest = standards.empty() ? nullptr : &standards.back();
    const std::int32_t multiplier = latest != nullptr ? latest->standard.multiplier : CycleStandard().multiplier;
    if (multiplier == 0)
        return false;
    if (latest == nullptr || latest->standard.type != CycleStandardType::CycleCount)
        return true;
    // The same walk as PartsInCurrentCycle, stopping at the first count.
    for (std::size_t i = statuses.size(); i-- > 0;) {
        const StateRecord& r = statuses[i];
        if (r.count > 0)
            return true;
        if (i == 0 || (r.HasCount() && !statuses[i - 1].HasCount()))
            break;
    }
    return false;
}

std::int32_t MachineHistory::CountRecordRate(std::size_t skip_latest) const
{
    for (std::size_t i = statuses.size(); i-- > 1;) {
        if (!statuses[i].HasCount())
            continue;
        if (skip_latest > 0) {
            --skip_latest;
            continue;
        }
        const Ticks end = i + 1 < statuses.size() ? statuses[i + 1].time : NowTicks();
        return CountsPerMinute(statuses[i].count, TicksBetween(statuses[i].time, end));
    }
    return 0;
}

std::int32_t MachineHistory::CurrentCycleRate() const
{
    return CountRecordRate(0);
}

std::int32_t MachineHistory::PreviousCycleRate() const
{
    return CountRecordRate(1);
}

}  // namespace ovra
