/*
 * Covers the dialog that edits the serial setups: what each way of closing it does to the setup
 * file, to the shared table and to the message boxes. Each test queues its scripted steps first,
 * because the call that runs the dialog returns only after the dialog has closed.
 */
#include "serial/dialogs/serial_parameters.h"

#include "platform/ui/settings_password.h"
#include "tests/serial/dialogs/setup_dialog_fixture.h"

namespace ovra {
namespace {

using namespace test;

class SerialParametersDialog : public SetupDialogTest {
protected:
    ScriptedModalDialogs dialogs_;
};

TEST_F(SerialParametersDialog, CancelCreatesAMissingFileWithTheDefaults)
{
    dialogs_.Expect({CancelStep()});
    EXPECT_EQ(RunSerialParametersDialog(Folder(), nullptr), QDialog::Rejected);
    EXPECT_EQ(dialogs_.Titles(), (std::vector<QString>{"Configure / manualDNC"}));
    EXPECT_EQ(FileBytes(), FormatSerialSetupFile(ResetTable()));
}

// Reading stops at a bad section line; writing the table back would drop
// setup 3, which the file still holds after it.
TEST_F(SerialParametersDialog, CancelLeavesAnExistingFileAsItIs)
{
    // Setup 1 is read and shown as Lathe, the section number 0 stops the reading, and setup 3 is
    // never reached.
    const std::string content = "\r\n1:\r\nNM:Lathe\r\n\r\n0:\r\nNM:stray\r\n\r\n3:\r\nNM:Mill\r\nBD:7\r\n\r\n";
    dir_.WriteFile("COMCONF.SYS", content);
    dialogs_.Expect({[](QDialog& d) {
        EXPECT_EQ(Text(d, 1320), "Lathe");
        TypeText(d, 1339, "300");
        PressCancel(d);
    }});
    RunSerialParametersDialog(Folder(), nullptr);
    EXPECT_EQ(TempDir::ReadFile(Folder() / "COMCONF.SYS"), content);
    // The file was made with an upper-case name, so on a case-sensitive file system a second file
    // here would mean that Cancel had written one.
    EXPECT_FALSE(std::filesystem::exists(File()));
    // Setup 1 has no BD line and keeps the default of 9600; the typed 300 is gone with the Cancel.
    EXPECT_EQ(SerialSetupTable()[0].Baud, 9600);
}

TEST_F(SerialParametersDialog, SaveAndExitWritesTheEditedSetups)
{
    dialogs_.Expect({[](QDialog& d) {
        TypeText(d, 1339, "57600");
        PressOk(d);
    }});
    EXPECT_EQ(RunSerialParametersDialog(Folder(), nullptr), QDialog::Accepted);
    SerialSetupArray expected = ResetTable();
    expected[0].Baud = 57600;
    EXPECT_EQ(FileBytes(), FormatSerialSetupFile(expected));
    EXPECT_TRUE(boxes_.Texts().empty());
}

// One failed write, one message, whichever button closed the dialog.
TEST_F(SerialParametersDialog, UnwritableFolderGivesOneMessage)
{
    const auto folder = Folder() / "missing" / "_SETUP";
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "Save && Exit" : "Cancel");
        // A recorder of its own for each pass makes the count start from nothing, so one message
        // means one from this pass.
        ScriptedMessageBoxes boxes;
        dialogs_.Expect({ok ? OkStep() : CancelStep()});
        RunSerialParametersDialog(folder, nullptr);
        EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"File open error"}));
    }
}

// Refused at the password, the command opens no dialog and reads or writes
// no setup.
TEST_F(SerialParametersDialog, RefusedPasswordEndsTheCommand)
{
    std::vector<int> kinds;
    ScopedSettingsPasswordCheck refuse([&kinds](int kind) {
        kinds.push_back(kind);
        return false;
    });
    // Differs from the default of 9600, so a reset or a reload of the table would show below.
    SerialSetupTable()[3].Baud = 300;
    RunSerialParametersCommand(nullptr);
    EXPECT_EQ(kinds, std::vector<int>{0});
    EXPECT_EQ(dialogs_.DialogsSeen(), 0);
    EXPECT_EQ(SerialSetupTable()[3].Baud, 300);
}

}  // namespace
}  // namespace ovra
