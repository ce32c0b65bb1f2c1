#include "foundation/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

namespace ovra {
namespace {

TEST(Clock, InjectedClockDrivesNowTicksAndIsRestored)
{
    ManualClock outer(1'000);
    {
        ScopedClockOverride use_outer(outer);
        EXPECT_EQ(NowTicks(), 1'000);
        outer.Advance(45 * kTicksPerSecond);
        EXPECT_EQ(NowTicks(), 1'000 + 45 * kTicksPerSecond);
        {
            ManualClock inner(-5);
            ScopedClockOverride use_inner(inner);
            EXPECT_EQ(NowTicks(), -5);
        }
        EXPECT_EQ(NowTicks(), 1'000 + 45 * kTicksPerSecond);
        outer.Set(7);
        EXPECT_EQ(NowTicks(), 7);
    }
    // Back on the system clock: some time after 2020-01-01.
    EXPECT_GT(NowTicks(), 15'778'368'000'000'000);
}

TEST(Clock, OtherThreadsSeeTheInstalledClock)
{
    ManualClock clock(123);
    ScopedClockOverride use(clock);
    Ticks seen = 0;
    std::thread reader([&] { seen = NowTicks(); });
    reader.join();
    EXPECT_EQ(seen, 123);
}

TEST(Clock, SystemClockHasTickResolutionAndMatchesTimeT)
{
    const Ticks before = static_cast<Ticks>(std::time(nullptr)) * kTicksPerSecond;
    const Ticks now = SystemNowTicks();
    // time() reads glibc's coarse clock, which can lag the precise one by a
    // scheduler tick across a second boundary: allow one more second above.
    const Ticks after = (static_cast<Ticks>(std::time(nullptr)) + 2) * kTicksPerSecond;
    EXPECT_GE(now, before);
    EXPECT_LT(now, after);
}

}  // namespace
}  // namespace ovra
