/*
 * Supplies the current time in ticks, from the system clock unless an override has put another
 * clock into the shared atomic pointer. Each override saves the pointer it replaces, so overrides
 * must end in reverse order of creation.
 */
#include "foundation/clock.h"

#include <chrono>

namespace ovra {
namespace {

// Null means the system clock, so the usual path costs one atomic load.
std::atomic<const TickClock*> g_installed_clock{nullptr};

using TickDuration = std::chrono::duration<Ticks, std::ratio<1, 10'000'000>>;

}  // namespace

Ticks SystemNowTicks()
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A plain duration_cast would round times before the epoch forward.
    return std::chrono::floor<TickDuration>(since_epoch).count();
}

Ticks NowTicks()
{
    const TickClock* clock = g_installed_clock.load(std::memory_order_acquire);
    return clock != nullptr ? clock->Now() : SystemNowTicks();
}

ScopedClockOverride::ScopedClockOverride(const TickClock& clock)
    : previous_(g_installed_clock.exchange(&clock, std::memory_order_acq_rel))
{
}

ScopedClockOverride::~ScopedClockOverride()
{
    g_installed_clock.store(previous_, std::memory_order_release);
}

}  // namespace ovra
