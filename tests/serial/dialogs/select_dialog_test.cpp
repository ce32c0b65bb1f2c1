/*
 * Checks the dialog that picks one of the stored serial setups, run against a setup file in a
 * temporary folder. The tests write that file and set the process-wide current index before they
 * build the dialog, then compare its controls with the file's values. One test picks an entry from
 * inside the modal run and ends it with either button; the other shows the dialog without a modal
 * run and closes it untouched.
 */
#include "serial/dialogs/select_dialog.h"

#include "tests/serial/dialogs/setup_dialog_fixture.h"

namespace ovra {
namespace {

using namespace test;

class SelectDialog : public SetupDialogTest {};

TEST_F(SelectDialog, PickedSetupStaysCurrentWhicheverButtonEndsIt)
{
    SerialSetupArray table = ResetTable();
    table[1].Baud = 38400;
    table[1].TxStartChar.reset();
    table[1].RxEndChar = '\r';
    WriteSetups(table);
    SerialSetupTable()[0].Baud = 1200;  // never saved: the dialog shows the file

    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Continue");
        // The pass before leaves the index at 1, so without this the second pass would not open on
        // Config 1.
        CurrentSerialSetup() = 0;
        CSelect dialog(Folder());
        const int result = RunModal(dialog, {[&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Select configuration");
            EXPECT_EQ(Text(d, 1384), "Config 1");
            EXPECT_EQ(Text(d, 1380), "BAUD: 9600");
            EXPECT_EQ(Text(d, 1383), "PORT: COM1");
            EXPECT_EQ(Text(d, 1), "Continue");

            SelectItem(d, 1384, 1);
            EXPECT_EQ(CurrentSerialSetup(), 1);
            EXPECT_EQ(Text(d, 1383), "PORT: COM2");
            EXPECT_EQ(Text(d, 1380), "BAUD: 38.4k");
            EXPECT_EQ(Text(d, 1388), "Tx START CH: None");
            EXPECT_EQ(Text(d, 1391), "Rx END CH: ^M");
            if (cancel)
                PressCancel(d);
            else
                PressOk(d);
        }});
        EXPECT_EQ(result, cancel ? QDialog::Rejected : QDialog::Accepted);
        // Cancel rejects the dialog but does not put the index back to 0.
        EXPECT_EQ(CurrentSerialSetup(), 1);
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(SelectDialog, OpensOnTheCurrentSetupAndLaysOutEveryText)
{
    WriteSetups(ResetTable());  // a missing file would make setup 1 current
    // The index counts from 0 and the names from 1, so 4 shows as Config 5 on COM5.
    CurrentSerialSetup() = 4;
    CSelect dialog(Folder());
    dialog.show();
    ProcessPendingEvents();
    EXPECT_EQ(Text(dialog, 1384), "Config 5");
    EXPECT_EQ(Text(dialog, 1383), "PORT: COM5");
    for (const int id : {1384, 1383, 1380, 1381, 1385, 1382, 1386, 1387, 1390, 1391, 1388, 1389, 1395, 1392, 1397,
                         1393, 1394, 1, 2}) {
        const QWidget* control = FindControl(&dialog, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
    dialog.reject();
    EXPECT_EQ(CurrentSerialSetup(), 4);
}

}  // namespace
}  // namespace ovra
