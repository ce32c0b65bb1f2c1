/*
 * Checks, without opening a dialog, the two functions that build a list of status names and pick
 * its starting row. The first set of cases pairs a machine status with a monitoring configuration
 * and compares the whole list, order included. The second looks names up in a fixed list.
 */
#include "monitoring/machine_dialogs/machine_status_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using Names = std::vector<std::string>;

// A table whose user lists hold only the given names (the rest of the slots
// unnamed) and whose set-up state has `setup_command`.
MonitoringConfiguration Monitoring(const Names& terminating, const Names& standard, bool download_starts_setup,
                                   const std::string& setup_command)
{
    MonitoringConfiguration monitoring;
    monitoring.download_starts_setup = download_starts_setup;
    MachineStateTable& states = monitoring.states;
    // A blank can also be given in the middle: {"MAINT", "", "QC"} leaves slot 1 unnamed, and the
    // expected list closes the gap.
    for (std::size_t i = 0; i < states.TerminatingCount(); ++i)
        states.SetTerminating(i, StateDefinition(i < terminating.size() ? terminating[i] : "", "", "", {}, 0));
    for (std::size_t i = 0; i < states.StandardCount(); ++i)
        states.SetStandard(i, StateDefinition(i < standard.size() ? standard[i] : "", "", "", {}, 0));
    // Starting from the built-in state keeps its name, "SETUP" in the expected lists; only the
    // command differs between cases.
    StateDefinition setup = states.Builtin(BuiltinState::Setup);
    setup.command = setup_command;
    states.SetSetup(setup);
    return monitoring;
}

// The defaults describe an unlocked machine with its cycle off, so each case names only what
// departs from that.
MachineStatus Status(StateId state, std::uint8_t cycle = kCycleOff, bool locked = false, bool spindle = false)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    status.locked = locked ? 1 : 0;
    status.spindle = spindle ? 1 : 0;
    return status;
}

// "PRODUCTION" is left out only when the machine is locked, in production and has its cycle off;
// changing any one of these brings it back. "SETUP" needs either the download flag or a command,
// and the cases try each alone.
TEST(MachineStatusChoices, OrderAndWhatDecidesTheBuiltInNames)
{
    const MachineStatus idle = Status(kProductionState);
    const MachineStatus locked_idle = Status(kProductionState, kCycleOff, true, true);  // spindle plays no part
    const struct {
        const char* what;
        MachineStatus current;
        MonitoringConfiguration monitoring;
        Names choices;
    } cases[] = {
        {"locked in production, nothing else: empty", locked_idle, Monitoring({}, {}, false, ""), {}},
        {"production first, then terminating, standard, setup", idle,
         Monitoring({"MAINT", "", "QC"}, {"", "BREAK - LUNCH", "BREAK"}, true, ""),
         {"PRODUCTION", "MAINT", "QC", "BREAK - LUNCH", "BREAK", "SETUP"}},
        {"setup because its state has a command", locked_idle, Monitoring({}, {"MEETING"}, false, "SU"),
         {"MEETING", "SETUP"}},
        {"a locked machine loading is not idle", Status(kProductionState, kCycleLoading, true),
         Monitoring({}, {}, false, ""), {"PRODUCTION"}},
        {"a locked machine in another state is not idle", Status(kAlarmState, kCycleOff, true),
         Monitoring({}, {}, false, ""), {"PRODUCTION"}},
        {"names kept as they are: quotes, commas, non-ASCII", idle,
         Monitoring({"\"A\", B", "Pr\xC3\xBC" "fung"}, {}, false, ""),
         {"PRODUCTION", "\"A\", B", "Pr\xC3\xBC" "fung"}},
    };
    // The description in each case goes into the trace, since the compared lists alone would not
    // tell which case failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MachineStatusChoices(c.current, c.monitoring), c.choices);
    }
}

TEST(MachineStatusChoices, SelectionIsTheFirstItemBeginningWithTheNameInAnyCase)
{
    // The last name begins with a non-ASCII capital and is looked up in lower case, so ignoring
    // case has to work beyond ASCII.
    const QStringList items{"PRODUCTION", "BREAK - LUNCH", "BREAK", QString::fromUtf8("\xC3\x84RGER")};
    const struct {
        const char* name;
        int row;
    } cases[] = {
        {"BREAK", 1},   // "BREAK - LUNCH" begins with it and comes first
        {"break", 1},   // case plays no part
        {"LOCKED", 0},  // not listed: the first item
        {"", 0},
        {"production", 0},
        {"\xC3\xA4rger", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindItemStartingWith(items, QString::fromUtf8(c.name)), c.row) << c.name;
    // An empty list also gives 0, although it has no row 0, so the result must not be used as an
    // index without checking the size.
    EXPECT_EQ(FindItemStartingWith({}, QStringLiteral("BREAK")), 0);
}

}  // namespace
}  // namespace ovra
