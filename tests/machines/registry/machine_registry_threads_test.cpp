// Registry use from several threads; these also run under ThreadSanitizer
// (label "threads", tools/tsan.sh).
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace ovra {
namespace {

// A deadlock fails the test after this long instead of hanging the run; a
// passing run never waits for it.
constexpr auto kDeadlockLimit = std::chrono::seconds(30);

TEST(MachineRegistryThreads, AHeldMachineNeverBlocksLookingUpAnother)
{
    MachineRegistry registry;
    MachineEntry& held = registry.GetMachine(MachineSpecifier(0, 0, 0));
    std::promise<void> holding;
    std::promise<void> release;
    std::thread holder([&] {
        LockedMachine locked(held);
        locked.RawConfiguration().name = "HELD";
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();

    auto lookups = std::async(std::launch::async, [&] {
        MachineEntry& other = registry.GetMachine(MachineSpecifier(0, 0, 1));
        EXPECT_NE(&other, &held);
        EXPECT_EQ(&registry.FindMachine(MachineSpecifier(0, 0, 0)), &held);
        EXPECT_EQ(registry.ListSpecifiers().size(), 2u);
        registry.ApplyMonitoring(MachineSpecifier(1, 3, 3), MonitoringConfiguration{});
        LockedMachine locked(other);
        locked.RawConfiguration().name = "OTHER";
    });
    const bool finished = lookups.wait_for(kDeadlockLimit) == std::future_status::ready;
    release.set_value();
    holder.join();
    ASSERT_TRUE(finished) << "a look-up waited for the held machine";
    lookups.get();
    EXPECT_EQ(registry.FindByName("OTHER", true), MachineSpecifier(0, 0, 1));
    EXPECT_EQ(registry.FindByName("held", false), MachineSpecifier(0, 0, 0));
}

// Writers make machines and raise their changed flags while a reader takes
// the flags as the main frame's timer does; once the writers stop, one more
// round leaves no flag raised.
TEST(MachineRegistryThreads, ChangedFlagsAreTakenUnderTheMachineLock)
{
    MachineRegistry registry;
    constexpr int kWriters = 3;
    constexpr int kRounds = 300;
    std::atomic<int> writers_left{kWriters};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i) {
                const MachineSpecifier machine(static_cast<std::uint16_t>(w), static_cast<unsigned>(i % 16),
                                               static_cast<unsigned>(i % 8));
                LockedMachine locked(registry.GetMachine(machine));
                locked.Runtime().changed = 1;
                locked.History().AddJobNumber("JOB " + std::to_string(i), i * kTicksPerSecond);
            }
            --writers_left;
        });
    }
    int taken = 0;
    auto take_all = [&] {
        for (const MachineSpecifier& machine : registry.ListSpecifiers()) {
            LockedMachine locked(registry.GetMachine(machine));
            taken += locked.Runtime().TakeChanged() ? 1 : 0;
        }
    };
    while (writers_left.load() > 0)
        take_all();
    for (std::thread& writer : writers)
        writer.join();
    take_all();
    for (const MachineSpecifier& machine : registry.ListSpecifiers()) {
        LockedMachine locked(registry.GetMachine(machine));
        EXPECT_FALSE(locked.Runtime().TakeChanged());
    }
    EXPECT_GE(taken, 1);
    EXPECT_EQ(registry.ListSpecifiers().size(), static_cast<std::size_t>(kWriters * 16));
}

}  // namespace
}  // namespace ovra
