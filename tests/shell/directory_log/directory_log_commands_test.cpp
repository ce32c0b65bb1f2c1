/*
 * Runs the create and view commands for directory logs from the password question to the written
 * or opened file. A command asks for the password, lets the user name a machine, finds that
 * machine's program folder, starts a file picker there and then acts on the answer. The fixture
 * scripts all of these, so a test must queue the dialog steps and the picker's answer before it
 * calls the command. Paths given to the opener are collected in opened_ and no viewer is started.
 */
#include "shell/directory_log/directory_log_commands.h"

#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "shell/directory_log/directory_log.h"
#include "shell/monitoring_dialogs/mch_select.h"
#include "tests/support/scoped_path_map.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

// An empty folder text counts as no folder, which is how a machine is kept out of the selection.
void AddMachine(MachineRegistry& registry, const MachineSpecifier& machine, std::string name, std::string download,
                std::string upload = {})
{
    MachineConfiguration configuration;
    configuration.name = std::move(name);
    configuration.dnc.download_folder = std::move(download);
    configuration.dnc.upload_folder = std::move(upload);
    registry.ApplyConfiguration(machine, std::move(configuration));
}

QStringList ComboItems(const QDialog& dialog)
{
    QStringList items;
    const auto* combo = FindControl<QComboBox>(&dialog, CMchSelect::kMachineCombo);
    // Without a combo box the loop does not run and the list is empty.
    for (int i = 0; combo != nullptr && i < combo->count(); ++i)
        items.push_back(combo->itemText(i));
    return items;
}

test::DialogStep TypeMachine(QString name)
{
    // The name is typed and not selected from the list, so names that the list does not hold can
    // be tried too.
    return [name](QDialog& dialog) {
        test::TypeText(dialog, CMchSelect::kMachineCombo, name);
        test::PressOk(dialog);
    };
}

class DirectoryLogCommandsTest : public test::UiTest {
protected:
    DirectoryLogCommandsTest()
    {
        // The machines are added out of name order and in mixed case. Among them are one with only
        // an upload folder, one on a drive that is not mapped, one without folders and one whose
        // specifier starts with 1.
        AddMachine(registry_, {0, 3, 1}, "beta", "X:\\progs\\beta");
        AddMachine(registry_, {0, 0, 2}, "GAMMA", "", "X:\\up\\gamma");
        AddMachine(registry_, {0, 9, 0}, "Alpha", "D:\\unmapped");
        AddMachine(registry_, {0, 1, 1}, "NO FOLDERS", "");
        AddMachine(registry_, {1, 0, 0}, "OTHER SERVER", "X:\\other");
        std::filesystem::create_directories(BetaFolder());
    }

    // Where the path map puts "X:\progs\beta": the drive stands for the share folder and the rest
    // follows as subfolders.
    std::filesystem::path BetaFolder() const { return dir_.Path() / "share" / "progs" / "beta"; }

    DirectoryLogServices Services()
    {
        return {&registry_, [this](const std::filesystem::path& path) { opened_.push_back(path); }};
    }

    test::TempDir dir_;
    test::ScopedPathMap path_map_{dir_.Path() / "share"};
    // password_ok_ is read at the moment of asking, so a test can refuse by changing it after the
    // fixture is built.
    ScopedSettingsPasswordCheck allow_{[this](int) {
        ++password_asks_;
        return password_ok_;
    }};
    MachineRegistry registry_;
    test::ScriptedMessageBoxes boxes_;
    test::ScriptedFileDialogs files_;
    std::vector<std::filesystem::path> opened_;
    int password_asks_ = 0;
    bool password_ok_ = true;
};

TEST_F(DirectoryLogCommandsTest, MachineSelectionOffersTheFirstServersMachinesWithFoldersSorted)
{
    // The sort ignores case; by plain bytes "GAMMA" would come before "beta". "NO FOLDERS" drops
    // out for want of a folder, and "OTHER SERVER" because its specifier starts with 1.
    EXPECT_EQ(MachinesWithProgramFolders(registry_), (std::vector<std::string>{"Alpha", "beta", "GAMMA"}));

    CMchSelect dialog(registry_);
    QStringList items;
    QString shown;
    EXPECT_EQ(test::RunModal(dialog, {[&](QDialog& d) {
                  items = ComboItems(d);
                  shown = ControlText(FindControl(&d, CMchSelect::kMachineCombo));
                  d.grab().save(QStringLiteral("/tmp/mch_select.png"));
                  test::PressOk(d);
              }}),
              QDialog::Accepted);
    EXPECT_EQ(items, (QStringList{"Alpha", "beta", "GAMMA"}));
    // The first name is already filled in, so OK without typing chooses "Alpha".
    EXPECT_EQ(shown, QStringLiteral("Alpha"));
    EXPECT_EQ(dialog.m_MachineName, QStringLiteral("Alpha"));

    CMchSelect typed(registry_);
    // The dialog takes a name that is not in its list; looking the name up is left to the command.
    EXPECT_EQ(test::RunModal(typed, {TypeMachine(QStringLiteral("NOT LISTED"))}), QDialog::Accepted);
    EXPECT_EQ(typed.m_MachineName, QStringLiteral("NOT LISTED"));
}

TEST_F(DirectoryLogCommandsTest, MachineSelectionWithoutAnyFoldersIsEmptyAndOkActsAsCancel)
{
    MachineRegistry empty;
    AddMachine(empty, {0, 0, 0}, "M1", "");
    CMchSelect dialog(empty);
    // Filled in beforehand, so an empty list afterwards proves that the step ran and read the
    // combo box.
    QStringList items{"not read"};
    EXPECT_EQ(test::RunModal(dialog, {[&](QDialog& d) {
                  items = ComboItems(d);
                  test::PressOk(d);
              }}),
              QDialog::Rejected);
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(dialog.m_MachineName.isEmpty());
}

TEST_F(DirectoryLogCommandsTest, CreateWritesTheLogInTheFolderPickedFromTheMachinesDownloadFolder)
{
    dir_.WriteFile("share/progs/beta/P1.NC", "%\nO1000 (PART A)\n(OP 10)\n(OP 20)\nG90\n");
    test::ScriptedModalDialogs dialogs;
    // The command opens its dialog and picker before it returns, so their answers are queued
    // first.
    dialogs.Expect({TypeMachine(QStringLiteral("beta"))});
    files_.Answer(PathToQString(BetaFolder()));
    OnCreateDirectoryLog(Services(), nullptr);

    ASSERT_EQ(files_.Requests().size(), 1u);
    EXPECT_EQ(files_.Requests()[0].mode, FileDialogMode::Folder);
    EXPECT_EQ(files_.Requests()[0].title, QStringLiteral("Directory log"));
    EXPECT_EQ(files_.Requests()[0].folder, PathToQString(BetaFolder()));
    // The percent line is left out, the comments end at G90, and the LF endings of the program
    // become CR LF in the log.
    EXPECT_EQ(test::TempDir::ReadFile(BetaFolder() / kDirectoryLogName),
              "P1.NC\r\nO1000 (PART A)\r\n(OP 10)\r\n(OP 20)\r\n\r\n");
    EXPECT_TRUE(boxes_.Texts().empty());
    EXPECT_EQ(password_asks_, 1);
}

TEST_F(DirectoryLogCommandsTest, NamesAreExactAndUnmappedFoldersStartThePickerAtItsDefault)
{
    {
        // Each round has a script of its own, and the braces end it before the next one is made.
        test::ScriptedModalDialogs dialogs;
        // The registered name is "beta". The lookup respects case, so the command reports no
        // machine and never reaches the picker.
        dialogs.Expect({TypeMachine(QStringLiteral("BETA"))});
        OnCreateDirectoryLog(Services(), nullptr);
        EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QString::fromLatin1(kNoMachineNameFound)}));
        EXPECT_TRUE(files_.Requests().empty());
    }
    {
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect({TypeMachine(QStringLiteral("Alpha"))});
        files_.Cancel();
        OnCreateDirectoryLog(Services(), nullptr);
        ASSERT_EQ(files_.Requests().size(), 1u);
        // Drive D has no mapping, so there is no local folder to start in.
        EXPECT_TRUE(files_.Requests()[0].folder.isEmpty());
    }
    // A folder that cannot be listed is reported by its name.
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({TypeMachine(QStringLiteral("beta"))});
    const QString missing = PathToQString(dir_.Path() / "gone");
    files_.Answer(missing);
    OnCreateDirectoryLog(Services(), nullptr);
    // The first message comes from the "BETA" round; the cancelled picker added none.
    ASSERT_EQ(boxes_.Texts().size(), 2u);
    EXPECT_TRUE(boxes_.Texts()[1].contains(missing)) << boxes_.Texts()[1].toStdString();
}

TEST_F(DirectoryLogCommandsTest, ViewOpensTheChosenLogOrSaysThereIsNone)
{
    dir_.WriteFile("share/progs/beta/_DirLog.sys", "P1.NC\r\n\r\n");
    {
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect({TypeMachine(QStringLiteral("beta"))});
        files_.Answer(PathToQString(BetaFolder() / kDirectoryLogName));
        OnViewDirectoryLog(Services(), nullptr);
    }
    ASSERT_EQ(files_.Requests().size(), 1u);
    EXPECT_EQ(files_.Requests()[0].mode, FileDialogMode::Open);
    EXPECT_EQ(files_.Requests()[0].title, QStringLiteral("Directory log"));
    EXPECT_EQ(files_.Requests()[0].filter, QStringLiteral("DirLog file (*.sys)|*.sys||"));
    EXPECT_EQ(files_.Requests()[0].folder, PathToQString(BetaFolder()));
    EXPECT_EQ(opened_, (std::vector<std::filesystem::path>{BetaFolder() / kDirectoryLogName}));

    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({TypeMachine(QStringLiteral("beta"))});
    // This name is not the log's and no such file was written. The user gets the message and the
    // opener is not called, so opened_ still holds the one path from before.
    files_.Answer(PathToQString(BetaFolder() / "other.sys"));
    OnViewDirectoryLog(Services(), nullptr);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QString::fromLatin1(kNoDirectoryLog)}));
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(DirectoryLogCommandsTest, ARefusedPasswordShowsNothing)
{
    password_ok_ = false;
    // No dialog is expected: the refusal has to stop both commands before the machine selection.
    // Each asks once, which makes two asks.
    test::ScriptedModalDialogs dialogs;
    OnCreateDirectoryLog(Services(), nullptr);
    OnViewDirectoryLog(Services(), nullptr);
    EXPECT_EQ(dialogs.DialogsSeen(), 0);
    EXPECT_EQ(password_asks_, 2);
    EXPECT_TRUE(files_.Requests().empty());
}

}  // namespace
}  // namespace ovra
