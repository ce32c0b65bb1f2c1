/*
 * Applies numeric masks and short legacy texts to machine states and checks which states then end
 * them. A text is a decimal mask followed by flag characters. The mask covers production, setup
 * and terminating 0 to 7; alarm, feed hold and standard entries lie outside it and keep their
 * place. A text aimed at one state can also change the cycle-on states, so some checks read a
 * different state from the one addressed.
 */
#include "machines/states/machine_state_table.h"

#include "tests/machines/state_table_dump.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::DescribeStateIdSet;

// Index i of a terminating state corresponds to mask bit i + 1.
constexpr StateId Terminating(std::uint16_t i) { return StateId(i, StateKind::Terminating); }

TEST(StateDefinition, TerminationMaskRoundTrips)
{
    StateDefinition d;
    d.terminated_by = {kAlarmState, StateId(3, StateKind::Standard), kSetupState};
    // 0x004 is bit 2 and so terminating 1; 0x100 is bit 8 and so terminating 7. Setup has bit 9
    // (0x200), which is clear here.
    d.SetTerminatedByMask(0x001 | 0x004 | 0x100);  // production, terminating 1 and 7; setup goes
    EXPECT_EQ(DescribeStateIdSet(d.terminated_by), "production alarm terminating{1,7} standard{3}");
    // Production reads back as both of its bits, 0x001 and 0x400, so the mask returned can differ
    // from the one that was set.
    EXPECT_EQ(d.TerminatedByMask(), 0x401u | 0x004u | 0x100u);

    d.SetTerminatedByMask(0x400);  // bit 10 alone also means production
    EXPECT_EQ(DescribeStateIdSet(d.terminated_by), "production alarm standard{3}");
    d.SetTerminatedByMask(0xFFFFF800);  // bits past 10 mean nothing
    EXPECT_EQ(DescribeStateIdSet(d.terminated_by), "alarm standard{3}");
    EXPECT_EQ(d.TerminatedByMask(), 0u);
}

TEST(MachineStateTable, LegacyTextSetsFlagsAndTerminations)
{
    MachineStateTable table;
    // 513 is 512 + 1: setup and production. It reads back as 1537 because production also brings
    // 1024.
    table.ApplyLegacyStateText(kSetupState, "513PF");
    const StateDefinition& setup = table.Builtin(BuiltinState::Setup);
    EXPECT_EQ(setup.flags, StateDefinition::kIncludePartNumber | StateDefinition::kForcing);
    EXPECT_EQ(DescribeStateIdSet(setup.terminated_by), "production setup");
    EXPECT_EQ(table.LegacyStateText(kSetupState, true, false), "1537#PF");

    // 1026 is 1024 + 2, production and terminating 0; '&' then takes production out again.
    table.ApplyLegacyStateText(Terminating(4), "1026&");
    EXPECT_EQ(DescribeStateIdSet(table.TerminatingState(4).terminated_by), "alarm feed_hold terminating{0}");

    table.ApplyLegacyStateText(Terminating(5), "*@L");  // no number: mask 0
    EXPECT_EQ(table.TerminatingState(5).flags, 0x20u | 0x10u | 0x04u);
    EXPECT_EQ(DescribeStateIdSet(table.TerminatingState(5).terminated_by), "alarm feed_hold");
    // The two bools add '#' and '$', and an empty mask is still written as 0.
    EXPECT_EQ(table.LegacyStateText(Terminating(5), true, true), "0*@#$L");
}

TEST(MachineStateTable, LegacyTextForcingOnATerminatingStateReachesCycleOn)
{
    MachineStateTable table;
    // 6 is 2 + 4, terminating 0 and 1. The F also enters the addressed state in the cycle-on set.
    table.ApplyLegacyStateText(Terminating(2), "6F");
    EXPECT_TRUE(table.Builtin(BuiltinState::CycleOn).IsTerminatedBy(Terminating(2)));
    EXPECT_EQ(DescribeStateIdSet(table.TerminatingState(2).terminated_by),
              "alarm feed_hold terminating{0,1}");
}

TEST(MachineStateTable, LegacyTextOnProductionChangesBothCycleOnStates)
{
    MachineStateTable table;
    table.ApplyLegacyStateText(kProductionState, "514");  // setup and terminating 0
    for (BuiltinState which : {BuiltinState::CycleOn, BuiltinState::CycleSpindleOn})
        EXPECT_EQ(DescribeStateIdSet(table.Builtin(which).terminated_by), "setup terminating{0}");
    // Cycle off keeps its own set; its flags, like all production texts, do not change.
    EXPECT_EQ(DescribeStateIdSet(table.Builtin(BuiltinState::CycleOff).terminated_by),
              "production setup alarm feed_hold terminating{0-7} standard{0-15}");

    // '&' looks at cycle off (which lists production) and drops production from the cycle-on sets.
    table.ApplyLegacyStateText(kProductionState, "1025&");
    EXPECT_TRUE(table.Builtin(BuiltinState::CycleOn).terminated_by.empty());
    EXPECT_TRUE(table.Builtin(BuiltinState::CycleSpindleOn).terminated_by.empty());
}

TEST(MachineStateTable, LegacyTextToleratesHugeNumbersAndUnknownTargets)
{
    MachineStateTable table;
    // A digit run far past 32 bits saturates: every meaningful bit set.
    table.ApplyLegacyStateText(Terminating(0), "99999999999999999999999999999999");
    EXPECT_EQ(DescribeStateIdSet(table.TerminatingState(0).terminated_by),
              "production setup alarm feed_hold terminating{0-7}");

    const MachineStateTable before = table;
    // Index 8 is one past the last terminating state; like the two kinds below, it must leave the
    // table untouched.
    table.ApplyLegacyStateText(Terminating(8), "1023F");
    table.ApplyLegacyStateText(StateId(0, StateKind(9)), "1023");
    table.ApplyLegacyStateText(StateId(0, StateKind::Unmatched), "1023");
    EXPECT_EQ(table, before);
}

}  // namespace
}  // namespace ovra
