/*
 * Checks what the sync hook does when the registry applies a configuration to a machine. Each test
 * fills in settings, hands them to the registry, and then reads the machine's history or raw
 * configuration back through a lock. The first two tests cover what is copied or recorded in the
 * history, the last one how open source bytes are resolved. The hook outlives a single test, so
 * the fixture must install it before any apply and restore the old one afterwards.
 */
#include "activity/updates/runtime_sync.h"

#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

// Day 20458 at 10:00, a fixed time so that the stamp on a new history record can be compared
// exactly.
constexpr Ticks kNow = 20458 * kTicksPerDay + 10 * kTicksPerHour;

// Runs the activity layer's sync from the registry for one test and puts
// the previous hook back.
class RuntimeSync : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the clock exists before the override that uses
    // it, and the old hook is saved before the body installs the one under test.
    RuntimeSync() : clock_(kNow), installed_(clock_), previous_(SetRuntimeSyncHook(nullptr)) { InstallRuntimeSync(); }
    // This body runs before the members are destroyed, so the old hook is back while the registry
    // still exists.
    ~RuntimeSync() override { SetRuntimeSyncHook(previous_); }

    MachineEntry& Entry() { return registry_.GetMachine(machine_); }

    ManualClock clock_;
    ScopedClockOverride installed_;
    MachineEntryHook previous_;
    MachineRegistry registry_;
    const MachineSpecifier machine_{0, 1, 1};
};

TEST_F(RuntimeSync, HeadsFlagsPartAndOverridesReachTheHistory)
{
    MonitoringConfiguration monitoring;
    monitoring.heads.on_command = "ON";
    monitoring.heads.off_only = true;
    monitoring.part_count_flags.reset_part_count_at_shift_end = true;
    monitoring.part_count_flags.reset_part_count_on_setup = false;
    monitoring.cycle_standard = CycleStandard().SetPartNumber("P-5");
    OverrideValues overrides;
    overrides.SetFeedOverride(80);
    monitoring.override_values = overrides;

    registry_.ApplyMonitoring(machine_, monitoring);
    // Without a check for an equal part and equal overrides, this second call would leave two
    // records in each list and fail the size checks below.
    registry_.ApplyMonitoring(machine_, monitoring);  // the same part again changes nothing

    LockedMachine locked(Entry());
    const MachineHistory& history = locked.History();
    EXPECT_EQ(history.heads, monitoring.heads);
    EXPECT_EQ(history.reset_part_count_at_shift_end, 1);
    EXPECT_EQ(history.reset_part_count_on_setup, 0);
    // This flag was not set above, so 1 is what the default configuration gives. The other two
    // show that true and false arrive as 1 and 0.
    EXPECT_EQ(history.reset_part_count_on_part_change, 1);
    ASSERT_EQ(history.standards.size(), 1u);
    EXPECT_EQ(history.standards[0].standard.part_number, "P-5");
    EXPECT_EQ(history.standards[0].time, kNow);
    ASSERT_EQ(history.overrides.size(), 1u);
    EXPECT_EQ(history.overrides[0].overrides.feed_override, 80);
}

TEST_F(RuntimeSync, NothingConfiguredAddsNoRecord)
{
    MonitoringConfiguration monitoring;
    // Both values are present but hold only defaults. They must count as nothing to record, or
    // every machine without a part would gain an empty history entry.
    monitoring.cycle_standard = CycleStandard();  // what a missing "cycle_time" reads as
    monitoring.override_values = OverrideValues();
    registry_.ApplyMonitoring(machine_, monitoring);
    LockedMachine locked(Entry());
    EXPECT_TRUE(locked.History().standards.empty());
    EXPECT_TRUE(locked.History().overrides.empty());
}

TEST_F(RuntimeSync, OpenSourcesAreChosenFromTheDncSettings)
{
    struct Case {
        const char* label;
        // In the two source bytes 255 means still open. With a controller address, 255/255 becomes
        // 3/3, while 1/255 becomes 3/1: the link takes the default and the board's 1 moves to the
        // cycle source. If neither byte is 255, both stay, as 4/0 does despite the controller
        // address.
        std::uint8_t defaultSource;
        std::uint8_t cycleSource;
        const char* controller;  // "!A:"
        const char* url;         // "@G:"
        const char* second;      // "@A:"
        const char* onCommand;
        std::uint8_t wantDefault;
        std::uint8_t wantCycle;
    };
    const Case cases[] = {
        {"controller link", 255, 255, "10.0.0.5", "", "", "", 3, 3},
        {"controller link beside the board", 1, 255, "10.0.0.5", "", "", "", 3, 1},
        {"url source", 255, 255, "", "http://cnc/status", "", "", 4, 4},
        {"url without scheme is none", 255, 255, "", "cnc/status", "", "", 0, 0},
        {"second address", 255, 255, "", "", "10.0.0.6", "", 5, 5},
        {"second address beside the board", 1, 255, "", "", "10.0.0.6", "", 5, 1},
        {"board alone", 1, 255, "", "", "", "", 1, 1},
        {"heads only", 255, 255, "", "", "", "ON", 0, 2},
        {"nothing", 255, 255, "", "", "", "", 0, 0},
        {"one byte given, the other open", 255, 7, "", "", "", "", 0, 0},
        {"given bytes stay", 4, 0, "10.0.0.5", "", "", "", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MachineConfiguration configuration;
        // Both bytes are written in every case, so no result depends on the configuration's own
        // defaults.
        configuration.monitoring.sources.default_source = c.defaultSource;
        configuration.monitoring.sources.cycle_source = c.cycleSource;
        configuration.monitoring.heads.on_command = c.onCommand;
        DncConfiguration& dnc = configuration.dnc;
        // The address is parsed only when the case supplies one, because make_address throws on
        // text that is not an address.
        if (*c.controller)
            dnc.command_settings.address = boost::asio::ip::make_address(c.controller);
        // A text without a scheme still parses as a relative reference, so that case reaches the
        // sync and it is the sync that must turn it down.
        if (*c.url)
            dnc.url_setting_a.url = boost::urls::url(c.url);
        if (*c.second)
            dnc.text_quad.address = boost::asio::ip::make_address(c.second);

        // The same machine is reused for every case, so each apply must also replace the sources
        // chosen for the case before it.
        registry_.ApplyConfiguration(machine_, std::move(configuration));
        // The lock object is local to the loop body, so it is gone before the next case applies
        // its configuration.
        LockedMachine locked(Entry());
        const SourceSelectors& sources = locked.RawConfiguration().monitoring.sources;
        EXPECT_EQ(sources.default_source, c.wantDefault);
        EXPECT_EQ(sources.cycle_source, c.wantCycle);
    }
}

}  // namespace
}  // namespace ovra
