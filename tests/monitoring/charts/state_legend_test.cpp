/*
 * Checks how a legend orders and deduplicates its name and colour pairs, and how the builders fill
 * one from machine histories. AddFirstColor keeps one colour per name and Add keeps each distinct
 * pair; BuildStateLegend gives the first kind of result and CollectLegendFromHistories the second.
 * Durations come from the history, while colours come from the machine's own state table, which is
 * read under that machine's lock. The last test therefore holds a machine on one thread and
 * watches a builder on another.
 */
#include "monitoring/charts/legend_builders.h"
#include "monitoring/charts/state_legend.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"
#include "tests/monitoring/charts/chart_history.h"
#include "tests/support/blocked_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace ovra {
namespace {

using test::CycleOnStatus;
using test::HistoryWith;
using test::MakeStatus;

// The time up to which a machine's last state is counted: 1000 s, so a last record at 100 s stands
// for 900 s.
constexpr Ticks kNow = 1000 * kTicksPerSecond;

// Gives a braced list a vector type, which the comparison inside EXPECT_EQ needs.
std::vector<StateLegendEntry> Entries(std::initializer_list<StateLegendEntry> entries)
{
    return entries;
}

TEST(StateLegend, OrderedByNameBytesThenColourUnderEitherRule)
{
    StateLegend first;
    EXPECT_TRUE(first.AddFirstColor("SETUP", 0x22));
    EXPECT_FALSE(first.AddFirstColor("SETUP", 0x11)) << "a name keeps its first colour";
    first.AddFirstColor("\xC3\x84RGER", 0x33);  // "ÄRGER": its lead byte 0xC3 sorts after ASCII
    first.AddFirstColor("alarm", 0x44);
    first.AddFirstColor("ALARM", 0x55);
    first.AddFirstColor("AL", 0x66);
    EXPECT_EQ(first.Entries(), Entries({{"AL", 0x66}, {"ALARM", 0x55}, {"SETUP", 0x22}, {"alarm", 0x44},
                                        {"\xC3\x84RGER", 0x33}}));

    StateLegend every;
    EXPECT_TRUE(every.Add("SETUP", 0x22));
    EXPECT_TRUE(every.Add("SETUP", 0x11));
    EXPECT_FALSE(every.Add("SETUP", 0x22)) << "each pair once";
    every.Add("ALARM", 0x55);
    EXPECT_EQ(every.Entries(), Entries({{"ALARM", 0x55}, {"SETUP", 0x11}, {"SETUP", 0x22}}));
}

class LegendBuilders : public ::testing::Test {
protected:
    const MachineSpecifier first_{0, 0, 0};
    const MachineSpecifier second_{0, 0, 1};
    MachineRegistry registry_;

    void SetUp() override
    {
        // The same state name in two colours is what separates the two legend rules. GetMachine
        // also creates both entries here, so these two are the full list the registry should still
        // hold after a build.
        SetSetupColour(first_, 0x111111);
        SetSetupColour(second_, 0x222222);
    }

    void SetSetupColour(const MachineSpecifier& machine, ColorRef colour)
    {
        // The lock lasts for the whole read, change and write back. Only the colour of the
        // definition is changed.
        LockedMachine locked(registry_.GetMachine(machine));
        StateDefinition setup = locked.RawConfiguration().monitoring.states.Builtin(BuiltinState::Setup);
        setup.color = colour;
        locked.RawConfiguration().monitoring.states.SetSetup(setup);
    }

    static std::unique_ptr<MachineHistory> Owned(MachineHistory history)
    {
        return std::make_unique<MachineHistory>(std::move(history));
    }
};

TEST_F(LegendBuilders, OneNameTwoColoursGivesOneEntryOrTwo)
{
    // Setup, then an alarm of no length (two records at one time), then
    // production: the alarm spent no time and is left out.
    const MachineHistory history = HistoryWith(
        {{0, MakeStatus(kSetupState)}, {100, MakeStatus(kAlarmState)}, {100, CycleOnStatus()}});
    const MachineStateTable defaults;
    const ColorRef cycle_on = defaults.Builtin(BuiltinState::CycleOn).color;

    // Inserted in reverse so that insertion order cannot account for the first machine's colour
    // winning.
    MachineHistoryMap by_packed;
    by_packed[second_.Packed()] = Owned(history);
    by_packed[first_.Packed()] = Owned(history);
    EXPECT_EQ(BuildStateLegend(by_packed, kNow, registry_).Entries(),
              Entries({{"CYCLE ON", cycle_on}, {"SETUP", 0x111111}}))
        << "the first machine in key order gives the colour";

    std::map<MachineSpecifier, MachineHistory> by_machine{{first_, history}, {second_, history}};
    StateLegend every;
    CollectLegendFromHistories(by_machine, every, kNow, registry_);
    EXPECT_EQ(every.Entries(), Entries({{"CYCLE ON", cycle_on}, {"SETUP", 0x111111}, {"SETUP", 0x222222}}));
}

TEST_F(LegendBuilders, WhichHistoryAndWhichTable)
{
    {
        // The inner block releases the lock before the builders run, since they lock the machine
        // themselves.
        LockedMachine locked(registry_.GetMachine(first_));
        locked.History() = HistoryWith({{0, MakeStatus(kSetupState)}});
    }
    const MachineSpecifier absent(0, 5, 5);
    const MachineStateTable defaults;
    const struct {
        const char* name;
        MachineSpecifier machine;
        std::optional<MachineHistory> history;  // none: a null pointer
        std::vector<StateLegendEntry> legend;
    } cases[] = {
        {"a null pointer reads the live history", first_, std::nullopt, {{"SETUP", 0x111111}}},
        {"a history without records adds nothing", first_, MachineHistory{}, {}},
        {"an absent machine uses the default entry's table", absent, HistoryWith({{0, MakeStatus(kSetupState)}}),
         {{"SETUP", defaults.Builtin(BuiltinState::Setup).color}}},
    };
    for (const auto& c : cases) {
        MachineHistoryMap map;
        map[c.machine.Packed()] = c.history ? Owned(*c.history) : nullptr;
        EXPECT_EQ(BuildStateLegend(map, kNow, registry_).Entries(), c.legend) << c.name;
        StateLegend every;
        // This map holds histories by value and cannot express a missing one, so the null case
        // calls AddMachineStatesToLegend directly.
        if (c.history)
            CollectLegendFromHistories({{c.machine, *c.history}}, every, kNow, registry_);
        else
            AddMachineStatesToLegend(every, registry_.FindMachine(c.machine), nullptr, kNow);
        EXPECT_EQ(every.Entries(), c.legend) << c.name;
    }
    EXPECT_EQ(registry_.ListSpecifiers(), (std::vector<MachineSpecifier>{first_, second_}))
        << "the absent machine was not made";
}

// While a machine is held elsewhere the builder waits for it without holding
// the registry: other threads keep looking machines up.
TEST(LegendBuilderThreads, TheRegistryStaysFreeWhileAMachineIsAwaited)
{
    MachineRegistry registry;
    const MachineSpecifier machine(0, 0, 0);
    MachineEntry& entry = registry.GetMachine(machine);
    MachineHistoryMap map;
    map[machine.Packed()] = std::make_unique<MachineHistory>(HistoryWith({{0, MakeStatus(kSetupState)}}));

    // Taken before the builder starts, and held through a pointer so that reset() can release it
    // in the middle of the test.
    auto held = std::make_unique<LockedMachine>(entry);
    // Stays 0 until the builder thread has stored its own id.
    std::atomic<pid_t> builder{0};
    auto building = std::async(std::launch::async, [&] {
        builder = test::CurrentThreadId();
        return BuildStateLegend(map, kNow, registry);
    });
    EXPECT_TRUE(test::WaitUntilBlocked(builder)) << "the builder never waited for the machine";
    EXPECT_EQ(building.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the legend was read without the machine's lock";
    auto lookup = std::async(std::launch::async, [&] { return registry.ListSpecifiers().size(); });
    // Thirty seconds is the limit for a failure; the wait ends as soon as the lookup is done. The
    // result is kept and checked after the release.
    const bool looked_up = lookup.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // The release comes before either get(): both futures wait for their threads, and the builder
    // cannot finish while the machine is held. A failure is then reported instead of hanging the
    // test.
    held.reset();
    EXPECT_TRUE(looked_up) << "the registry was held while waiting for a machine";
    EXPECT_EQ(lookup.get(), 1u);
    EXPECT_EQ(building.get().size(), 1u);
}

}  // namespace
}  // namespace ovra
