/*
 * Drives the setup dialog through scripted steps and checks three places where a setting lives:
 * the controls, the setup table in memory and the file in the test folder. A step runs while the
 * dialog is open, so it sees what reaches the table before anything is saved; the code after
 * RunModal sees what OK or Cancel left behind. Setups are indexed from 0 although the screen
 * counts from 1. A second dialog on the same folder starts from the file the first one saved.
 */
#include "serial/dialogs/configure_dialog.h"

#include "tests/serial/dialogs/setup_dialog_fixture.h"

#include <QComboBox>

namespace ovra {
namespace {

using namespace test;

class ConfigureDialog : public SetupDialogTest {
protected:
    // The list of setup names, dereferenced without a null check, so a dialog lacking this control
    // crashes the test instead of failing an expectation.
    QComboBox& Names(QDialog& dialog) { return *FindControl<QComboBox>(&dialog, 1320); }
};

TEST_F(ConfigureDialog, WithoutTheFileShowsSetupOneAtItsDefaults)
{
    CConfigure dialog(Folder());
    const int result = RunModal(dialog, {[&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Configure / manualDNC");
        EXPECT_EQ(Text(d, 1320), "Config 1");
        EXPECT_EQ(Names(d).count(), 10);
        EXPECT_EQ(Names(d).itemText(9), "Config 10");
        EXPECT_EQ(Text(d, 1321), "Config 1");
        // The port is shown one higher than it is stored: typing "10" in a later test stores 9.
        EXPECT_EQ(Text(d, 1355), "1");
        EXPECT_EQ(Text(d, 1339), "9600");
        EXPECT_TRUE(IsButtonChecked(&d, 1325));  // ISO
        EXPECT_TRUE(IsButtonChecked(&d, 1328));  // LF
        EXPECT_TRUE(IsButtonChecked(&d, 1332));  // Xon/Xoff
        EXPECT_FALSE(IsButtonChecked(&d, 1359));
        // Unticked but enabled, because Xon/Xoff is ticked; clearing Xon/Xoff would disable it.
        EXPECT_TRUE(Enabled(d, 1359));
        EXPECT_EQ(Text(d, 1334), "%");
        EXPECT_EQ(Text(d, 1333), "");
        EXPECT_EQ(Text(d, 1337), "0");
        EXPECT_EQ(Text(d, 1), "Save && Exit");  // shown as "Save & Exit"
        PressCancel(d);
    }});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ConfigureDialog, BlockProtocolAndLfCrAreShownAndSavedAsTheDialogHoldsThem)
{
    // Setup 1 combines a block protocol with hardware handshake and setup 2 uses line end 3, two
    // values the dialog cannot show as they are. The test follows how each is changed on the way
    // through.
    SerialSetupArray table = ResetTable();
    table[0].XonMode = XonHeidenhain;
    table[0].HardwareHandshake = true;
    table[1].Eob = 3;  // LF CR
    WriteSetups(table);

    CConfigure dialog(Folder());
    const int result = RunModal(dialog, {[&](QDialog& d) {
        EXPECT_TRUE(IsButtonChecked(&d, 1368));
        EXPECT_FALSE(IsButtonChecked(&d, 1358));
        for (const int id : {1331, 1332, 1359}) {
            EXPECT_FALSE(IsButtonChecked(&d, id)) << id;
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        // Already false while the dialog is open, although the file says true: showing the setup
        // is enough to drop the handshake, with no click and no save.
        EXPECT_FALSE(SerialSetupTable()[0].HardwareHandshake);

        // Opens the drop-down before picking, which also stores what is shown for setup 1. Setup 2
        // must then get its own enabled states, not those left by the block protocol.
        PickSetup(d, 1320, 1, true);
        EXPECT_TRUE(IsButtonChecked(&d, 1330));  // CRLF
        EXPECT_TRUE(Enabled(d, 1331));           // setup 2 is not a block protocol
        PressOk(d);
    }});
    EXPECT_EQ(result, QDialog::Accepted);
    const SerialSetupArray saved = ReadSetups();
    EXPECT_EQ(saved[0].XonMode, XonHeidenhain);
    EXPECT_FALSE(saved[0].HardwareHandshake);
    // Line end 3 was shown as CRLF, and saving takes the value from the buttons, so it comes back
    // as 2 though nobody clicked it.
    EXPECT_EQ(saved[1].Eob, 2);
}

TEST_F(ConfigureDialog, HandshakeClicksFollowTheirRules)
{
    CConfigure dialog(Folder());
    RunModal(dialog, {[&](QDialog& d) {
        ClickControl(d, 1359);  // Wait for XON, with Xon/Xoff ticked
        // Wait for XON depends on Xon/Xoff, so clearing the latter must both untick and disable
        // it. The click before makes sure there is a tick to lose.
        SetChecked(d, 1332, false);
        EXPECT_FALSE(IsButtonChecked(&d, 1359));
        EXPECT_FALSE(Enabled(d, 1359));

        ClickControl(d, 1358);  // MAZAK
        EXPECT_FALSE(Enabled(d, 1332));
        EXPECT_FALSE(Enabled(d, 1331));
        // The two block protocols exclude each other: ticking one clears the other, so a single
        // mode is left to store.
        ClickControl(d, 1368);  // HEIDENHAIN while MAZAK is ticked
        EXPECT_FALSE(IsButtonChecked(&d, 1358));
        EXPECT_TRUE(IsButtonChecked(&d, 1368));
        PressOk(d);
    }});
    EXPECT_EQ(SerialSetupTable()[0].XonMode, XonHeidenhain);
    EXPECT_EQ(ReadSetups()[0].XonMode, XonHeidenhain);

    // Starts from the saved file, so HEIDENHAIN is already ticked and a single click turns it off.
    CConfigure again(Folder());
    RunModal(again, {[&](QDialog& d) {
        ClickControl(d, 1368);  // HEIDENHAIN off
        EXPECT_TRUE(Enabled(d, 1332));
        EXPECT_TRUE(Enabled(d, 1331));
        // Leaving the block protocol frees Xon/Xoff but does not tick it, so Wait for XON stays
        // disabled until the click below.
        EXPECT_FALSE(Enabled(d, 1359));
        ClickControl(d, 1332);
        EXPECT_TRUE(Enabled(d, 1359));
        PressOk(d);
    }});
    EXPECT_EQ(ReadSetups()[0].XonMode, XonOn);
}

TEST_F(ConfigureDialog, TypedNumbersAreStoredAsTheFileGivesThemBack)
{
    // A port outside 1 to 10 becomes kNoSerialPort, and "10" becomes 9. A null count is held
    // between 0 and kMaxTxNullCount: "-5" gives 0, "200000" the maximum. Baud is compared only
    // after reading the file back: 14400 returns as 9600, text as 110, and a number too big for 32
    // bits as 115200.
    const struct {
        const char* port;
        const char* null_count;
        const char* baud;
        int stored_port;
        int stored_null_count;
        int saved_baud;
    } cases[] = {
        {"abc", "-5", "abc", kNoSerialPort, 0, 110},
        {"0", "12", "1000000000000", kNoSerialPort, 12, 115200},
        {"11", "", "14400", kNoSerialPort, 0, 9600},
        {"10", "200000", "38400", 9, kMaxTxNullCount, 38400},
    };
    // The file stays from one case to the next, so each case types all three fields and inherits
    // none of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        CConfigure dialog(Folder());
        RunModal(dialog, {[&](QDialog& d) {
            TypeText(d, 1355, QString::fromLatin1(c.port));
            TypeText(d, 1337, QString::fromLatin1(c.null_count));
            TypeText(d, 1339, QString::fromLatin1(c.baud));
            PressOk(d);
        }});
        EXPECT_EQ(SerialSetupTable()[0].Port, c.stored_port);
        EXPECT_EQ(SerialSetupTable()[0].TxNullCount, c.stored_null_count);
        const SerialSetupArray saved = ReadSetups();
        EXPECT_EQ(saved[0].Port, c.stored_port);
        EXPECT_EQ(saved[0].TxNullCount, c.stored_null_count);
        EXPECT_EQ(saved[0].Baud, c.saved_baud);
        EXPECT_EQ(saved[0].Name, "Config 1");
    }
}

TEST_F(ConfigureDialog, EditsSurviveSwitchingSetupsAndCancelDropsThemAll)
{
    // A file must exist beforehand, so that Cancel can be checked byte for byte against it.
    WriteSetups(ResetTable());
    const std::string before = FileBytes();
    CConfigure dialog(Folder());
    const int result = RunModal(dialog, {[&](QDialog& d) {
        TypeText(d, 1339, "19200");
        SetChecked(d, 1322, true);
        // The list dropping down stores the shown values before anything is picked.
        Names(d).showPopup();
        Names(d).hidePopup();
        EXPECT_EQ(SerialSetupTable()[0].Baud, 19200);

        SelectItem(d, 1320, 1);
        // Picking a setup makes it the current one at once, not only on OK.
        EXPECT_EQ(CurrentSerialSetup(), 1);
        EXPECT_EQ(Text(d, 1321), "Config 2");
        EXPECT_EQ(Text(d, 1339), "9600");
        TypeText(d, 1355, "7");

        // Back by key (no drop-down): setup 2's edit is kept all the same.
        PickSetup(d, 1320, 0, false);
        // The edits of setup 1 come back from the table, since the controls showed setup 2 in
        // between.
        EXPECT_EQ(Text(d, 1339), "19200");
        EXPECT_TRUE(IsButtonChecked(&d, 1322));
        PickSetup(d, 1320, 1, false);
        EXPECT_EQ(Text(d, 1355), "7");
        PressCancel(d);
    }});
    EXPECT_EQ(result, QDialog::Rejected);
    // By now the table held edits to two setups. Cancel has to undo both, not just the one on
    // screen.
    EXPECT_EQ(SerialSetupTable(), ResetTable());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ConfigureDialog, SaveAndExitWritesTheGoldenFile)
{
    CConfigure dialog(Folder());
    const int result = RunModal(dialog, {[&](QDialog& d) {
        TypeText(d, 1321, "Lathe 1");
        // The typed name is applied by this button; the other fields are stored when the drop-down
        // opens or OK is pressed.
        ClickControl(d, 1349);
        TypeText(d, 1338, "/srv/nc/tx");
        TypeText(d, 1356, "/srv/nc/rx");
        TypeText(d, 1355, "3");
        TypeText(d, 1339, "110");
        ClickControl(d, 1330);  // CRLF
        ClickControl(d, 1326);  // EIA
        SetChecked(d, 1331, true);
        SetChecked(d, 1359, true);
        SetChecked(d, 1363, true);
        SetChecked(d, 1372, true);
        SetChecked(d, 1322, true);
        SetChecked(d, 1364, true);
        TypeText(d, 1337, "50");
        TypeText(d, 1333, "^M");
        TypeText(d, 1334, "^=");
        TypeText(d, 1357, "");
        TypeText(d, 1335, "^?");
        // Pasted (the test keyboard types ASCII only); stored as the byte 0xE9.
        SetDlgItemWide(&d, 1336, u"\u00E9");

        // Moving to the last setup stores everything typed for the first, so the one OK below has
        // to save changes at both ends of the table.
        PickSetup(d, 1320, 9, true);
        TypeText(d, 1355, "0");
        TypeText(d, 1339, "150");
        PressOk(d);
    }});
    EXPECT_EQ(result, QDialog::Accepted);
    const std::string golden = TempDir::ReadFile(OVRA_SERIAL_TEST_DATA "/ComConf.sys.golden");
    // Stops here if the golden file gave no content, so the comparison never runs against an empty
    // string.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(FileBytes(), golden);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ConfigureDialog, RenamedSetupStaysSelectedAndCurrent)
{
    CConfigure dialog(Folder());
    RunModal(dialog, {[&](QDialog& d) {
        PickSetup(d, 1320, 2, true);
        // An empty name is refused with a message, and that must stay the only box until the end
        // of the test.
        TypeText(d, 1321, "");
        ClickControl(d, 1349);
        EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"No name specified"}));

        // "Config" begins "Config 1" too: the list must stay on setup 3.
        TypeText(d, 1321, "Config");
        ClickControl(d, 1349);
        EXPECT_EQ(Names(d).currentIndex(), 2);
        EXPECT_EQ(Names(d).itemText(2), "Config");
        EXPECT_EQ(Names(d).itemText(0), "Config 1");
        EXPECT_EQ(CurrentSerialSetup(), 2);
        EXPECT_EQ(SerialSetupTable()[2].Name, "Config");

        // Dropping the list down checks that the selection still matches the shown setup. After a
        // rename it must still match, so the count stays at 1.
        Names(d).showPopup();
        Names(d).hidePopup();
        EXPECT_EQ(boxes_.Texts().size(), 1u);
        PressOk(d);
    }});
    EXPECT_EQ(ReadSetups()[2].Name, "Config");
}

// A name cannot break the file: a line break becomes a blank, and a long
// name is kept whole; the sections after it are read back intact.
TEST_F(ConfigureDialog, NameWithLineBreaksAndLengthKeepsTheFileWhole)
{
    // 200 characters in all: 100 + 2 + 98. CR and LF each turn into a blank of their own, so the
    // saved name has two blanks and the same length.
    const std::u16string typed = std::u16string(100, u'L') + u"\r\n" + std::u16string(98, u'M');
    CConfigure dialog(Folder());
    RunModal(dialog, {[&](QDialog& d) {
        SetDlgItemWide(&d, 1321, typed);
        ClickControl(d, 1349);
        TypeText(d, 1339, "4800");
        PressOk(d);
    }});
    const SerialSetupArray saved = ReadSetups();
    EXPECT_EQ(saved[0].Name, std::string(100, 'L') + "  " + std::string(98, 'M'));
    EXPECT_EQ(saved[0].Baud, 4800);
    // The next setup and the last one: a name spilling over its line would show up in the sections
    // that follow.
    EXPECT_EQ(saved[1], ResetTable()[1]);
    EXPECT_EQ(saved[9], ResetTable()[9]);
}

TEST_F(ConfigureDialog, SelectionThatNoLongerMatchesIsRefused)
{
    CConfigure dialog(Folder());
    const int result = RunModal(dialog, {
        [&](QDialog& d) {
            TypeText(d, 1339, "2400");
            Names(d).setCurrentIndex(5);  // not by the user: setup 1 is still shown
            // Opening the list tries to store the shown values, finds that the selection is setup
            // 6 while setup 1 is shown, and raises the first of the two boxes.
            Names(d).showPopup();
            Names(d).hidePopup();
            EXPECT_EQ(SerialSetupTable()[5].Baud, 9600);  // nothing stored into setup 6
            Names(d).setCurrentIndex(-1);
            // Raises the second box and leaves the dialog open, which is why a Cancel step has to
            // follow to end it.
            PressOk(d);  // refused: no selection
        },
        CancelStep(),
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"Name selection error", "Name selection error"}));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(ConfigureDialog, UnwritableFolderIsReportedAndTheDialogStillCloses)
{
    // The parent folder does not exist either, so the file cannot be created. The failed save
    // gives one message, and the result is still Accepted.
    CConfigure dialog(Folder() / "missing" / "_SETUP");
    const int result = RunModal(dialog, {OkStep()});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"File open error"}));
}

TEST_F(ConfigureDialog, LaysOutEveryControl)
{
    CConfigure dialog(Folder());
    // Shown without a modal loop, so pending events are run by hand before visibility and widths
    // are read.
    dialog.show();
    ProcessPendingEvents();
    for (const int id : {1320, 1321, 1349, 1322, 1355, 1339, 1325, 1326, 1327, 1328, 1329, 1330, 1331, 1332, 1359,
                         1358, 1368, 1333, 1334, 1337, 1372, 1363, 1357, 1335, 1336, 1364, 1338, 1356, 1, 2}) {
        const QWidget* control = FindControl(&dialog, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->isVisible()) << id;
        EXPECT_GT(control->width(), 0) << id;
    }
    dialog.reject();
}

}  // namespace
}  // namespace ovra
