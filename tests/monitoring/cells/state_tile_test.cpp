/*
 * Checks how a machine's status becomes a tile. StateTileText turns the status into lines of text,
 * PlanStateTile adds colours, edge and centring, and DrawMachineStateTile does the same for the
 * current status of a machine the caller has already locked. State names and colours come from a
 * MachineStateTable: a default one in most tests, the machine's own configuration in the last.
 */
#include "monitoring/cells/state_tile.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_entry.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/cells/cell_colors.h"
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

// The flags are stored as numbers in the status, hence the conversion to 1 and 0.
MachineStatus Status(StateId state, std::uint8_t cycle, bool locked = false, bool spindle = false)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    status.locked = locked ? 1 : 0;
    status.spindle = spindle ? 1 : 0;
    return status;
}

TEST(StateTile, LockedAndCycleOnLines)
{
    const MachineStateTable table;
    const StateId user_state(0, StateKind::Standard);  // OTHER FAILURE in the default table
    // Lines come in a fixed order: the state's name, then "LOCKED", then "CYCLE ON". In the
    // production state the cycle's text stands in for the name, and a cycle that is off adds no
    // line to other states. The spindle is joined to "CYCLE ON" by a single backslash, not by a
    // line break, and a locked idle machine does not mention it.
    const struct {
        const char* name;
        MachineStatus status;
        std::u16string text;
    } cases[] = {
        {"setup with the cycle on", Status(kSetupState, kCycleOn), u"SETUP\nCYCLE ON"},
        {"setup, cycle off", Status(kSetupState, kCycleOff), u"SETUP"},
        {"a user state with the cycle on", Status(user_state, kCycleOn), u"OTHER FAILURE\nCYCLE ON"},
        {"production cycle on", Status(kProductionState, kCycleOn), u"CYCLE ON"},
        {"production cycle on with the spindle", Status(kProductionState, kCycleOn, false, true),
         u"CYCLE ON\\SPINDLE ON"},
        {"production cycle off", Status(kProductionState, kCycleOff), u"CYCLE OFF"},
        {"the locked idle state", Status(kProductionState, kCycleOff, true), u"LOCKED"},
        // Normalizing clears the lock of a running production cycle; the
        // tile still tells the cycle apart from plain production.
        {"locked production cycle on", Status(kProductionState, kCycleOn, true), u"LOCKED\nLOCKED\nCYCLE ON"},
        {"locked idle with the spindle on", Status(kProductionState, kCycleOff, true, true), u"LOCKED"},
        {"locked setup", Status(kSetupState, kCycleOff, true), u"SETUP\nLOCKED"},
        {"locked setup with the cycle on", Status(kSetupState, kCycleOn, true), u"SETUP\nLOCKED\nCYCLE ON"},
        {"loading", Status(kProductionState, kCycleLoading), u"LOADING"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StateTileText(table, c.status), c.text) << c.name;
}

TEST(StateTile, ColoursAndTheBlinkOfALockedIdleMachine)
{
    const MachineStateTable table;
    const MachineStatus locked_idle = Status(kProductionState, kCycleOff, true);
    const MachineStatus setup = Status(kSetupState, kCycleOff);
    // Read from the table rather than written out, so the test holds when the default colours
    // change.
    const ColorRef locked_colour = table.Builtin(BuiltinState::Locked).color;
    const ColorRef setup_colour = table.Builtin(BuiltinState::Setup).color;
    // Blinking swaps the locked colour for red on white in one phase. It needs the locked idle
    // status: setup is given the same phase and keeps its own colour.
    const struct {
        const char* name;
        MachineStatus status;
        bool blink;
        ColorRef fill;
        ColorRef text;
    } cases[] = {
        {"locked idle, blink phase", locked_idle, true, kCellWhite, kCellRed},
        {"locked idle, other phase", locked_idle, false, locked_colour, ContrastTextColor(locked_colour)},
        {"setup never blinks", setup, true, setup_colour, ContrastTextColor(setup_colour)},
    };
    RecordingCanvas canvas;
    const Rect tile{0, 0, 100, 50};
    for (const auto& c : cases) {
        // The two flags at the end are the pressed state and the blink phase, in that order.
        const CellPlan plan = PlanStateTile(canvas, tile, table, c.status, false, c.blink);
        ASSERT_EQ(plan.Fills().size(), 1u) << c.name;
        EXPECT_EQ(plan.Fills().front(), (PlannedFill{tile, c.fill})) << c.name;
        ASSERT_EQ(plan.Texts().size(), 1u) << c.name;
        EXPECT_EQ(plan.Texts().front().color, c.text) << c.name;
    }
}

TEST(StateTile, PressedTilesAreSunkenAndTheTextIsCentred)
{
    const MachineStateTable table;
    RecordingCanvas canvas;
    const Rect tile{0, 0, 100, 52};
    const CellPlan pressed = PlanStateTile(canvas, tile, table, Status(kSetupState, kCycleOn), true, false);
    EXPECT_EQ(pressed.Edges().front().kind, EdgeKind::kSunken);
    // The text takes 2 x 16 = 32 px of the 52, which leaves 10 px above and below.
    EXPECT_EQ(pressed.Texts().front().rect, (Rect{0, 10, 100, 42}));  // two lines
    const CellPlan raised = PlanStateTile(canvas, tile, table, Status(kSetupState, kCycleOn), false, false);
    EXPECT_EQ(raised.Edges().front().kind, EdgeKind::kRaised);
}

TEST(StateTile, MachineTileReadsTheCurrentStatusUnderTheCallersLock)
{
    MachineEntry entry;
    StateDefinition setup;
    // Set in the entry's own configuration before the machine is locked. Finding this colour in
    // the fill shows that the tile uses the machine's table and not the defaults.
    setup.color = 0x123456;
    entry.configuration.monitoring.states.SetSetup(setup);
    RecordingCanvas canvas;
    {
        LockedMachine machine(entry);
        // The added record becomes the current status, which the tile reads from the history
        // through the same locked machine, with no second lock taken by the test.
        machine.History().AddStatus(Status(kSetupState, kCycleOn), 1000);
        DrawMachineStateTile(canvas, {0, 0, 100, 40}, machine, false, false);
    }
    EXPECT_NE(canvas.FindText(u"SETUP\nCYCLE ON"), nullptr);
    // The tile's own fill is the first one recorded; fills made for the edge come after it.
    const auto fills = canvas.CallsOf(CanvasVerb::kFillSolidRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().color, 0x123456u);
}

}  // namespace
}  // namespace ovra
