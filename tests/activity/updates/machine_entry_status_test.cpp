/*
 * Takes one machine entry through cycle and state changes and checks that the rules work on the
 * entry's own history, settings and runtime fields. The steps build on each other and their times
 * only rise.
 */
#include "activity/updates/machine_entry_status.h"
#include "machines/registry/machine_entry.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

// The rules reach a registry machine's own history, settings and runtime.
TEST(MachineEntryStatus, RulesWorkOnTheEntry)
{
    MachineEntry entry;
    entry.configuration.monitoring.min_cycle_off = 30 * kTicksPerSecond;
    const Ticks t = 1'700'000'000LL * kTicksPerSecond;

    EXPECT_EQ(StartCycle(entry, t, false), kStatusChanged);
    EXPECT_EQ(EndCycle(entry, t + 60 * kTicksPerSecond, false), kStatusChanged);
    // The cycle was off for 10 seconds, from 60 to 70, which is less than min_cycle_off of 30. The
    // off status is dropped and the first running status goes on, so one remains.
    EXPECT_EQ(StartCycle(entry, t + 70 * kTicksPerSecond, false), kStatusChanged);  // gap merged
    EXPECT_EQ(entry.runtime.history.statuses.size(), 1u);

    entry.runtime.cycle_flag = 1;
    entry.runtime.state_counter = 4;
    MachineStatus locked;
    locked.state = kProductionState;
    locked.locked = 1;
    EXPECT_EQ(EndCycle(entry, t + 90 * kTicksPerSecond, false), kStatusChanged);
    EXPECT_EQ(entry.runtime.cycle_flag, 0);
    EXPECT_EQ(ChangeStatus(entry, locked, t + 100 * kTicksPerSecond, true, {}), kStatusChanged);
    EXPECT_EQ(entry.runtime.lock_report, 1u);

    MachineStatus setup;
    setup.state = kSetupState;
    EXPECT_EQ(ChangeStatus(entry, setup, t + 200 * kTicksPerSecond, false, {}), kStatusChanged);
    EXPECT_EQ(entry.runtime.state_counter, 0u);
    EXPECT_EQ(SettledHistory(entry).statuses.size(), entry.runtime.history.statuses.size());
}

}  // namespace
}  // namespace ovra
