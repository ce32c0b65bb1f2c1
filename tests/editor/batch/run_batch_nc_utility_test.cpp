/*
 * Runs RunBatchNcUtility from start to finish against a real temporary folder, with the password
 * check, folder picker and message boxes scripted. A run goes through password, picker, warning,
 * file operation and closing message, and each test stops it at a different point or lets it
 * finish. Answers have to be queued before the call, because the call returns only after the whole
 * chain has run. The tests then compare the recorded requests and the text of the program file
 * with what that path should leave behind.
 */
#include "editor/batch/run_batch_nc_utility.h"

#include "platform/ui/settings_password.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class RunBatchNcUtilityTest : public test::UiTest {
protected:
    QString Folder() const { return QString::fromStdString(dir_.Path().native()); }
    std::string Program() const { return TempDir::ReadFile(program_); }

    TempDir dir_;
    // Must stay below dir_, since members initialize in declaration order and this one writes into
    // that folder. The bare LF line ends are what EOB cleanup changes, so an untouched file is
    // easy to tell from a processed one.
    fs::path program_ = dir_.WriteFile("O1.NC", "O1 (A)\nN1\n");
    int password_asked_ = 0;
    bool password_ok_ = true;
    // The lambda reads the two members above through this, so a test can change password_ok_
    // between runs without installing a new check.
    ScopedSettingsPasswordCheck password_{[this](int kind) {
        EXPECT_EQ(kind, 0);
        ++password_asked_;
        return password_ok_;
    }};
    test::ScriptedFileDialogs pickers_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(RunBatchNcUtilityTest, AsksPicksWarnsRunsAndSaysDone)
{
    pickers_.Answer(Folder());
    boxes_.Answer({DialogResult::Yes, DialogResult::Ok});

    RunBatchNcUtility(BatchNcOperation::EobCleanup, "/start/here");

    EXPECT_EQ(password_asked_, 1);
    ASSERT_EQ(pickers_.Requests().size(), 1u);
    EXPECT_EQ(pickers_.Requests()[0].mode, FileDialogMode::Folder);
    EXPECT_EQ(pickers_.Requests()[0].title, "EOB cleanup");
    EXPECT_EQ(pickers_.Requests()[0].folder, "/start/here");

    ASSERT_EQ(boxes_.Shown().size(), 2u);
    const MessageBoxRequest& warning = boxes_.Shown()[0];
    // Folder() has no trailing slash, so the slash in the expected text is one the utility adds.
    EXPECT_EQ(warning.text, "WARNING! PLEASE, BACK UP YOUR FILES FIRST!\n\nThis utility will clean EOB characters "
                            "for all files in\n\n" + Folder() + "/\n\nAre you sure you want to continue?");
    EXPECT_EQ(warning.buttons, MessageButtons::YesNo);
    EXPECT_EQ(warning.icon, MessageIcon::Error);
    EXPECT_EQ(boxes_.Shown()[1].text, "Done.");
    EXPECT_EQ(boxes_.Shown()[1].buttons, MessageButtons::Ok);

    // Both LF line ends have become CR LF, which shows the operation really ran on the file.
    EXPECT_EQ(Program(), "O1 (A)\r\nN1\r\n");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor ends with the run";
}

TEST_F(RunBatchNcUtilityTest, RefusedPasswordCancelledPickerOrNoChangeNothing)
{
    // Each run below gets one step further than the one before: password refused, picker
    // cancelled, warning answered No.
    password_ok_ = false;
    RunBatchNcUtility(BatchNcOperation::EobCleanup, dir_.Path());
    EXPECT_TRUE(pickers_.Requests().empty());

    password_ok_ = true;
    pickers_.Cancel();
    RunBatchNcUtility(BatchNcOperation::EobCleanup, dir_.Path());
    EXPECT_EQ(pickers_.Requests().size(), 1u);

    pickers_.Answer(Folder());
    boxes_.Answer(DialogResult::No);
    RunBatchNcUtility(BatchNcOperation::EobCleanup, dir_.Path());

    // An operation outside the nine stops after the password.
    RunBatchNcUtility(static_cast<BatchNcOperation>(9), dir_.Path());

    // Four runs each ask once, the one with the invalid operation included. Only the cancelled and
    // the No run reach the picker, hence two requests.
    EXPECT_EQ(password_asked_, 4);
    EXPECT_EQ(pickers_.Requests().size(), 2u);
    EXPECT_EQ(boxes_.Shown().size(), 1u) << "only the warning that was answered No";
    EXPECT_EQ(Program(), "O1 (A)\nN1\n");
}

TEST_F(RunBatchNcUtilityTest, PercentSearchNamesTheList)
{
    pickers_.Answer(Folder());
    boxes_.Answer({DialogResult::Yes, DialogResult::Ok});
    RunBatchNcUtility(BatchNcOperation::PercentSearch, dir_.Path());
    // Asserted rather than expected, because indexing Shown()[1] below needs both boxes to exist.
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(pickers_.Requests()[0].title, "Search for percent");
    EXPECT_EQ(boxes_.Shown()[1].text, Folder() + "/Percent.txt contains the list of files missing the % sign.");
}

TEST_F(RunBatchNcUtilityTest, AFailureNamesTheFolderAndTheSystemText)
{
    dir_.WriteFile("O2.NC", "(A)\n");  // both files want the name "A"
    // The picked folder already ends in a slash here, and the message below still shows a single
    // one, so the separator is added only when it is absent.
    pickers_.Answer(Folder() + "/");
    boxes_.Answer({DialogResult::Yes, DialogResult::Ok});
    RunBatchNcUtility(BatchNcOperation::RenameToFirstComment, dir_.Path());
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    // The ending is the system's text for an existing target: whichever file is renamed second
    // finds the name "A" taken.
    EXPECT_EQ(boxes_.Shown()[1].text, "Failed to operate on all files in " + Folder() + "/: File exists");
}

}  // namespace
}  // namespace ovra
