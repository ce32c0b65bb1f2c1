#pragma once

#include "foundation/time_ticks.h"

#include <atomic>

namespace ovra {

// The source of the current time. The station reads the system clock; tests
// install another one so that time rules (login timeouts, waits, shift starts,
// the year of a log file) run without sleeping.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual Ticks Now() const = 0;
};

// The system clock now (UTC, 100-ns resolution), or the installed clock's
// reading while a ScopedClockOverride is alive. Safe on any thread.
Ticks NowTicks();

// The system clock itself, whatever is installed.
Ticks SystemNowTicks();

// Makes NowTicks read `clock` for the lifetime of this object, then restores
// the previous clock. Install it before the threads that read the time start
// (network, serial, SQL workers) and let it die after they stop; `clock` must
// outlive it. Overrides nest.
class ScopedClockOverride {
public:
    explicit ScopedClockOverride(const TickClock& clock);
    ~ScopedClockOverride();
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

private:
    const TickClock* previous_;
};

// A clock that stands still until told to move; any thread may read or move it.
class ManualClock final : public TickClock {
public:
    explicit ManualClock(Ticks start = 0) : now_(start) {}

    Ticks Now() const override { return now_.load(std::memory_order_acquire); }
    void Set(Ticks now) { now_.store(now, std::memory_order_release); }
    void Advance(Ticks by) { now_.fetch_add(by, std::memory_order_acq_rel); }

private:
    std::atomic<Ticks> now_;
};

}  // namespace ovra
