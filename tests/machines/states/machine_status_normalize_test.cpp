/*
 * Checks how a raw machine status is reduced to one canonical form, and what the idle, cycle and
 * lock predicates answer for a status. The first test sets every byte by hand and compares both
 * the copying function and the in-place method with the same expected value. The second gets its
 * statuses from short texts through StatusOf and asks three predicates about each of them.
 */
#include "machines/states/machine_status.h"

#include "tests/machines/history_timeline.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::StatusOf;

// Assigns the fields directly rather than through the setters, so a case can hold combinations
// such as a cycle byte of 7 with a locked byte of 3 exactly as written.
MachineStatus Raw(StateId state, std::uint8_t cycle, std::uint8_t dprint, std::uint8_t locked, std::uint8_t spindle)
{
    MachineStatus s;
    s.state = state;
    s.cycle = cycle;
    s.dprint = dprint;
    s.locked = locked;
    s.spindle = spindle;
    return s;
}

TEST(MachineStatusNormalize, CanonicalForms)
{
    // In these rows lock survives just in production with the cycle off, and spindle just in
    // production that is neither loading nor locked. The bytes 7, 1, 3, 1 show the order: 7 is
    // read as off first, which lets the lock stand as 1, and the lock then clears the spindle.
    const struct {
        const char* name;
        MachineStatus in;
        MachineStatus out;
    } cases[] = {
        {"none becomes no monitor", Raw(StateId(), kCycleOn, 1, 1, 1), Raw(kNoMonitorState, 0, 0, 0, 0)},
        {"no monitor drops its flags", Raw(StateId(3, StateKind::NoMonitor), 0, 0, 1, 0),
         Raw(kNoMonitorState, 0, 0, 0, 0)},
        {"damaged kind reads as none", Raw(StateId(0, static_cast<StateKind>(42)), kCycleOn, 0, 0, 1),
         Raw(kNoMonitorState, 0, 0, 0, 0)},
        {"loading drops lock and spindle", Raw(kProductionState, kCycleLoading, 1, 1, 1),
         Raw(kProductionState, kCycleLoading, 0, 0, 0)},
        {"cycle on keeps spindle", Raw(kProductionState, kCycleOn, 1, 1, 1), Raw(kProductionState, kCycleOn, 0, 0, 1)},
        {"locked idle drops spindle", Raw(kProductionState, kCycleOff, 0, 1, 1),
         Raw(kProductionState, kCycleOff, 0, 1, 0)},
        {"odd cycle byte reads as off", Raw(kProductionState, 7, 1, 3, 1), Raw(kProductionState, kCycleOff, 0, 1, 0)},
        {"idle keeps spindle", Raw(kProductionState, kCycleOff, 1, 0, 1), Raw(kProductionState, kCycleOff, 0, 0, 1)},
        {"setup drops every flag", Raw(kSetupState, kCycleOn, 0, 1, 1), Raw(kSetupState, 0, 0, 0, 0)},
        {"list state keeps its id", Raw(StateId(4, StateKind::Standard), kCycleOn, 0, 0, 1),
         Raw(StateId(4, StateKind::Standard), 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizedStatus(c.in), c.out) << c.name;
        MachineStatus in_place = c.in;
        in_place.Normalize();
        EXPECT_EQ(in_place, c.out) << c.name;
        // A canonical status must come through unchanged, so that callers may normalize without
        // knowing whether it was done before.
        EXPECT_EQ(NormalizedStatus(c.out), c.out) << c.name << " (normalizing twice)";
    }
}

TEST(MachineStatusNormalize, Predicates)
{
    // No row answers true to more than one predicate. Loading, setup, no monitor and list states
    // answer false to all three, so "not idle" does not mean that a cycle is on.
    const struct {
        const char* status;
        bool idle, cycle_on, locked_idle;
    } cases[] = {
        {"idle", true, false, false},
        {"idle spindle", true, false, false},
        {"idle dprint", true, false, false},  // dprint never survives normalizing
        {"cycle", false, true, false},
        {"cycle dprint spindle", false, true, false},
        {"cycle locked", false, true, false},  // a running cycle is not locked
        {"loading", false, false, false},
        {"locked", false, false, true},
        {"locked spindle", false, false, true},
        {"setup cycle", false, false, false},
        {"nomonitor locked", false, false, false},
        {"standard0", false, false, false},
    };
    for (const auto& c : cases) {
        const MachineStatus s = StatusOf(c.status);
        EXPECT_EQ(IsIdleProduction(s), c.idle) << c.status;
        EXPECT_EQ(IsProductionCycleOn(s), c.cycle_on) << c.status;
        EXPECT_EQ(IsLockedIdle(s), c.locked_idle) << c.status;
    }
    EXPECT_EQ(ProductionStateId(), StateId(0, StateKind::Production));
    EXPECT_EQ(SetupStateId(), StateId(0, StateKind::Setup));
}

}  // namespace
}  // namespace ovra
