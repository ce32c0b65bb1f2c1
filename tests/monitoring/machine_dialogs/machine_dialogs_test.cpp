/*
 * Runs the two machine dialogs modally and compares what they show, and what their public fields
 * hold once they close, with fixed expectations. Each test fills the fields, then hands RunModal a
 * step that reads or changes the controls while the dialog is open and closes it. The checks
 * follow after RunModal has returned. The status list tests work on one registered machine, whose
 * states and status have to be set before the dialog runs.
 */
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/machine_dialogs/mch_status_list.h"
#include "monitoring/machine_dialogs/new_part_no.h"
#include "platform/ui/dialog_controls.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::PressCancel;
using test::PressOk;
using test::RunModal;

// A dialog without the list control gives the same empty result as a list without items.
QStringList Items(const QDialog& dialog)
{
    QStringList items;
    const auto* list = FindControl<QListWidget>(&dialog, CMchStatusList::kStatusList);
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        items.push_back(list->item(i)->text());
    return items;
}

// Qt gives -1 when no row is current. The control must exist, since the pointer is used unchecked.
int SelectedRow(const QDialog& dialog)
{
    return FindControl<QListWidget>(&dialog, CMchStatusList::kStatusList)->currentRow();
}

class MachineDialogsTest : public test::UiTest {
protected:
    static constexpr MachineSpecifier kMachine{1, 2, 3};

    MachineDialogsTest() { test::AddMachine(registry_, kMachine, "MILL 7"); }

    // The machine's user lists reduced to `standard` names; no terminating
    // states, and set-up offered.
    void SetStandardStates(const std::vector<std::string>& standard)
    {
        // The lock lasts until this function returns, so it is released before a test opens its
        // dialog.
        LockedMachine locked(registry_.GetMachine(kMachine));
        MachineStateTable& states = locked.RawConfiguration().monitoring.states;
        for (std::size_t i = 0; i < states.TerminatingCount(); ++i)
            states.SetTerminating(i, StateDefinition("", "", "", {}, 0));
        // Slots past the end of `standard` are blanked too, so no preset name can slip into the
        // expected items. Two names fill slots 0 and 1 and leave the rest unnamed; names beyond
        // StandardCount() would be dropped.
        for (std::size_t i = 0; i < states.StandardCount(); ++i)
            states.SetStandard(i, StateDefinition(i < standard.size() ? standard[i] : "", "", "", {}, 0));
    }

    // Puts the status into the machine's own history at tick 1. It takes the lock itself, so
    // callers let go of theirs first.
    void SetStatus(const MachineStatus& status)
    {
        LockedMachine locked(registry_.GetMachine(kMachine));
        locked.History().AddStatus(status, 1);
    }

    // gtest builds a new fixture for each test, so states and statuses set in one test do not
    // reach the next.
    MachineRegistry registry_;
};

TEST_F(MachineDialogsTest, StatusListStartsOnTheCurrentNameAndReturnsTheChosenOne)
{
    // The longer name stands first on purpose: "BREAK" is also the beginning of "BREAK - LUNCH",
    // so the list opens on row 1 and not on the exact match in row 2.
    SetStandardStates({"BREAK - LUNCH", "BREAK"});
    CMchStatusList dialog(registry_);
    dialog.m_Machine = kMachine;
    dialog.m_StatusName = "BREAK";
    QStringList items;
    // No valid row is -1, so the check on the selection fails if the step never runs.
    int selected = -1;
    QString caption;
    const int result = RunModal(dialog, {[&](QDialog& d) {
                                    items = Items(d);
                                    selected = SelectedRow(d);
                                    caption = d.windowTitle();
                                    test::SelectItem(d, CMchStatusList::kStatusList, 2);
                                    PressOk(d);
                                }});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(items, (QStringList{"PRODUCTION", "BREAK - LUNCH", "BREAK", "SETUP"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(caption, QStringLiteral("Set machine status: MILL 7"));
    // Row 2 was chosen in the step. Had OK returned the row the list opened on, this would be
    // "BREAK - LUNCH".
    EXPECT_EQ(dialog.m_StatusName, "BREAK");
}

TEST_F(MachineDialogsTest, StatusListWithAnUnlistedNameSelectsTheFirstItem)
{
    SetStandardStates({"MEETING"});
    CMchStatusList dialog(registry_);
    dialog.m_Machine = kMachine;
    dialog.m_StatusName = "LOCKED";
    int selected = -1;
    EXPECT_EQ(RunModal(dialog, {[&](QDialog& d) {
                  selected = SelectedRow(d);
                  PressOk(d);
              }}),
              QDialog::Accepted);
    EXPECT_EQ(selected, 0);
    // OK returns the selected item even if the user touched nothing, so the unlisted "LOCKED" is
    // replaced by the first name.
    EXPECT_EQ(dialog.m_StatusName, "PRODUCTION");
}

TEST_F(MachineDialogsTest, EmptyStatusListGivesAnEmptyName)
{
    // An empty list needs every source of names shut off: no user states, no set-up offered by the
    // download flag or by a command, and a machine locked while idle in production, which removes
    // "PRODUCTION".
    SetStandardStates({});
    {
        LockedMachine locked(registry_.GetMachine(kMachine));
        MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
        monitoring.download_starts_setup = false;
        // This is a copy, so clearing the command takes effect only through SetSetup below.
        StateDefinition setup = monitoring.states.Builtin(BuiltinState::Setup);
        setup.command.clear();
        monitoring.states.SetSetup(setup);
    }
    MachineStatus locked_idle;
    locked_idle.state = kProductionState;
    locked_idle.locked = 1;
    SetStatus(locked_idle);

    CMchStatusList dialog(registry_);
    dialog.m_Machine = kMachine;
    dialog.m_StatusName = "LOCKED";
    // Starts non-empty so that the isEmpty check cannot pass without the step having read the
    // list.
    QStringList items{"not read"};
    EXPECT_EQ(RunModal(dialog, {[&](QDialog& d) {
                  items = Items(d);
                  PressOk(d);
              }}),
              QDialog::Accepted);
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(dialog.m_StatusName, "");
}

// With m_Machine left at its default, OK is still accepted, and the name passed in is cleared
// rather than handed back.
TEST_F(MachineDialogsTest, StatusListOfNoMachineStaysEmpty)
{
    CMchStatusList dialog(registry_);  // the caller forgot the machine
    dialog.m_StatusName = "RUN";
    EXPECT_EQ(RunModal(dialog, {test::OkStep()}), QDialog::Accepted);
    EXPECT_EQ(dialog.m_StatusName, "");
}

// The caller's six texts, labels included, and nothing else.
void FillPartNumber(CNewPartNo& dialog)
{
    dialog.m_PartNumber = QStringLiteral("P-1");
    dialog.m_MinimumText = QStringLiteral("0.83");
    dialog.m_MaximumText = QStringLiteral("1.50");
    dialog.m_MinimumLabel = QStringLiteral("Min. Cyc. Time [min]:");
    dialog.m_MaximumLabel = QStringLiteral("Max. Cyc. Time [min]:");
    dialog.m_MultiplierText = QStringLiteral("2");
}

TEST_F(MachineDialogsTest, NewPartNumberShowsTheCallersTextsAndReturnsTheEditedOnesAsTyped)
{
    CNewPartNo dialog;
    FillPartNumber(dialog);
    std::vector<QString> shown;
    const int result = RunModal(dialog, {[&](QDialog& d) {
                                    // Read before anything is typed, and in the same order as the
                                    // expected texts below.
                                    for (int id : {CNewPartNo::kPartNumber, CNewPartNo::kMinimum, CNewPartNo::kMaximum,
                                                   CNewPartNo::kMinimumLabel, CNewPartNo::kMaximumLabel,
                                                   CNewPartNo::kMultiplier})
                                        shown.push_back(ControlText(FindControl(&d, id)));
                                    // The result of save is ignored, so a picture that cannot be
                                    // written does not fail the test.
                                    d.grab().save(QStringLiteral("/tmp/new_part_no.png"));
                                    // Outer spaces, a non-number, a negative number and a value
                                    // beyond 32 bits (the limit is 2147483647) must all come back
                                    // unchanged: the dialog neither trims, parses nor
                                    // range-checks.
                                    test::TypeText(d, CNewPartNo::kPartNumber, QStringLiteral(" P-2 "));
                                    test::TypeText(d, CNewPartNo::kMinimum, QStringLiteral("abc"));
                                    test::TypeText(d, CNewPartNo::kMaximum, QStringLiteral("-5"));
                                    test::TypeText(d, CNewPartNo::kMultiplier, QStringLiteral("99999999999"));
                                    PressOk(d);
                                }});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(shown, (std::vector<QString>{"P-1", "0.83", "1.50", "Min. Cyc. Time [min]:", "Max. Cyc. Time [min]:",
                                           "2"}));
    EXPECT_EQ(dialog.m_PartNumber, QStringLiteral(" P-2 "));
    EXPECT_EQ(dialog.m_MinimumText, QStringLiteral("abc"));
    EXPECT_EQ(dialog.m_MaximumText, QStringLiteral("-5"));
    EXPECT_EQ(dialog.m_MultiplierText, QStringLiteral("99999999999"));
    EXPECT_EQ(dialog.m_MinimumLabel, QStringLiteral("Min. Cyc. Time [min]:"));
}

TEST_F(MachineDialogsTest, NewPartNumberOpensOnOkWithTheTemplatesTabOrder)
{
    CNewPartNo dialog;
    FillPartNumber(dialog);
    // These pointers are compared after RunModal returns, which works because `dialog`, the owner
    // of the controls, is still alive then.
    QWidget* focused = nullptr;
    std::vector<QWidget*> chain;
    const int result = RunModal(dialog, {[&](QDialog& d) {
                                    focused = d.focusWidget();
                                    QWidget* next = FindControl(&d, 1);
                                    // Starts at OK and collects six tab stops, one for each id
                                    // expected below. Widgets that take no focus are skipped
                                    // because Qt keeps them in the chain as well. The chain is a
                                    // ring, so the inner loop ends at the latest on reaching a
                                    // focusable widget again.
                                    for (int k = 0; k < 6; ++k, next = next->nextInFocusChain()) {
                                        while (next->focusPolicy() == Qt::NoFocus)
                                            next = next->nextInFocusChain();
                                        chain.push_back(next);
                                    }
                                    d.reject();
                                }});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(focused, FindControl(&dialog, 1)) << "OK, the first tab stop, has the focus";
    std::vector<QWidget*> expected;
    for (int id : {1, 2, CNewPartNo::kPartNumber, CNewPartNo::kMinimum, CNewPartNo::kMaximum, CNewPartNo::kMultiplier})
        expected.push_back(FindControl(&dialog, id));
    // Comparing pointers in order fails both for a swapped pair and for an extra focusable control
    // between two stops.
    EXPECT_EQ(chain, expected);
}

TEST_F(MachineDialogsTest, CancelledNewPartNumberKeepsTheCallersTexts)
{
    CNewPartNo dialog;
    FillPartNumber(dialog);
    // The edit is made before Cancel, so an unchanged m_PartNumber shows that typed text reaches
    // the fields only on acceptance.
    const int result = RunModal(dialog, {[](QDialog& d) {
                                    test::TypeText(d, CNewPartNo::kPartNumber, QStringLiteral("P-9"));
                                    PressCancel(d);
                                }});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dialog.m_PartNumber, QStringLiteral("P-1"));
    EXPECT_EQ(dialog.m_MinimumText, QStringLiteral("0.83"));
}

}  // namespace
}  // namespace ovra
