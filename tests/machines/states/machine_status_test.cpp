/*
 * Pins down the packed form, ordering and text forms of StateId and MachineStatus, and then the
 * way the status setters affect each other's fields. The tests on packing and order fix the place
 * and rank of each part of the word. The setter test applies one call to a copy of a starting
 * status and compares the whole result, so a change to a field the call should leave alone also
 * fails.
 */
#include "machines/states/machine_status.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

// Fills the fields as given, with no coupling between them, so it can also build statuses that the
// setters would not produce. The three flags follow the cycle in the order dprint, locked,
// spindle.
MachineStatus Status(StateId state, std::uint8_t cycle, std::uint8_t dprint, std::uint8_t locked,
                     std::uint8_t spindle)
{
    MachineStatus s;
    s.state = state;
    s.cycle = cycle;
    s.dprint = dprint;
    s.locked = locked;
    s.spindle = spindle;
    return s;
}

TEST(StateId, PackedWordAndOrder)
{
    // The index fills the low 16 bits and the kind the next 8: index 0x1234 with kind 4 gives
    // 0x00041234.
    const StateId id(0x1234, StateKind::Standard);
    EXPECT_EQ(id.Packed(), 0x00041234u);
    EXPECT_EQ(StateId::FromPacked(0xAB041234u), id);  // bits 24-31 carry nothing
    // A kind past the last known one is kept as 9 when unpacking; it is StateKindWord that reports
    // it as "invalid".
    EXPECT_EQ(StateId::FromPacked(0x00090000u).kind, static_cast<StateKind>(9));

    // By index first, then kind.
    EXPECT_LT(StateId(0, StateKind::Production), StateId(1, StateKind::Unmatched));
    // With equal indexes the lower kind number comes first, 2 before 3. The packed words would
    // sort differently: production at index 0 packs to 0x00080000, above 0x00020001 for unmatched
    // at index 1, yet it must come first here.
    EXPECT_LT(StateId(1, StateKind::Unmatched), StateId(1, StateKind::Terminating));
}

TEST(StateId, KindWords)
{
    // The numbers are part of the packed word, so renumbering a kind would change what stored
    // words mean. Both 9, the first value past the known kinds, and 255, the largest byte, must
    // give "invalid".
    const struct { unsigned kind; std::string_view word; } cases[] = {
        {0, "invalid"},     {1, "no_monitor"}, {2, "unmatched"}, {3, "terminating"}, {4, "standard"},
        {5, "setup"},       {6, "alarm"},      {7, "feed_hold"}, {8, "production"},  {9, "invalid"},
        {255, "invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StateKindWord(static_cast<StateKind>(c.kind)), c.word) << c.kind;
}

TEST(MachineStatus, PackedWordPutsEachByteInPlace)
{
    const MachineStatus s = Status(StateId(7, StateKind::Terminating), kCycleLoading, 1, 1, 1);
    // The low half is the packed StateId, kind 3 and index 7, as 0x00030007. The high half gives
    // one byte each to the cycle and the three flags, all of them 1 here.
    EXPECT_EQ(s.Packed(), 0x0101010100030007ull);
    EXPECT_EQ(MachineStatus::FromPacked(s.Packed()), s);
    EXPECT_EQ(MachineStatus().Packed(), 0u);
}

TEST(MachineStatus, EqualityAndOrderCoverEveryByte)
{
    const MachineStatus base = Status(kProductionState, kCycleOn, 0, 0, 0);
    EXPECT_EQ(base, Status(kProductionState, kCycleOn, 0, 0, 0));
    EXPECT_NE(base, Status(kProductionState, kCycleOn, 0, 0, 1));
    EXPECT_NE(base, Status(kProductionState, kCycleOn, 1, 0, 0));
    // The cycle decides before the flags do, so a status with the cycle off and all three flags
    // set still sorts below one with the cycle on and no flags.
    EXPECT_LT(Status(kProductionState, kCycleOff, 1, 1, 1), base);  // cycle before dprint, locked, spindle
    // The state outranks everything after it: setup is kind 5 and production kind 8 at the same
    // index, so the cycle of 2 on the setup side does not count.
    EXPECT_LT(Status(kSetupState, 2, 0, 0, 0), Status(kProductionState, 0, 0, 0, 0));
}

TEST(MachineStatus, CycleTexts)
{
    const struct { std::uint8_t cycle; std::string_view text; } cases[] = {
        {kCycleOff, "OFF"}, {kCycleLoading, "LOADING"}, {kCycleOn, "ON"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CycleText(c.cycle), c.text);
        EXPECT_EQ(ParseCycleText(c.text), c.cycle);
    }
    // An unknown cycle byte gives an empty text, and an empty text does not parse back to a cycle.
    EXPECT_EQ(CycleText(3), "");
    // Parsing is case-sensitive. A failed parse is nullopt and not kCycleOff, so the caller can
    // tell bad text from "OFF".
    EXPECT_EQ(ParseCycleText("on"), std::nullopt);
    EXPECT_EQ(ParseCycleText(""), std::nullopt);
}

TEST(MachineStatus, SettersCoupleStateAndFlags)
{
    const MachineStatus none;
    const MachineStatus no_monitor = Status(kNoMonitorState, 0, 0, 0, 0);
    const MachineStatus running = Status(kProductionState, kCycleOn, 1, 1, 1);
    const MachineStatus in_setup = Status(kSetupState, kCycleOn, 1, 0, 1);
    const MachineStatus flagged_no_monitor = Status(kNoMonitorState, kCycleOn, 1, 1, 1);  // as read from a file

    // The lambdas below capture nothing, which is what lets them convert to this plain function
    // pointer.
    struct Case {
        const char* what;
        MachineStatus before;
        void (*apply)(MachineStatus&);
        MachineStatus after;
    };
    // The setters couple fields but do not normalize: setup keeps its cycle and flags here.
    // Turning lock or spindle on, or setting any cycle, gives a machine without a working state
    // the production state, while turning lock off does not. SetState clears cycle and flags for
    // none and no monitor, and clears dprint when moving to a standard state.
    const Case cases[] = {
        {"no monitor clears the machine flags", running, [](MachineStatus& s) { s.SetState(kNoMonitorState); },
         Status(kNoMonitorState, 0, 0, 0, 0)},
        {"kind none clears them too", running, [](MachineStatus& s) { s.SetState(StateId()); }, none},
        {"another state keeps cycle, lock and spindle but not dprint", running,
         [](MachineStatus& s) { s.SetState(StateId(2, StateKind::Standard)); },
         Status(StateId(2, StateKind::Standard), kCycleOn, 0, 1, 1)},
        {"production keeps dprint", in_setup, [](MachineStatus& s) { s.SetState(kProductionState); },
         Status(kProductionState, kCycleOn, 1, 0, 1)},
        {"lock on a machine without state makes it produce", none, [](MachineStatus& s) { s.SetLocked(true); },
         Status(kProductionState, 0, 0, 1, 0)},
        {"lock off leaves the state", no_monitor, [](MachineStatus& s) { s.SetLocked(false); }, no_monitor},
        {"lock in setup stays setup", in_setup, [](MachineStatus& s) { s.SetLocked(true); },
         Status(kSetupState, kCycleOn, 1, 1, 1)},
        {"spindle on a no-monitor machine makes it produce", no_monitor,
         [](MachineStatus& s) { s.SetSpindle(true); }, Status(kProductionState, 0, 0, 0, 1)},
        {"spindle off", running, [](MachineStatus& s) { s.SetSpindle(false); },
         Status(kProductionState, kCycleOn, 1, 1, 0)},
        {"any cycle value makes a stateless machine produce", none, [](MachineStatus& s) { s.SetCycle(kCycleOff); },
         Status(kProductionState, kCycleOff, 0, 0, 0)},
        {"cycle in setup stays setup", in_setup, [](MachineStatus& s) { s.SetCycle(kCycleLoading); },
         Status(kSetupState, kCycleLoading, 1, 0, 1)},
        {"clear to production keeps the flags", flagged_no_monitor, [](MachineStatus& s) { s.ClearToProduction(); },
         Status(kProductionState, kCycleOff, 1, 1, 1)},
        {"clear to production leaves setup", in_setup, [](MachineStatus& s) { s.ClearToProduction(); },
         Status(kSetupState, kCycleOff, 1, 0, 1)},
        {"dprint alone", none, [](MachineStatus& s) { s.SetDprint(true); }, Status(StateId(), 0, 1, 0, 0)},
        {"clear dprint alone", running, [](MachineStatus& s) { s.ClearDprint(); },
         Status(kProductionState, kCycleOn, 0, 1, 1)},
        {"a kind past the last one is neither none nor no monitor", Status(StateId(0, StateKind(9)), 0, 0, 0, 0),
         [](MachineStatus& s) { s.SetSpindle(true); }, Status(StateId(0, StateKind(9)), 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        // Several rows start from the same status, so each call works on a copy and cannot affect
        // the rows after it.
        MachineStatus s = c.before;
        c.apply(s);
        EXPECT_EQ(s, c.after) << c.what;
    }
}

}  // namespace
}  // namespace ovra
