/*
 * Exercises the table that maps machine states to their names, colours, texts and terminating
 * states. Expected values are mostly text from the dump helpers, so a field that changes by
 * accident shows up as well as the one under test. Most tests start from a freshly built default
 * table and edit it, then check that reads, lookups by name, setters and the termination rules
 * agree. Two kinds of name matter throughout: the shown name and the internal definition, such as
 * CYCLE ON and _CON.
 */
#include "machines/states/machine_state_table.h"

#include "tests/machines/state_table_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

using test::DescribeDefinition;
using test::DescribeStateIdSet;
using test::DescribeTable;

// These helpers do no range check, which lets the tests name entries past the end of a list, such
// as Standard(65535).
constexpr StateId Terminating(std::uint16_t i) { return StateId(i, StateKind::Terminating); }
constexpr StateId Standard(std::uint16_t i) { return StateId(i, StateKind::Standard); }
constexpr StateId Unmatched(std::uint16_t i) { return StateId(i, StateKind::Unmatched); }

// Builds a production status from raw bytes. The cycle is not checked, so a test can pass a value
// like 7 to reach the fallback.
MachineStatus Production(std::uint8_t cycle, std::uint8_t locked = 0, std::uint8_t spindle = 0)
{
    MachineStatus s;
    s.state = kProductionState;
    s.cycle = cycle;
    s.locked = locked;
    s.spindle = spindle;
    return s;
}

// A status with just its state id set; the other fields keep their defaults.
MachineStatus Of(StateId id)
{
    MachineStatus s;
    s.state = id;
    return s;
}

// The installation's default table, written out from the shop's documented
// list rather than from the code that builds it.
constexpr const char* kDefaultTableGolden =
    "builtin\n"
    "0 NO PYRLO|NO PYRLO|||0x0|0x000080|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-15}\n"
    "1 CYCLE ON\\SPINDLE ON|_CYC_SPON|||0x0|0x008000|0|0,0,0|\n"
    "2 SPINDLE ON|SPINDLE ON|||0x0|0xc0ffc0|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-15}\n"
    "3 LOCKED|LOCKED|||0x4|0x0000ff|0|0,0,0|setup alarm feed_hold terminating{0-7} standard{0-15}\n"
    "4 CYCLE ON|_CON|PRODUCTION|(^S)^J|0x0|0x00ff00|0|0,0,0|\n"
    "5 CYCLE OFF|_COFF|PRODUCTION|(^S)^J|0x0|0xc0c0c0|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-15}\n"
    "6 SETUP|_SETUP|SETUP|RECEIVED^J|0x0|0x004000|0|0,0,0|production terminating{0-7}\n"
    "7 ALARM|ALARM|||0x0|0x0000c0|0|0,0,0|production setup feed_hold terminating{0-7} standard{0-15}\n"
    "8 LOADING|LOADING|||0x0|0x008000|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-15}\n"
    "9 FEED HOLD|FEED HOLD|||0x0|0x0000ff|0|0,0,0|production setup alarm terminating{0-7} standard{0-15}\n"
    "terminating\n"
    "0 MAINTENANCE|MAINTENANCE|MAINTENANCE|RECEIVED^J|0x0|0x0000ff|0|0,0,0|"
    "production setup alarm feed_hold terminating{1-7}\n"
    "1 NO OPERATOR|NO OPERATOR|NO OPERATOR|RECEIVED^J|0x0|0x008000|0|0,0,0|"
    "production setup alarm feed_hold terminating{0,2-7}\n"
    "2 QC - FIRST PIECE|QC - FIRST PIECE|QC - FIRST PIECE|RECEIVED^J|0x0|0x040404|0|0,0,0|"
    "production alarm feed_hold terminating{3-5}\n"
    "3 QC - IN PROCESS|QC - IN PROCESS|QC - IN PROCESS|RECEIVED^J|0x0|0xffff80|0|0,0,0|"
    "production alarm feed_hold terminating{2,4,5}\n"
    "4 QC - APPROVED|QC - APPROVED|QC - APPROVED|RECEIVED^J|0x0|0xff80ff|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-3,5-7}\n"
    "5 QC - FAILED|QC - FAILED|QC - FAILED|RECEIVED^J|0x0|0x02c0db|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-4,6,7}\n"
    "6 |||RECEIVED^J|0x0|0x000080|0|0,0,0|production setup alarm feed_hold terminating{0-5,7}\n"
    "7 |||RECEIVED^J|0x0|0x0080ff|0|0,0,0|production setup alarm feed_hold terminating{0-6}\n"
    "standard\n"
    "0 OTHER FAILURE|OTHER FAILURE|OTHER FAILURE|RECEIVED^J|0x0|0xff80ff|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{1-15}\n"
    "1 DOWNLOAD ISSUE|DOWNLOAD ISSUE|DOWNLOAD ISSUE|RECEIVED^J|0x0|0x808080|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0,2-15}\n"
    "2 OUT OF WORK|OUT OF WORK|OUT OF WORK|RECEIVED^J|0x0|0x008080|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0,1,3-15}\n"
    "3 PROGRAM ERROR|PROGRAM ERROR|PROGRAM ERROR|RECEIVED^J|0x0|0x0080ff|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-2,4-15}\n"
    "4 PLANNED MAINT|PLANNED MAINT|PLANNED MAINT|RECEIVED^J|0x0|0x408000|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-3,5-15}\n"
    "5 MEETING|MEETING|MEETING|RECEIVED^J|0x0|0xff8080|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-4,6-15}\n"
    "6 NO PROGRAM|NO PROGRAM|NO PROGRAM|RECEIVED^J|0x0|0x800080|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-5,7-15}\n"
    "7 NO MATERIAL|NO MATERIAL|NO MATERIAL|RECEIVED^J|0x0|0x808040|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-6,8-15}\n"
    "8 TOOL BREAKAGE|TOOL BREAKAGE|TOOL BREAKAGE|RECEIVED^J|0x0|0xff8080|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-7,9-15}\n"
    "9 TOOL MISSING|TOOL MISSING|TOOL MISSING|RECEIVED^J|0x0|0x8000ff|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-8,10-15}\n"
    "10 BREAK - LUNCH|BREAK - LUNCH|BREAK - LUNCH|RECEIVED^J|0x0|0xc080ff|0|0,0,0|"
    "production setup alarm feed_hold terminating{0-7} standard{0-9,11-15}\n"
    "11 ||||0x0|0x936c8e|0|0,0,0|production setup alarm feed_hold terminating{0-7} standard{0-10,12-15}\n"
    "12 ||||0x0|0xff0080|0|0,0,0|production setup alarm feed_hold terminating{0-7} standard{0-11,13-15}\n"
    "13 ||||0x0|0x008080|0|0,0,0|production setup alarm feed_hold terminating{0-7} standard{0-12,14,15}\n"
    "14 ||||0x0|0xff8080|0|0,0,0|production setup alarm feed_hold terminating{0-7} standard{0-13,15}\n"
    "15 ||||0x0|0x8080ff|0|0,0,0|production setup alarm feed_hold terminating{0-7} standard{0-14}\n"
    "unmatched\n";

TEST(MachineStateTable, DefaultTableMatchesTheInstallationList)
{
    // One comparison covers every entry, so a change to a default name, colour or rule has to be
    // made in the golden text too. In that text a list entry never terminates itself: terminating
    // 1 shows {0,2-7}. The first two QC entries have narrower sets than their neighbours, {3-5}
    // and {2,4,5}.
    EXPECT_EQ(DescribeTable(MachineStateTable()), kDefaultTableGolden);
}

TEST(MachineStateTable, ApplyingTheDefaultRulesAgainChangesNothing)
{
    MachineStateTable table;
    // A new table already has the rules applied. They only add members to sets, so a second run
    // finds nothing left to add.
    table.ApplyDefaultTerminations();
    EXPECT_EQ(table, MachineStateTable());
}

TEST(MachineStateTable, DefaultRulesFollowTheListsPresentWhenTheyRun)
{
    MachineStateTable table;
    table.FindOrAddStateId("WAITING");  // unmatched states are never added by the rules
    // Emptied so that the rules have to refill it. They put back every standard index but the
    // entry's own, hence {0,1,3-15}.
    table.SetTerminatedBy(Standard(2), {});
    // Index 40 lies past the 16 standard entries, so the rules would not add it themselves.
    // Finding it afterwards shows that they extend the set and do not rebuild it.
    table.SetTerminatedBy(kAlarmState, {Standard(40)});  // nothing is removed
    table.ApplyDefaultTerminations();
    EXPECT_EQ(DescribeStateIdSet(table.StandardState(2).terminated_by),
              "production setup alarm feed_hold terminating{0-7} standard{0,1,3-15}");
    EXPECT_EQ(DescribeStateIdSet(table.Builtin(BuiltinState::Alarm).terminated_by),
              "production setup feed_hold terminating{0-7} standard{0-15,40}");
}

TEST(MachineStateTable, DefinitionForPicksTheBuiltinByPrecedence)
{
    const MachineStateTable table;
    MachineStatus with_dprint = Production(kCycleOn);
    with_dprint.dprint = 1;
    // The order for production is locked, loading, cycle on with spindle, cycle on, spindle alone,
    // then cycle off. A status with lock, cycle and spindle all set therefore reads LOCKED, and an
    // unknown cycle such as 7 ends at CYCLE OFF. Kinds outside the known ones, and an unmatched
    // index nobody has learnt, fall back to the no-monitor entry, while an index past the
    // terminating or standard list gives an empty name.
    const struct { MachineStatus status; const char* name; } cases[] = {
        {Production(kCycleOn, 1, 1), "LOCKED"},
        {Production(kCycleOff, 1, 0), "LOCKED"},
        {Production(kCycleLoading, 0, 1), "LOADING"},
        {Production(kCycleOn, 0, 1), "CYCLE ON\\SPINDLE ON"},
        {Production(kCycleOn), "CYCLE ON"},
        {with_dprint, "CYCLE ON"},
        {Production(kCycleOff, 0, 1), "SPINDLE ON"},
        {Production(kCycleOff), "CYCLE OFF"},
        {Production(7), "CYCLE OFF"},
        {Of(kSetupState), "SETUP"},
        {Of(kAlarmState), "ALARM"},
        {Of(kFeedHoldState), "FEED HOLD"},
        {Of(kNoMonitorState), "NO PYRLO"},
        {Of(StateId()), "NO PYRLO"},
        {Of(StateId(0, StateKind(9))), "NO PYRLO"},
        {Of(StateId(0, StateKind(255))), "NO PYRLO"},
        {Of(Terminating(1)), "NO OPERATOR"},
        {Of(Standard(10)), "BREAK - LUNCH"},
        {Of(Terminating(8)), ""},  // the shared empty definition
        {Of(Standard(65535)), ""},
        {Of(Unmatched(0)), "NO PYRLO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.NameOf(c.status), c.name) << std::hex << c.status.Packed();

    // Production's definition by id alone goes by the cycle byte only.
    EXPECT_EQ(table.DefinitionForId(kProductionState, kCycleOn).name, "CYCLE ON");
    // The id alone carries no lock or spindle, so the locked and spindle variants cannot be
    // reached this way.
    EXPECT_EQ(table.DefinitionForId(kProductionState, kCycleLoading).name, "LOADING");
    EXPECT_EQ(table.DefinitionForId(kProductionState, 9).name, "CYCLE OFF");
}

TEST(MachineStateTable, OutOfRangeListEntriesReadAsTheDocumentedDefaults)
{
    const MachineStateTable table;
    const StateDefinition empty;
    // Valid terminating indexes are 0 to 7 and standard ones 0 to 15, so 8 and 16 are the first
    // past the end.
    EXPECT_EQ(table.TerminatingState(8), empty);
    EXPECT_EQ(table.StandardState(16), empty);
    // Comparing addresses shows that both lists return a reference to the same object, not a fresh
    // value on each call.
    EXPECT_EQ(&table.TerminatingState(100), &table.StandardState(100));  // one shared definition
    EXPECT_EQ(empty.color, 0xFFFFFFu);
    // With no unmatched entry learnt, index 0 falls back to the no-monitor definition and not to
    // the empty one.
    EXPECT_EQ(&table.UnmatchedState(0), &table.Builtin(BuiltinState::NoMonitor));
}

TEST(MachineStateTable, StateIdByNameMatchesShownNamesInOrder)
{
    MachineStateTable table;
    table.FindOrAddStateId("WAITING");
    // Several names lead to one id here, because a bare state id cannot tell cycle on from cycle
    // off or loading. The empty name must give the default id, even though terminating 6 and 7
    // have empty names that a plain search would match.
    const struct { const char* name; StateId id; } cases[] = {
        {"", StateId()},
        {"PRODUCTION", kProductionState},
        {"_PRODUCTION", kProductionState},
        {"CYCLE ON", kProductionState},
        {"CYCLE OFF", kProductionState},
        {"LOADING", kProductionState},
        {"SETUP", kSetupState},
        {"_SETUP", kSetupState},
        {"_SSETUP", kSetupState},
        {"NO PYRLO", kNoMonitorState},
        {"ALARM", kAlarmState},
        {"FEED HOLD", kFeedHoldState},
        {"NO OPERATOR", Terminating(1)},
        {"BREAK - LUNCH", Standard(10)},
        {"WAITING", Unmatched(0)},
        {"no operator", StateId()},   // case-sensitive
        {"NO OPERATOR ", StateId()},  // whole text
        {"_CON", StateId()},          // internal names are not shown names
        {"LOCKED", StateId()},        // a production variant has no state id of its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.StateIdByName(c.name), c.id) << c.name;
}

TEST(MachineStateTable, IdByNameGivesWholeStatuses)
{
    const MachineStateTable table;
    // A whole status can hold what a bare id cannot, so each production variant comes back with
    // its own cycle, lock and spindle bytes. LOCKED, for instance, yields cycle off, locked 1,
    // spindle 0. An unknown name gives a default status, and since the table is const nothing is
    // learnt.
    const struct { const char* name; MachineStatus status; } cases[] = {
        {"", MachineStatus()},
        {"LOCKED", Production(kCycleOff, 1, 0)},
        {"CYCLE ON\\SPINDLE ON", Production(kCycleOn, 0, 1)},
        {"SPINDLE ON", Production(kCycleOff, 0, 1)},
        {"CYCLE ON", Production(kCycleOn)},
        {"CYCLE OFF", Production(kCycleOff)},
        {"LOADING", Production(kCycleLoading)},
        {"SETUP", Of(kSetupState)},
        {"QC - FAILED", Of(Terminating(5))},
        {"UNKNOWN", MachineStatus()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.IdByName(c.name), c.status) << c.name;
}

TEST(MachineStateTable, FindStateIdByNameUsesInternalNamesAndLearnsNewOnes)
{
    MachineStateTable table;
    // These are internal names, so CYCLE ON is looked up as _CON. _PRODUCTION gives the bare
    // production state with the other bytes at their defaults.
    const struct { const char* name; MachineStatus status; } cases[] = {
        {"", MachineStatus()},
        {"LOCKED", Production(kCycleOff, 1, 0)},
        {"_CYC_SPON", Production(kCycleOn, 0, 1)},
        {"SPINDLE ON", Production(kCycleOff, 0, 1)},
        {"_CON", Production(kCycleOn)},
        {"_COFF", Production(kCycleOff)},
        {"LOADING", Production(kCycleLoading)},
        {"_PRODUCTION", Of(kProductionState)},
        {"_SETUP", Of(kSetupState)},
        {"NO PYRLO", Of(kNoMonitorState)},
        {"ALARM", Of(kAlarmState)},
        {"FEED HOLD", Of(kFeedHoldState)},
        {"MAINTENANCE", Of(Terminating(0))},
        {"MEETING", Of(Standard(5))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindStateIdByName(table, c.name), c.status) << c.name;
    // A lookup here can add an entry, so the count shows that every name above, the empty one
    // included, was recognised and not learnt.
    EXPECT_EQ(table.UnmatchedCount(), 0u);

    // Shown names that differ from the internal ones are unknown here.
    EXPECT_EQ(FindStateIdByName(table, "CYCLE ON"), Of(Unmatched(0)));
    // SETUP is the shown name of a built-in whose internal name is _SETUP, so it is learnt as a
    // new state and takes the next free index, 1.
    EXPECT_EQ(FindStateIdByName(table, "SETUP"), Of(Unmatched(1)));
    EXPECT_EQ(FindStateIdByName(table, "WAITING"), Of(Unmatched(2)));
    // The second lookup finds the entry made by the first and returns index 2 again, which is why
    // the count below is 3 and not 4.
    EXPECT_EQ(FindStateIdByName(table, "WAITING"), Of(Unmatched(2)));
    ASSERT_EQ(table.UnmatchedCount(), 3u);

    // Taken after the last new name, since a reference into a list may not survive the list
    // growing.
    const StateDefinition& learnt = table.UnmatchedState(2);
    // A learnt state uses its text as both shown and internal name, is white, and has no command,
    // acknowledgement or terminating states.
    EXPECT_EQ(DescribeDefinition(learnt), "WAITING|WAITING|||0x0|0xffffff|0|0,0,0|");
    EXPECT_EQ(table.StateIdByName("WAITING"), Unmatched(2));
}

TEST(MachineStateTable, AFloodOfUnknownNamesStopsAtTheUnmatchedLimit)
{
    MachineStateTable table;
    // Indexes are handed out in order of arrival, so S5 becomes unmatched 5. The assertion stops
    // the loop at the first mismatch.
    for (std::size_t i = 0; i < MachineStateTable::kMaxUnmatched; ++i)
        ASSERT_EQ(table.FindOrAddStateId("S" + std::to_string(i)), Unmatched(static_cast<std::uint16_t>(i)));
    // Once the list is full a new name yields the default id, and the status lookup a default
    // status. The count stays at the limit.
    EXPECT_EQ(table.FindOrAddStateId("ONE MORE"), StateId());
    EXPECT_EQ(FindStateIdByName(table, "AND ANOTHER"), MachineStatus());
    EXPECT_EQ(table.UnmatchedCount(), MachineStateTable::kMaxUnmatched);
    // Names already learnt are still found, and the built-ins still work.
    EXPECT_EQ(table.FindOrAddStateId("S1023"), Unmatched(1023));
    EXPECT_EQ(table.FindOrAddStateId("_SETUP"), kSetupState);
}

TEST(MachineStateTable, BuiltinSettersTakeOnlyTheirFields)
{
    // Every field gets a value unlike the defaults, so whatever a setter copies, or wrongly leaves
    // alone, is visible in the dump. The internal name is set separately because the constructor
    // makes it equal to the shown one.
    StateDefinition d("NEW NAME", "CMD", "ACK", {Standard(3)}, 0x123456);
    d.definition = "_NEW";
    d.flags = StateDefinition::kForcing | StateDefinition::kPlanned;
    d.timeout = 600;
    d.timeout_shift_email.lists = {1, 2, 3};

    const MachineStateTable defaults;
    // Applies one setter to a new table, so no case sees the edits of another. The table is
    // returned with the text because some setters also change a second entry. Each setter takes
    // its definition by value, which leaves d unchanged for the next call.
    const auto after = [&](void (MachineStateTable::*setter)(StateDefinition), BuiltinState which) {
        MachineStateTable table;
        (table.*setter)(d);
        return std::pair(DescribeDefinition(table.Builtin(which)), table);
    };

    // Colour only.
    for (auto [setter, which] : {std::pair(&MachineStateTable::SetNoMonitor, BuiltinState::NoMonitor),
                                 std::pair(&MachineStateTable::SetCycleSpindleOn, BuiltinState::CycleSpindleOn),
                                 std::pair(&MachineStateTable::SetSpindleOn, BuiltinState::SpindleOn),
                                 std::pair(&MachineStateTable::SetLocked, BuiltinState::Locked)}) {
        // Starting from the default entry keeps what the setter must not touch: LOCKED, for
        // example, still has flag 0x4 and not the 0x18 carried by d.
        StateDefinition expected = defaults.Builtin(which);
        expected.color = 0x123456;
        EXPECT_EQ(after(setter, which).first, DescribeDefinition(expected));
    }

    // Cycle on/off: colour, timeout, recipients, and the production texts of both.
    auto [cycle_on, table_on] = after(&MachineStateTable::SetCycleOn, BuiltinState::CycleOn);
    // The flags stay 0x0 and the set stays empty, although d has both flags and a terminating
    // state.
    EXPECT_EQ(cycle_on, "CYCLE ON|_CON|CMD|ACK|0x0|0x123456|600|1,2,3|");
    // Command and acknowledgement belong to production as a whole, so setting them through cycle
    // on changes cycle off too. Colour, timeout and recipients stay separate, here at 0xc0c0c0, 0
    // and 0,0,0.
    EXPECT_EQ(DescribeDefinition(table_on.Builtin(BuiltinState::CycleOff)),
              "CYCLE OFF|_COFF|CMD|ACK|0x0|0xc0c0c0|0|0,0,0|"
              "production setup alarm feed_hold terminating{0-7} standard{0-15}");
    auto [cycle_off, table_off] = after(&MachineStateTable::SetCycleOff, BuiltinState::CycleOff);
    EXPECT_EQ(cycle_off, "CYCLE OFF|_COFF|CMD|ACK|0x0|0x123456|600|1,2,3|"
                         "production setup alarm feed_hold terminating{0-7} standard{0-15}");
    // The sharing works in the other direction as well.
    EXPECT_EQ(table_off.Builtin(BuiltinState::CycleOn).command, "CMD");

    // Loading takes colour, timeout and recipients, but its command and acknowledgement stay
    // empty: it has no part in the shared production texts.
    EXPECT_EQ(after(&MachineStateTable::SetLoading, BuiltinState::Loading).first,
              "LOADING|LOADING|||0x0|0x123456|600|1,2,3|"
              "production setup alarm feed_hold terminating{0-7} standard{0-15}");
    // Only the two texts move; the default green and the zero timeout remain.
    EXPECT_EQ(after(&MachineStateTable::SetProductionTexts, BuiltinState::CycleOn).first,
              "CYCLE ON|_CON|CMD|ACK|0x0|0x00ff00|0|0,0,0|");

    // Setup and alarm keep their names; feed hold takes the new one. None takes the terminations.
    EXPECT_EQ(after(&MachineStateTable::SetSetup, BuiltinState::Setup).first,
              "SETUP|_SETUP|CMD|ACK|0x18|0x123456|600|1,2,3|production terminating{0-7}");
    EXPECT_EQ(after(&MachineStateTable::SetAlarm, BuiltinState::Alarm).first,
              "ALARM|ALARM|CMD|ACK|0x18|0x123456|600|1,2,3|"
              "production setup feed_hold terminating{0-7} standard{0-15}");
    // The flags arrive here as 0x18, the forcing bit 0x8 together with the planned bit, unlike in
    // the cycle entries, which ignore them.
    EXPECT_EQ(after(&MachineStateTable::SetFeedHold, BuiltinState::FeedHold).first,
              "NEW NAME|_NEW|CMD|ACK|0x18|0x123456|600|1,2,3|"
              "production setup alarm terminating{0-7} standard{0-15}");
}

TEST(MachineStateTable, ListSettersApplyTheForcingRuleWithinTheList)
{
    MachineStateTable table;
    // The set given here holds production alone. It does not replace the entry's own terminating
    // states, which the dumps below show unchanged.
    StateDefinition forcing("BROKEN", "BRK", "OK^J", {kProductionState}, 0x010203);
    forcing.flags = StateDefinition::kForcing;

    table.SetStandard(3, forcing);
    EXPECT_EQ(DescribeDefinition(table.StandardState(3)),
              "BROKEN|BROKEN|BRK|OK^J|0x8|0x010203|0|0,0,0|"
              "production setup alarm feed_hold terminating{0-7} standard{0-2,4-15}");
    // Both sets are empty by default, so index 3 can only have come from the forcing flag. A
    // forcing state ends production with the cycle on, whether or not the spindle runs.
    for (BuiltinState which : {BuiltinState::CycleOn, BuiltinState::CycleSpindleOn})
        EXPECT_EQ(DescribeStateIdSet(table.Builtin(which).terminated_by), "standard{3}");

    // The other list adds to the same sets, and standard 3 stays beside the new member.
    table.SetTerminating(6, forcing);
    EXPECT_EQ(DescribeStateIdSet(table.Builtin(BuiltinState::CycleOn).terminated_by),
              "terminating{6} standard{3}");

    StateDefinition plain = forcing;
    plain.flags = 0;
    // Storing the entry again without the flag takes it back out of the cycle-on sets. Terminating
    // 6 still has the flag and so remains.
    table.SetStandard(3, plain);
    EXPECT_EQ(DescribeStateIdSet(table.Builtin(BuiltinState::CycleSpindleOn).terminated_by), "terminating{6}");

    const MachineStateTable before = table;
    // Both indexes are past the end, and the definition is forcing, so a call that updated the
    // sets before checking the index would show as a difference.
    table.SetStandard(99, forcing);
    table.SetTerminating(8, forcing);
    EXPECT_EQ(table, before);  // the lists never grow here, nor do the cycle-on sets change
}

TEST(MachineStateTable, SetByKindAndSetChooseTheSetter)
{
    StateDefinition d("X", "XC", "XA", {}, 0x111111);
    d.timeout = 60;
    // Writing follows the same precedence as reading: a status with lock, cycle and spindle set
    // edits LOCKED. Each expected text is the start of a dump row, its index included, and stops
    // after the last field that matters. A trailing 60 shows that the timeout was taken too.
    const struct { MachineStatus status; const char* changed; } cases[] = {
        {Production(kCycleOn, 1, 1), "3 LOCKED|LOCKED|||0x4|0x111111"},
        {Production(kCycleOn, 0, 1), "1 CYCLE ON\\SPINDLE ON|_CYC_SPON|||0x0|0x111111"},
        {Production(kCycleOn), "4 CYCLE ON|_CON|XC|XA|0x0|0x111111|60"},
        {Production(kCycleLoading, 0, 1), "8 LOADING|LOADING|||0x0|0x111111|60"},
        {Production(kCycleOff, 0, 1), "2 SPINDLE ON|SPINDLE ON|||0x0|0x111111"},
        {Production(kCycleOff), "5 CYCLE OFF|_COFF|XC|XA|0x0|0x111111|60"},
        {Of(kSetupState), "6 SETUP|_SETUP|XC|XA|0x0|0x111111|60"},
        {Of(kAlarmState), "7 ALARM|ALARM|XC|XA|0x0|0x111111|60"},
        {Of(kFeedHoldState), "9 X|X|XC|XA|0x0|0x111111|60"},
        {Of(Terminating(7)), "7 X|X|XC|XA|0x0|0x111111|60"},
        {Of(Standard(0)), "0 X|X|XC|XA|0x0|0x111111|60"},
        // Kinds without a setter of their own recolour no monitor.
        {Of(StateId()), "0 NO PYRLO|NO PYRLO|||0x0|0x111111"},
        {Of(Unmatched(0)), "0 NO PYRLO|NO PYRLO|||0x0|0x111111"},
        {Of(StateId(0, StateKind(12))), "0 NO PYRLO|NO PYRLO|||0x0|0x111111"},
    };
    for (const auto& c : cases) {
        MachineStateTable table;
        table.Set(c.status, d);
        // The leading newline ties the match to the start of a row, so "5 CYCLE OFF" could not be
        // found inside a row numbered 15.
        EXPECT_NE(DescribeTable(table).find(std::string("\n") + c.changed), std::string::npos)
            << c.changed << "\n" << DescribeTable(table);
    }

    MachineStateTable table;
    // An id has no cycle byte to choose between on, off and loading, which leaves the texts that
    // the cycle entries share.
    table.SetByKind(kProductionState, d);  // production by kind: only the texts
    EXPECT_EQ(DescribeDefinition(table.Builtin(BuiltinState::CycleOff)),
              "CYCLE OFF|_COFF|XC|XA|0x0|0xc0c0c0|0|0,0,0|"
              "production setup alarm feed_hold terminating{0-7} standard{0-15}");
}

TEST(MachineStateTable, TerminationEditsReachTheRightEntries)
{
    MachineStateTable table;
    table.FindOrAddStateId("WAITING");
    const StateId id = Standard(15);

    // A production id stands for both cycle-on entries, so one edit has to reach the two of them.
    // Their sets are empty by default, which makes the new member easy to see.
    table.SetTerminatedByMember(kProductionState, id, true);
    EXPECT_TRUE(table.Builtin(BuiltinState::CycleOn).IsTerminatedBy(id));
    EXPECT_TRUE(table.Builtin(BuiltinState::CycleSpindleOn).IsTerminatedBy(id));
    table.SetTerminatedByMember(Unmatched(0), id, true);
    EXPECT_TRUE(table.UnmatchedState(0).IsTerminatedBy(id));
    table.SetTerminatedByMember(kSetupState, id, true);
    EXPECT_TRUE(table.Builtin(BuiltinState::Setup).IsTerminatedBy(id));
    // Passing false removes a member; alarm lists production by default.
    table.SetTerminatedByMember(kAlarmState, kProductionState, false);
    EXPECT_FALSE(table.Builtin(BuiltinState::Alarm).IsTerminatedBy(kProductionState));

    const MachineStateTable before = table;
    // None of these targets has an entry that may be edited: Unmatched(1) is past the one learnt
    // state, and Terminating(8) and Standard(16) are just past their lists. Reads of absent
    // entries fall back to shared definitions, so an edit that used the same fallback would change
    // a definition others depend on.
    for (StateId target : {kNoMonitorState, StateId(), StateId(0, StateKind(9)), Unmatched(1), Terminating(8),
                           Standard(16)}) {
        table.SetTerminatedByMember(target, kSetupState, true);
        table.SetTerminatedBy(target, {});
    }
    EXPECT_EQ(table, before);

    // This replaces the whole set, where the member call changes one id: the default states of
    // terminating 0 are gone and standard 1 is left.
    table.SetTerminatedBy(Terminating(0), {Standard(1)});
    EXPECT_EQ(DescribeStateIdSet(table.TerminatingState(0).terminated_by), "standard{1}");
    table.SetTerminatedBy(kFeedHoldState, {});
    EXPECT_TRUE(table.Builtin(BuiltinState::FeedHold).terminated_by.empty());
}

TEST(MachineStateTable, ResetToDefaultsRecoloursOnlyWhatTheDefaultHas)
{
    MachineStateTable table;
    table.FindOrAddStateId("WAITING");  // the default has no unmatched entries to take a colour from
    const StateDefinition changed("RENAMED", "C", "A", {}, 0x000001);
    table.SetNoMonitor(changed);
    table.SetStandard(0, changed);
    table.SetSetup(changed);
    // Alarm is not among setup's default terminating states, so finding it after the reset shows
    // that edits to the sets survive.
    table.SetTerminatedByMember(kSetupState, kAlarmState, true);

    table.ResetToDefaults();
    EXPECT_EQ(table.Builtin(BuiltinState::NoMonitor).color, 0x000080u);
    // The colour is back to 0xff80ff, but the new name, command and acknowledgement remain.
    EXPECT_EQ(DescribeDefinition(table.StandardState(0)),
              "RENAMED|RENAMED|C|A|0x0|0xff80ff|0|0,0,0|"
              "production setup alarm feed_hold terminating{0-7} standard{1-15}");
    // Setup kept its own name when it was set, so the lasting changes are its two texts and the
    // added alarm.
    EXPECT_EQ(DescribeDefinition(table.Builtin(BuiltinState::Setup)),
              "SETUP|_SETUP|C|A|0x0|0x004000|0|0,0,0|production alarm terminating{0-7}");
    // White is the colour the state had when it was learnt, and the reset leaves it there.
    EXPECT_EQ(table.UnmatchedState(0).color, 0xFFFFFFu);
}

}  // namespace
}  // namespace ovra
