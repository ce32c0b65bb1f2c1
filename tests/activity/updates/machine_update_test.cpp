/*
 * Checks the update and result values in memory, with no machine, clock or history involved.
 * Freshly built values must hold their neutral defaults, and the makers must pair the right kind
 * with the right payload field. The legacy path starts from two bare numbers, and the kind decides
 * whether the second one is read as a state.
 */
#include "activity/updates/machine_update_makers.h"
#include "activity/updates/machine_update_result.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(MachineUpdate, NewUpdateHasOnlyItsKind)
{
    const MachineUpdate update(UpdateKind::RequestState);
    EXPECT_EQ(update.state, kNoMonitorState);
    EXPECT_TRUE(update.text.empty());
    EXPECT_FALSE(update.value || update.device);
    // These two defaults are not zero, so zero-filling the standard would not give the same
    // neutral update.
    EXPECT_EQ(update.cycleStandard.multiplier, 1);
    EXPECT_EQ(update.cycleStandard.ignore_below, -1);
    EXPECT_TRUE(update.files.files.empty());

    const MachineUpdateResult result(UpdateOutcome::Changed);
    // The bare 2 pins the numeric value of the outcome as well as its name.
    EXPECT_EQ(result.outcome, 2u);
    EXPECT_EQ(result.status.state, kNoMonitorState);
    EXPECT_EQ(result.previousStatus, result.status);
}

TEST(MachineUpdate, Makers)
{
    const MachineUpdate state = MakeStateUpdate(kSetupState, "tooling");
    EXPECT_EQ(state.kind, UpdateKind::RequestState);
    EXPECT_EQ(state.state, kSetupState);
    EXPECT_EQ(state.text, "tooling");

    CycleStandard standard;
    standard.part_number = "P-100";
    const MachineUpdate part = MakePartUpdate(standard);
    EXPECT_EQ(part.kind, 10u);
    EXPECT_EQ(part.cycleStandard, standard);

    EXPECT_EQ(MakePartsMadeUpdate(7).value, 7u);
    EXPECT_EQ(MakeOperatorUpdate("ann").kind, 7u);
    EXPECT_EQ(MakeJobNumberUpdate("J1").kind, 9u);
    EXPECT_EQ(MakeInstantEmailUpdate("hi").kind, 43u);
    EXPECT_EQ(MakeDprintCycleUpdate(true).kind, UpdateKind::CycleOn);
    EXPECT_EQ(MakeDprintCycleUpdate(false).kind, UpdateKind::CycleOff);
    // Cycle-off still carries 1, so on and off are told apart by the kind, not by the value.
    EXPECT_EQ(MakeDprintCycleUpdate(false).value, 1u);
}

TEST(MachineUpdate, LegacyNumberIsAStateOnlyForStateKinds)
{
    const std::uint32_t alarm = kAlarmState.Packed();
    EXPECT_EQ(MakeLegacyUpdate(5, alarm).state, kAlarmState);
    EXPECT_EQ(MakeLegacyUpdate(6, alarm).state, kAlarmState);
    // The same packed alarm goes in with other kinds: the kind is kept even when it is unknown, as
    // 0 and 44 are, but the state stays at no monitor.
    for (std::uint32_t kind : {0u, 1u, 7u, 27u, 44u}) {
        const MachineUpdate update = MakeLegacyUpdate(kind, alarm);
        EXPECT_EQ(update.kind, kind);
        EXPECT_EQ(update.state, kNoMonitorState) << kind;
    }
    EXPECT_FALSE(IsKnownUpdateKind(0));
    EXPECT_TRUE(IsKnownUpdateKind(43));
    EXPECT_FALSE(IsKnownUpdateKind(44));
}

}  // namespace
}  // namespace ovra
