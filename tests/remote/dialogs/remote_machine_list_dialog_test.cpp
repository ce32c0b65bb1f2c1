/*
 * Drives the remote machine list dialog as a user would and checks what it shows, which messages
 * it raises and the exact bytes it saves. The fixture names four machines in a registry and gives
 * the dialog that registry and a file path in a temporary folder. Each test hands its actions to
 * RunModal, which returns how the dialog ended, and then looks at the file, because saving belongs
 * to OK. A file the dialog should start from has to be written before RunModal.
 */
#include "remote/dialogs/remote_machine_list_dialog.h"

#include "machines/log/logger.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "remote/dialogs/remote_machine_list_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ovra {
namespace {

std::vector<std::string> Items(const QDialog& dialog, int id)
{
    std::vector<std::string> items;
    const auto* list = FindControl<QListWidget>(&dialog, id);
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        items.push_back(list->item(row)->text().toStdString());
    return items;
}

class RemoteMachineListDialog : public test::UiTest {
protected:
    RemoteMachineListDialog()
    {
        Name({0, 0, 0}, "MILL");
        Name({0, 0, 1}, "lathe 2");
        Name({0, 1, 7}, "Lathe 10");
        Name({1, 0, 0}, "Second server");
    }

    void Name(const MachineSpecifier& machine, std::string name)
    {
        // The temporary LockedMachine lives until the semicolon, so the name is assigned while it
        // still exists.
        LockedMachine(registry_.GetMachine(machine)).RawConfiguration().name = std::move(name);
    }
    std::string FileBytes() const
    {
        // Binary mode keeps a CR visible to the comparison on platforms that translate line ends.
        // A file that cannot be opened gives an empty string.
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Members are built in this order: file_ needs dir_, and dialog_ needs registry_ and file_, so
    // those must stay above it.
    test::TempDir dir_;
    std::filesystem::path file_ = dir_.Path() / "_TMP" / "RemoteMchList.sys";
    MachineRegistry registry_;
    test::ScriptedMessageBoxes boxes_;
    CRemoteMchList dialog_{{&registry_, file_, nullptr}};
};

TEST_F(RemoteMachineListDialog, AddsOnceInAnyCaseSortsAndWritesWithLf)
{
    const int result = test::RunModal(dialog_, {[&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Remote machine list");
        const auto left = Items(d, CRemoteMchList::kIdMachines);
        ASSERT_EQ(left.size(), 128u) << "the machines of server 0 only";
        EXPECT_EQ(left[0], "MILL");
        // The machine {0, 1, 7} is found at row 1 * 8 + 7 = 15.
        EXPECT_EQ(left[15], "Lathe 10");
        EXPECT_TRUE(Items(d, CRemoteMchList::kIdShown).empty()) << "no file yet";

        test::ClickControl(d, CRemoteMchList::kIdAdd);  // nothing selected
        // The last 0 offers MILL a second time; it is neither added nor reported.
        for (int row : {0, 1, 15, 0})
            test::SelectItem(d, CRemoteMchList::kIdMachines, row), test::ClickControl(d, CRemoteMchList::kIdAdd);
        EXPECT_EQ(Items(d, CRemoteMchList::kIdShown), (std::vector<std::string>{"MILL", "lathe 2", "Lathe 10"}));
        test::ClickControl(d, CRemoteMchList::kIdSort);
        // Letter case is ignored and digits compare as characters, so "Lathe 10" precedes "lathe
        // 2" because 1 is below 2.
        EXPECT_EQ(Items(d, CRemoteMchList::kIdShown), (std::vector<std::string>{"Lathe 10", "lathe 2", "MILL"}));
        test::ClickControl(d, CRemoteMchList::kIdDelete);  // nothing selected
        test::SelectItem(d, CRemoteMchList::kIdShown, 1);
        test::ClickControl(d, CRemoteMchList::kIdDelete);
        test::PressOk(d);
    }});
    EXPECT_EQ(result, QDialog::Accepted);
    // One message comes from Add and one from Delete, both clicked without a selection.
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"Select a machine first", "Select a machine first"}));
    EXPECT_EQ(FileBytes(), "Lathe 10\nMILL\n");
}

TEST_F(RemoteMachineListDialog, ADuplicateInOtherCaseIsNotAddedAndUnknownLinesStay)
{
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << "mill\r\nGone machine\n\n";
    const int result = test::RunModal(dialog_, {[&](QDialog& d) {
        EXPECT_EQ(Items(d, CRemoteMchList::kIdShown), (std::vector<std::string>{"mill", "Gone machine", ""}));
        test::SelectItem(d, CRemoteMchList::kIdMachines, 0);  // MILL
        test::ClickControl(d, CRemoteMchList::kIdAdd);
        EXPECT_EQ(Items(d, CRemoteMchList::kIdShown).size(), 3u);
        test::PressOk(d);
    }});
    EXPECT_EQ(result, QDialog::Accepted);
    // Saving turns the CR LF into LF and keeps the empty third line.
    EXPECT_EQ(FileBytes(), "mill\nGone machine\n\n");
}

TEST_F(RemoteMachineListDialog, OkWithAnEmptyListStaysOpenAndWritesNothing)
{
    // The cancel step can run only because the refused OK leaves the dialog open.
    const int result = test::RunModal(dialog_, {test::OkStep(), test::CancelStep()});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"No machine names are specified"}));
    EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
}  // namespace ovra
