/*
 * Exercises the registry that maps machine specifiers to entries, and the locking around those
 * entries. GetMachine makes a missing entry, while the Find methods just look and answer with a
 * shared default entry or an invalid specifier. LockedMachine holds an entry's mutex for its own
 * lifetime and gives access to configuration, runtime and history. The Apply methods store first
 * and then run the runtime hook with the entry still locked. The hook is shared by all registries,
 * so tests that install one put the old one back.
 */
#include "machines/registry/machine_registry.h"

#include "machines/registry/locked_machine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace ovra {
namespace {

// Also the answer of FindByName when no name fits.
const MachineSpecifier kNone;  // server 0, group and channel 255

// Makes the entry if the registry lacks it, then sets the name under the entry's lock.
void Name(MachineRegistry& registry, const MachineSpecifier& machine, std::string name)
{
    LockedMachine locked(registry.GetMachine(machine));
    locked.RawConfiguration().name = std::move(name);
}

// Installs a runtime hook for one test and puts the previous one back.
class ScopedHook {
public:
    explicit ScopedHook(MachineEntryHook hook) : previous_(SetRuntimeSyncHook(hook)) {}
    // Runs on a failed ASSERT or an exception too; otherwise later tests in the same process would
    // still call this test's hook.
    ~ScopedHook() { SetRuntimeSyncHook(previous_); }
    // A copy would put the previous hook back a second time, perhaps over a newer one.
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    MachineEntryHook previous_;
};

TEST(MachineRegistry, GetMachineMakesOneEntryPerSpecifier)
{
    MachineRegistry registry;
    const MachineSpecifier machine(0, 3, 5);
    MachineEntry& first = registry.GetMachine(machine);
    // Addresses are compared because callers keep references: a repeated lookup has to give the
    // same object, not an equal one.
    EXPECT_EQ(&registry.GetMachine(machine), &first);
    EXPECT_EQ(&registry.FindMachine(machine), &first);
    {
        LockedMachine locked(first);
        EXPECT_EQ(locked.RawConfiguration().name, "");
        EXPECT_EQ(locked.Entry().device_online_time, 0);
        EXPECT_EQ(locked.Entry().unused_limit, -1);
    }
    // Servers that are not configured are ordinary keys.
    EXPECT_NE(&registry.GetMachine(MachineSpecifier(900, 3, 5)), &first);
    EXPECT_EQ(registry.ListSpecifiers(), (std::vector<MachineSpecifier>{machine, MachineSpecifier(900, 3, 5)}));
}

TEST(MachineRegistry, InvalidSpecifierThrowsOnlyInGetMachine)
{
    MachineRegistry registry;
    // Groups run from 0 to 15 and channels from 0 to 7, so 16 and 8 are the first values outside.
    for (const MachineSpecifier& invalid : {MachineSpecifier(0, 16, 0), MachineSpecifier(2, 0, 8), kNone}) {
        // Caught by hand instead of with EXPECT_THROW so that the message can be checked as well.
        try {
            registry.GetMachine(invalid);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Machine specifier is invalid");
        }
        EXPECT_EQ(&registry.FindMachine(invalid), &MachineRegistry::DefaultMachine());
        // The appliers skip an invalid machine silently; an exception here would end the test.
        registry.ApplyMonitoring(invalid, MonitoringConfiguration{});
        registry.ApplyConfiguration(invalid, MachineConfiguration{});
    }
    // Neither the failed GetMachine calls nor the skipped appliers left an entry behind.
    EXPECT_TRUE(registry.ListSpecifiers().empty());
    // A valid machine without an entry gets the default entry too, and
    // looking never makes one.
    EXPECT_EQ(&registry.FindMachine(MachineSpecifier(0, 1, 1)), &MachineRegistry::DefaultMachine());
    EXPECT_EQ(registry.FindByName("x", false, true), kNone);
    EXPECT_TRUE(registry.ListSpecifiers().empty());
}

TEST(MachineRegistry, ListSpecifiersIsInSpecifierOrderOverAllServers)
{
    MachineRegistry registry;
    const std::vector<MachineSpecifier> order = {MachineSpecifier(0, 0, 7), MachineSpecifier(0, 1, 0),
                                                 MachineSpecifier(0, 15, 7), MachineSpecifier(1, 0, 0),
                                                 MachineSpecifier(300, 2, 2)};
    // Entries are made in reverse, so a list in order of creation would not pass.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        registry.GetMachine(*it);
    EXPECT_EQ(registry.ListSpecifiers(), order);
}

TEST(MachineRegistry, FindByName)
{
    MachineRegistry registry;
    // Server 1 is entered before server 0, so that the order of creation and the order of
    // specifiers give different winners.
    Name(registry, MachineSpecifier(1, 0, 0), "LATHE 1");
    Name(registry, MachineSpecifier(0, 2, 1), "Lathe 1");
    Name(registry, MachineSpecifier(0, 0, 1), "MILL 12");
    Name(registry, MachineSpecifier(0, 4, 0), "");
    Name(registry, MachineSpecifier(0, 5, 0), "Mill 1");

    struct Case {
        const char* name;
        bool case_sensitive;
        // With this set, a name that merely contains the text counts, but just when no name equals
        // it.
        bool contains;
        MachineSpecifier expected;
    };
    // Traced for "ill 1" without case: no name equals it, both "MILL 12" and "Mill 1" contain it,
    // and (0, 0, 1) comes before (0, 5, 0). For "mill 1" the equal name at (0, 5, 0) wins although
    // "MILL 12" comes earlier.
    const Case cases[] = {
        {"LATHE 1", true, false, MachineSpecifier(1, 0, 0)},
        {"lathe 1", true, false, kNone},
        // Without the case flag the lower server wins.
        {"lathe 1", false, false, MachineSpecifier(0, 2, 1)},
        {"Lathe 1", true, false, MachineSpecifier(0, 2, 1)},
        {"", true, false, MachineSpecifier(0, 4, 0)},
        {"", false, true, MachineSpecifier(0, 4, 0)},
        {"Drill", false, false, kNone},
        // An equal name anywhere wins over an earlier one that contains the text.
        {"mill 1", false, true, MachineSpecifier(0, 5, 0)},
        {"ILL 1", true, true, MachineSpecifier(0, 0, 1)},
        {"ill 1", true, true, MachineSpecifier(0, 5, 0)},
        {"ill 1", false, true, MachineSpecifier(0, 0, 1)},
        {"ILL 1", true, false, kNone},
        {"he", false, true, MachineSpecifier(0, 2, 1)},
        {"Drill", false, true, kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.FindByName(c.name, c.case_sensitive, c.contains), c.expected)
            << '"' << c.name << "\" case " << c.case_sensitive << " contains " << c.contains;

    // An empty text is contained in every name but picks none of them.
    MachineRegistry unnamed;
    Name(unnamed, MachineSpecifier(0, 0, 0), "A");
    // The table above finds (0, 4, 0) for an empty text because that machine's name is empty and
    // so equal; here no name is.
    EXPECT_EQ(unnamed.FindByName("", false, true), kNone);
}

TEST(MachineRegistry, DefaultEntryIsSharedByEveryRegistry)
{
    MachineRegistry a;
    MachineRegistry b;
    // A valid machine without an entry and an invalid one, asked of two registries, give the same
    // address.
    EXPECT_EQ(&a.FindMachine(MachineSpecifier(0, 0, 0)), &b.FindMachine(kNone));
    EXPECT_EQ(&GetMachineRegistry(), &GetMachineRegistry());
}

// A set of one server's 128 machines, named as the DNC loader names them.
MachineConfigurationSet NamedSet(std::uint16_t server)
{
    MachineConfigurationSet set;
    // Next goes on to the following machine of the server and leaves the specifier invalid after
    // group 15, channel 7, which ends the loop after 16 * 8 = 128 rounds.
    for (MachineSpecifier machine(server, 0, 0); machine.IsValid(); machine.Next()) {
        MachineConfiguration& configuration = set[machine];
        // Numbers run from 1: group 15, channel 7 gives 15 * 8 + 7 + 1 = 128.
        configuration.name = "MCH " + std::to_string(machine.Group() * 8 + machine.Channel() + 1);
        // The group serves as a value that tells machines apart once the set is applied.
        configuration.monitoring.required_good_parts = machine.Group();
    }
    // Belongs to no machine, so applying the set may not make this name findable.
    set.default_configuration.name = "DEFAULT";
    return set;
}

TEST(MachineRegistry, ApplyConfigurationSetStoresEveryMachine)
{
    MachineRegistry registry;
    MachineConfigurationSet set = NamedSet(2);
    // A key that bypassed the set's check is skipped.
    set.machines.try_emplace(MachineSpecifier(2, 16, 0)).first->second.name = "BAD";
    registry.ApplyConfigurationSet(set);

    const std::vector<MachineSpecifier> specifiers = registry.ListSpecifiers();
    // The exact count also shows that the key with group 16 made no entry.
    ASSERT_EQ(specifiers.size(), MachineSpecifier::kMachinesPerServer);
    for (const MachineSpecifier& machine : specifiers) {
        EXPECT_EQ(machine.Server(), 2);
        LockedMachine locked(registry.GetMachine(machine));
        EXPECT_EQ(locked.RawConfiguration().name, set.machines.at(machine).name);
        EXPECT_EQ(locked.RawConfiguration().monitoring.required_good_parts, machine.Group());
    }
    EXPECT_EQ(registry.FindByName("mch 128", false), MachineSpecifier(2, 15, 7));
    EXPECT_EQ(registry.FindByName("DEFAULT", true), kNone);
    EXPECT_EQ(registry.FindByName("BAD", true), kNone);
}

TEST(MachineRegistry, ApplyMonitoringSetReplacesOnlyTheMonitoringPart)
{
    MachineRegistry registry;
    registry.ApplyConfigurationSet(NamedSet(0));
    MonitoringConfigurationSet monitoring;
    monitoring[MachineSpecifier(0, 0, 0)].required_good_parts = 42;
    monitoring[MachineSpecifier(0, 15, 7)].setup_credit = true;
    // Server 1 has no entries yet; applying this one makes the entry that brings the count to 128
    // + 1.
    monitoring[MachineSpecifier(1, 0, 0)].required_good_parts = 7;
    // May not spread to machines missing from the set: (0, 3, 3) has to keep its 3.
    monitoring.default_configuration.required_good_parts = 99;
    registry.ApplyMonitoringSet(monitoring);

    EXPECT_EQ(registry.ListSpecifiers().size(), MachineSpecifier::kMachinesPerServer + 1);
    {
        LockedMachine locked(registry.GetMachine(MachineSpecifier(0, 0, 0)));
        EXPECT_EQ(locked.RawConfiguration().name, "MCH 1");
        EXPECT_EQ(locked.RawConfiguration().monitoring.required_good_parts, 42);
    }
    {
        LockedMachine locked(registry.GetMachine(MachineSpecifier(0, 15, 7)));
        EXPECT_TRUE(locked.RawConfiguration().monitoring.setup_credit);
        // NamedSet had stored 15 here. The 0 comes from the new monitoring part, which replaces
        // the old one whole instead of merging the fields that were set.
        EXPECT_EQ(locked.RawConfiguration().monitoring.required_good_parts, 0);
    }
    {
        LockedMachine locked(registry.GetMachine(MachineSpecifier(0, 3, 3)));
        EXPECT_EQ(locked.RawConfiguration().monitoring.required_good_parts, 3);
    }
    LockedMachine locked(registry.GetMachine(MachineSpecifier(1, 0, 0)));
    // Made by the monitoring applier alone, so the rest of its configuration has default values.
    EXPECT_EQ(locked.RawConfiguration().name, "");
    EXPECT_EQ(locked.RawConfiguration().monitoring.required_good_parts, 7);
}

// What the hook saw, written from inside it.
struct HookRecord {
    int calls = 0;
    // Starts true and is combined with each call, so one call with the entry unlocked leaves it
    // false.
    bool locked_elsewhere = true;  // another thread could not take the entry
    std::string name;
    std::int32_t required_good_parts = 0;
};
// Global because the hook receives nothing but the entry. A test resets it before installing
// RecordingHook.
HookRecord g_hook_record;

void RecordingHook(MachineEntry& entry)
{
    ++g_hook_record.calls;
    bool taken = false;
    // The attempt needs a second thread: the mutex lets its owner lock again, so try_lock on this
    // thread would succeed even while the applier holds it.
    std::thread other([&] {
        taken = entry.mutex.try_lock();
        if (taken)
            entry.mutex.unlock();
    });
    // Joining first makes the thread's write to taken visible to the read below.
    other.join();
    g_hook_record.locked_elsewhere = g_hook_record.locked_elsewhere && !taken;
    // Read directly, as the applier already holds the lock. The values show whether storing came
    // before the hook.
    g_hook_record.name = entry.configuration.name;
    g_hook_record.required_good_parts = entry.configuration.monitoring.required_good_parts;
}

TEST(MachineRegistry, AppliersRunTheHookWithTheEntryLockedAfterStoring)
{
    g_hook_record = {};
    ScopedHook hook(RecordingHook);
    MachineRegistry registry;

    MachineConfiguration configuration;
    configuration.name = "HAAS";
    configuration.monitoring.required_good_parts = 5;
    registry.ApplyConfiguration(MachineSpecifier(0, 1, 2), configuration);
    EXPECT_EQ(g_hook_record.calls, 1);
    EXPECT_EQ(g_hook_record.name, "HAAS");
    EXPECT_EQ(g_hook_record.required_good_parts, 5);

    MonitoringConfiguration monitoring;
    monitoring.required_good_parts = 8;
    registry.ApplyMonitoring(MachineSpecifier(0, 1, 2), monitoring);
    EXPECT_EQ(g_hook_record.calls, 2);
    // The name is still there because ApplyMonitoring replaced just the monitoring part.
    EXPECT_EQ(g_hook_record.name, "HAAS");
    EXPECT_EQ(g_hook_record.required_good_parts, 8);
    EXPECT_TRUE(g_hook_record.locked_elsewhere);

    // Skipped machines run no hook; the entry is free again afterwards.
    registry.ApplyMonitoring(MachineSpecifier(0, 1, 8), monitoring);
    EXPECT_EQ(g_hook_record.calls, 2);
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 1, 2));
    // Tried from another thread, since this one could lock again even if the applier had kept the
    // lock. The thread is joined in the same statement, so entry outlives it.
    std::thread([&] {
        ASSERT_TRUE(entry.mutex.try_lock());
        entry.mutex.unlock();
    }).join();
}

void ThrowingHook(MachineEntry&)
{
    throw std::runtime_error("hook failed");
}

TEST(MachineRegistry, AFailingHookLeavesTheEntryUnlocked)
{
    ScopedHook hook(ThrowingHook);
    MachineRegistry registry;
    // The hook's exception passes through the applier to the caller, and the lock has to be
    // released on the way out.
    EXPECT_THROW(registry.ApplyMonitoring(MachineSpecifier(0, 0, 0), MonitoringConfiguration{}), std::runtime_error);
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 0, 0));
    std::thread([&] {
        ASSERT_TRUE(entry.mutex.try_lock());
        entry.mutex.unlock();
    }).join();
}

TEST(LockedMachine, ConfigurationTakesTheStandardAndOverridesFromTheHistory)
{
    MachineRegistry registry;
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 0, 0));
    LockedMachine locked(entry);
    // The file gave neither; the history has none: defaults, present.
    EXPECT_FALSE(locked.RawConfiguration().monitoring.cycle_standard.has_value());
    // Configuration() refreshes the stored values from the history before returning them, so the
    // raw view on the next line has override values too. An empty optional would not compare equal
    // to a default value.
    EXPECT_TRUE(locked.Configuration().monitoring.cycle_standard == CycleStandard{});
    EXPECT_TRUE(locked.RawConfiguration().monitoring.override_values == OverrideValues{});

    CycleStandard configured;
    configured.SetPartNumber("FROM FILE");
    // A stored standard that differs from the live one, to show that a refresh replaces it.
    locked.RawConfiguration().monitoring.cycle_standard = configured;
    CycleStandard live;
    live.SetPartNumber("LIVE-7");
    live.primary = 90;
    OverrideValues overrides;
    overrides.SetFeedOverride(110);
    MachineHistory& history = locked.History();
    // ASSERT is used because a refused record would leave the comparisons below without live
    // values.
    ASSERT_TRUE(history.AddCycleStandard(live, 20 * kTicksPerSecond));
    ASSERT_TRUE(history.AddOverrides(overrides, 30 * kTicksPerSecond));

    // The raw view keeps what was stored; the refresh takes the live values.
    EXPECT_EQ(locked.RawConfiguration().monitoring.cycle_standard->part_number, "FROM FILE");
    // Dnc() refreshes as well: the raw view still gave "FROM FILE" before this call and gives the
    // live standard after it. Moving this line below the next one would break that check.
    EXPECT_EQ(&locked.Dnc(), &locked.RawConfiguration().dnc);
    EXPECT_TRUE(locked.RawConfiguration().monitoring.cycle_standard == live);
    EXPECT_TRUE(locked.Configuration().monitoring.override_values == overrides);
}

TEST(LockedMachine, NestsOnOneThread)
{
    MachineEntry entry;
    LockedMachine outer(entry);
    {
        // Locks the same mutex again while outer holds it, which works because the mutex is
        // recursive; its end leaves outer's lock in place.
        LockedMachine inner(entry);
        inner.Runtime().changed = 1;
    }
    // Taking the flag clears it, so the second call gives false.
    EXPECT_TRUE(outer.Runtime().TakeChanged());
    EXPECT_FALSE(outer.Runtime().TakeChanged());
}

TEST(MachineEntry, EmailListsAreNumberedFromOne)
{
    MachineEntry entry;
    LockedMachine locked(entry);
    locked.Runtime().email_lists = {"a@x", "b@x"};
    // List n is element n - 1, so number 2 reads the second element. Number 0 and numbers past the
    // end give an empty text.
    EXPECT_EQ(entry.EmailList(0), "");
    EXPECT_EQ(entry.EmailList(1), "a@x");
    EXPECT_EQ(entry.EmailList(2), "b@x");
    EXPECT_EQ(entry.EmailList(3), "");
}

}  // namespace
}  // namespace ovra
