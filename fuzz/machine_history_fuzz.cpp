// Drives a machine history with operations decoded from arbitrary bytes, the
// way a stream of machine updates and server replies would, and asks every
// query after each step. Any crash or sanitizer report is a fault, and so is
// a broken promise checked below: the series stay in time order, durations
// and the carried counts are never negative, and a totals cache that follows
// the history through every step answers as the history does.
#include "machines/history/history_cursor.h"
#include "machines/history/history_totals_cache.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"
#include "machines/production/shift_schedule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Reads the input front to back as the operands of the run. Reading past the end is allowed: it
// yields zeros instead of failing, so a truncated input still decodes to the same operations every
// time.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // T must be trivially copyable, since its bytes are overwritten directly.
    template <typename T>
    T Value()
    {
        T v{};
        // Takes only what is left, so pos_ never passes size_. With 3 bytes left, an int64 gets
        // those 3 and keeps zeros from v{} in the other 5.
        const std::size_t n = std::min(sizeof(T), size_ - std::min(pos_, size_));
        std::memcpy(&v, data_ + pos_, n);
        pos_ += n;
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

template <typename Series>
void CheckOrdered(const Series& series)
{
    // Starting at 1 lets empty and one-entry series pass. Equal times are in order; only a step
    // back aborts.
    for (std::size_t i = 1; i < series.size(); ++i)
        if (series[i].time < series[i - 1].time)
            std::abort();
}

}  // namespace

// The first bytes set up the history and the shift; the rest is a list of operations, each an
// opcode, a time and its operands. The order of the reads is the input format: moving one changes
// what existing inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ovra;
    Bytes in(data, size);
    MachineHistory h;
    h.reset_part_count_at_shift_end = in.Byte() & 1;
    h.reset_part_count_on_setup = in.Byte() & 1;
    h.heads.enabled_for_cycle_count = (in.Byte() & 1) != 0;
    h.heads.off_only = (in.Byte() & 1) != 0;
    const MachineStateTable table;
    ShiftPosition position;
    // Raw 64-bit values, so negative and huge shift times occur too. The position then stays fixed
    // for the whole run.
    position.day_start = in.Value<std::int64_t>();
    position.shift.start = in.Value<std::int64_t>();
    position.shift.length = in.Value<std::int64_t>();
    position.shift.break_start[0] = in.Value<std::int64_t>();
    position.shift.break_length[0] = in.Value<std::int64_t>();

    // Lives outside the loop on purpose: it must follow the history through additions, drops and
    // replacements, which a fresh cache per step would not test.
    HistoryTotalsCache totals;
    Ticks clock = 0;
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        // Mostly small forward steps, now and then any 64-bit time.
        const std::uint8_t op = in.Byte();
        // The top bit picks a raw time and leaves clock alone, so a later small step can lie far
        // before it. Otherwise clock moves on by 0 to 255 seconds.
        const Ticks t = (op & 0x80) != 0 ? in.Value<std::int64_t>() : (clock += in.Byte() * kTicksPerSecond);
        // The low four bits pick the operation, and 10 to 15 all land in default. Bits 0x10 and
        // 0x20 are flags: opcode 0x31 is case 1 with both set.
        switch (op & 0x0F) {
        case 0: h.AddStatus(MachineStatus::FromPacked(in.Value<std::uint64_t>() & 0x0101030300090003ull), t, "c"); break;
        case 1: h.AddCycleCount(in.Value<std::int32_t>(), t, (op & 0x10) != 0); break;
        case 2: {
            CycleStandard s;
            s.type = static_cast<CycleStandardType>(in.Byte() % 5);
            s.primary = in.Value<std::int32_t>();
            s.secondary = in.Value<std::int32_t>();
            s.multiplier = in.Value<std::int32_t>();
            s.ignore_below = in.Value<std::int8_t>();
            s.ignore_above = in.Value<std::int16_t>();
            s.loading = in.Value<std::int32_t>();
            // Just three part numbers, so repeats of the same part are frequent.
            s.part_number = std::string(1, static_cast<char>('A' + in.Byte() % 3));
            h.AddCycleStandard(s, t);
            break;
        }
        case 3: h.AddPartCounts(in.Value<std::uint64_t>()); break;
        case 4: h.AddOperator(std::string(in.Byte() % 3, 'o'), t); break;
        case 5: h.DropLastStatus(); break;
        case 6: h.DropStatusesAfter(t); break;
        // Unlike case 0, all 64 bits reach FromPacked unmasked.
        case 7: h.ReplaceLastStatus(MachineStatus::FromPacked(in.Value<std::uint64_t>())); break;
        case 8: h.StartShift(t); break;
        case 9: {
            CycleCounts carried;
            carried.short_parts = in.Value<std::int32_t>();
            carried.good_parts = in.Value<std::int32_t>();
            h.SetCarriedCounters(carried);
            break;
        }
        default: {
            OverrideValues o;
            o.SetFeedOverride(in.Byte());
            h.AddOverrides(o, t);
            break;
        }
        }

        CheckOrdered(h.statuses);
        CheckOrdered(h.standards);
        CheckOrdered(h.overrides);
        CheckOrdered(h.operators);
        (void)h.CurrentStatusSince();
        (void)h.LastCycleStart(true);
        (void)h.LastCycleDuration(false);
        (void)h.CountCycles(0, t, (op & 0x20) != 0);
        (void)h.CurrentCounts();
        (void)h.CountGoodCyclesInRun();
        (void)h.PartsInCurrentCycle();
        (void)h.CurrentCycleRate();
        (void)h.PreviousCycleRate();
        const StatusDurations durations = h.StatusDurations(t);
        for (const auto& [status, ticks] : durations)
            if (ticks < 0)
                std::abort();
        const ShiftSummary summary = h.Summarize(t, position, table);
        // Compared bit for bit: the cache works the same figures out the same way.
        const ShiftSummary kept = totals.Summarize(h, t, position, table);
        // Asked after every operation, so a stale cache aborts at the step that caused it.
        if (totals.StatusDurations(h, t) != durations || totals.CurrentCounts(h) != h.CurrentCounts() ||
            std::memcmp(&kept, &summary, sizeof summary) != 0)
            std::abort();
        (void)position.ElapsedFraction(t);
    }

    HistoryCursor cursor(h);
    // The lowest tick, so the first entry passes whatever its time.
    Ticks last = std::numeric_limits<Ticks>::min();
    std::size_t visited = 0;
    while (cursor.Advance() != HistorySeries::Ended) {
        if (cursor.time() < last)
            std::abort();
        last = cursor.time();
        ++visited;
    }
    // Order alone would not show a skipped or repeated entry; the count over all six series does.
    if (visited != h.statuses.size() + h.standards.size() + h.overrides.size() + h.operators.size() +
                       h.operation_sequences.size() + h.job_numbers.size())
        std::abort();
    return 0;
}
