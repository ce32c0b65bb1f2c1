/*
 * Runs the shift start dialog as a user would, with scripted answers in place of file dialogs and
 * message boxes. The fixture lays out a program folder, a second server's folder and a registry,
 * from which the dialog lists each machine's shift start and first cycle start. In its other mode
 * the dialog first asks for one monitoring file and lists the machines of that shift. Tests act
 * inside the callback given to RunModal, which has to end the dialog, and then compare the list,
 * the requests made and the report's bytes. Scripted answers are used up in order, so they must
 * match the order of the clicks.
 */
#include "monitoring/shift_start/shift_start_dialog.h"

#include "foundation/app_path_configuration.h"
#include "foundation/text_conversion.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/shift_start/shift_start_command.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The expected reports lie beside the cells' golden images.
std::filesystem::path ExpectedFile(const std::string& name)
{
    // OVRA_GOLDEN_DIR must not end in a slash: parent_path() would then drop just the slash and
    // not the last folder.
    return std::filesystem::path(OVRA_GOLDEN_DIR).parent_path() / "shift_start" / name;
}

QListWidget& List(QDialog& dialog)
{
    return *FindControl<QListWidget>(&dialog, CShiftStart::kList);
}

// Rows are places in the sorted list, not indexes into m_Rows. The selection grows in the order
// given, so a test can select out of list order.
void Select(QDialog& dialog, std::initializer_list<int> rows)
{
    for (const int row : rows) {
        List(dialog).item(row)->setSelected(true);
    }
}

std::vector<std::string> Names(const CShiftStart& dialog)
{
    std::vector<std::string> names;
    for (const std::u16string& text : dialog.ListTexts()) {
        // The name ends at the first tab. Without one, find() gives npos and the whole text is
        // kept.
        names.push_back(ToUtf8(text.substr(0, text.find(u'\t'))));
    }
    return names;
}

// Six listed machines, one of them on server 1 and listed by its bare name.
class ShiftStartDialogTest : public test::UiTest {
protected:
    ShiftStartDialogTest() : folders(dir.Path() / "program")
    {
        RemoteServerEntry server1;
        server1.path = dir.Path() / "server1";
        // The index in this list is the server number. Server 0 is the empty entry, and its
        // machines' files are read from the program folder itself.
        folders.SetServers({RemoteServerEntry{}, server1});
        test::AddMachine(registry, {0, 1}, "beta");
        test::AddMachine(registry, {0, 2}, "Alpha");
        test::AddMachine(registry, {1, 2, 3}, "GAMMA");
        test::AddMachine(registry, {0, 3}, "MILL,2");
        test::AddMachine(registry, {0, 4}, "6\" LATHE");
        test::AddMachine(registry, {0, 5}, "=1+1");
        // Fields are a name, group and channel. The names m, l and f are not in the registry, so
        // those machines are found by number and shown under their registered names; GAMMA has no
        // numbers and is found by name, on server 1.
        dir.WriteFile("program/_SETUP/MonList.sys", "beta,0,1\nAlpha,0,2\nGAMMA\nm,0,3\nl,0,4\nf,0,5\n");
        // The digits in the file name are group and channel. The first record gives the shift
        // start and a _CON record the cycle start. Group 0, channel 2 has no file on purpose:
        // Alpha is still listed, with zeros for its times.
        dir.WriteFile("program/_TMP/MonitorData01.SYS_", "03/05/2005,06:00:00\n03/05/2005,06:05:00,_CON\n");
        dir.WriteFile("server1/_TMP/MonitorData23.SYS_", "03/05/2005,22:00:00,_CON\n");
        dir.WriteFile("program/_TMP/MonitorData03.SYS_", "03/04/2005,23:59:59\n");
        dir.WriteFile("program/_TMP/MonitorData04.SYS_", "03/05/2005,06:00:00\n03/05/2005,06:30:00,_CON\n");
        dir.WriteFile("program/_TMP/MonitorData05.SYS_", "03/05/2005,06:00:00\n03/05/2005,06:01:00,_CON\n");
    }

    ShiftStartServices Services() { return {&folders, &registry}; }

    // Must stay declared before folders, whose constructor argument is built from it.
    test::TempDir dir;
    AppPathConfiguration folders;
    MachineRegistry registry;
};

TEST_F(ShiftStartDialogTest, CurrentShiftListedIgnoringCaseAndSavedByteForByte)
{
    test::ScriptedFileDialogs files;
    test::ScriptedMessageBoxes boxes;
    const std::filesystem::path report = dir.Path() / "report";
    files.Answer(PathToQString(report));

    CShiftStart dialog(nullptr, Services());
    const int result = test::RunModal(dialog, {[&](QDialog& d) {
        // Digits and signs come before letters, and letters compare without case. A plain byte
        // order would put beta last, behind GAMMA and MILL,2.
        EXPECT_EQ(Names(dialog), (std::vector<std::string>{"6\" LATHE", "=1+1", "Alpha", "beta", "GAMMA", "MILL,2"}));
        EXPECT_EQ(dialog.ListTexts()[3], u"beta\t\t03/05/2005   06:00:00\t06:05:00");
        test::ClickControl(d, CShiftStart::kSelectAll);
        test::ClickControl(d, CShiftStart::kSave);
        test::ClickControl(d, CShiftStart::kExit);
    }});

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(boxes.Shown().empty());  // no message after a successful save
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].mode, FileDialogMode::Save);
    EXPECT_EQ(files.Requests()[0].title, "Report file");
    EXPECT_EQ(files.Requests()[0].filter, "Report file (*.CSV)|*.CSV||");
    EXPECT_TRUE(files.Requests()[0].confirm_overwrite);
    // The answer had no extension, so .CSV is added to it. The comparison is byte for byte and so
    // covers how names with a comma, a quote or a leading equals sign are written.
    EXPECT_EQ(test::TempDir::ReadFile(dir.Path() / "report.CSV"),
              test::TempDir::ReadFile(ExpectedFile("all_machines.CSV")));
    EXPECT_FALSE(std::filesystem::exists(report));

    // Each row keeps the machine it was added with, whatever its place in the list.
    ASSERT_EQ(dialog.m_Rows.size(), 6u);
    // m_Rows keeps the order of MonList.sys: beta is first there but fourth in the list, GAMMA
    // third there but fifth in the list. A list item must therefore carry the index of its row, as
    // its own position would pick another machine.
    EXPECT_EQ(dialog.m_Rows[0].machine_name, "beta");
    EXPECT_EQ(dialog.m_Rows[2].machine_name, "GAMMA");
}

TEST_F(ShiftStartDialogTest, TwoOfSixSelectedGiveTheHeaderAndTwoLinesInListOrder)
{
    test::ScriptedFileDialogs files;
    const std::filesystem::path report = dir.Path() / "two.csv";
    files.Answer(PathToQString(report));

    CShiftStart dialog(nullptr, Services());
    test::RunModal(dialog, {[&](QDialog& d) {
        // Row 4 is GAMMA and row 2 Alpha, selected in reverse to show that the report follows the
        // list and not the order of selection.
        Select(d, {4, 2});
        test::ClickControl(d, CShiftStart::kSave);
        d.accept();
    }});
    // The year is written without its leading digits, 2005 as 5, while the list shows it in full.
    // Alpha has no file and gets zeros. GAMMA's only record is both its first record and a _CON,
    // so the two times are equal.
    EXPECT_EQ(test::TempDir::ReadFile(report), "MACHINE NAME,SHIFT DATE,SHIFT START,CYCLE START\r\n"
                                               "\"Alpha\",00/00/0,00:00:00,00:00:00\r\n"
                                               "\"GAMMA\",03/05/5,22:00:00,22:00:00\r\n");
}

TEST_F(ShiftStartDialogTest, SaveRefusals)
{
    test::ScriptedFileDialogs files;
    test::ScriptedMessageBoxes boxes;
    // These answer the last three clicks on Save. The first two find nothing selected and ask for
    // no file, which is why three requests are counted below and not five.
    files.Answer(PathToQString(dir.Path() / "report.txt"));
    files.Answer(PathToQString(dir.Path() / "missing" / "report.csv"));
    files.Cancel();

    CShiftStart dialog(nullptr, Services());
    test::RunModal(dialog, {[&](QDialog& d) {
        test::ClickControl(d, CShiftStart::kSave);  // nothing selected: no file dialog
        test::ClickControl(d, CShiftStart::kSelectAll);
        test::ClickControl(d, CShiftStart::kClearSelection);
        test::ClickControl(d, CShiftStart::kSave);
        Select(d, {0});
        test::ClickControl(d, CShiftStart::kSave);  // .txt
        test::ClickControl(d, CShiftStart::kSave);  // unwritable
        test::ClickControl(d, CShiftStart::kSave);  // cancelled
        d.reject();                                 // Esc
    }});
    // Four texts for five clicks: a cancelled file dialog passes without a message. After each
    // refusal the dialog stays open, or the next click would have nothing to act on.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"No items are selected", "No items are selected",
                                                   "File extension needs to be \"CSV\"", "File open error"}));
    EXPECT_EQ(files.Requests().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "report.txt"));
}

TEST_F(ShiftStartDialogTest, PreviousShiftListsTheChosenShiftOfEveryMachine)
{
    const std::filesystem::path monitoring = dir.Path() / "server0" / "_MONITORING";
    const std::filesystem::path chosen =
        dir.WriteFile("server0/_MONITORING/2005-03/Mar05_MILL 100_SHIFT2.MON",
                      "03/05/2005,14:00:00,_CON\r\n03/05/2005,14:07:00,_CON\r\n");
    dir.WriteFile("server0/_MONITORING/2005-03/Mar05_LATHE6_SHIFT2_HEAD1.MON", "03/05/2005,14:00:05\n");
    // Same day and machine but shift 1, so it must stay out of the list; its 06:00:00 would show
    // up if the shift number were ignored.
    dir.WriteFile("server0/_MONITORING/2005-03/Mar05_LATHE6_SHIFT1.MON", "03/05/2005,06:00:00\n");
    test::ScriptedFileDialogs files;
    files.Answer(PathToQString(chosen));

    CShiftStart dialog(nullptr, Services());
    // Has to be set before the dialog runs: it turns on the previous-shift mode, and the file
    // dialog opens in this folder.
    dialog.m_MonitoringFolder = monitoring;
    test::RunModal(dialog, {[&](QDialog& d) {
        // A name of eight characters takes one tab and a shorter one two, which keeps the columns
        // in line. MILL 100 shows 14:07:00 although its first record at 14:00:00 is a _CON too.
        // LATHE6 has no _CON, hence the zeros.
        EXPECT_EQ(dialog.ListTexts(), (std::vector<std::u16string>{u"LATHE6\t\t03/05/2005   14:00:05\t00:00:00",
                                                                   u"MILL 100\t03/05/2005   14:00:00\t14:07:00"}));
        d.accept();
    }});
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].mode, FileDialogMode::Open);
    EXPECT_EQ(files.Requests()[0].title, "Select one monitoring file");
    EXPECT_EQ(files.Requests()[0].filter, "Monitoring file (*.MON)|*.MON||");
    EXPECT_EQ(files.Requests()[0].folder, PathToQString(monitoring));
}

TEST_F(ShiftStartDialogTest, NamesOfInvalidUtf8AreShownAsLatinTextAndWrittenAsTheyCame)
{
    // \xc9 and \xff do not form valid UTF-8 here. The record's date is unreadable too, so the
    // 03/05/2005 shown must come from the folder 2005-03 and the Mar05 in the name.
    const std::filesystem::path chosen = dir.WriteFile("2005-03/Mar05_\xc9TAU\xff_SHIFT2.MON", "x,06:00:00\n");
    test::ScriptedFileDialogs files;
    files.Answer(PathToQString(chosen));
    files.Answer(PathToQString(dir.Path() / "names.csv"));

    CShiftStart dialog(nullptr, Services());
    dialog.m_MonitoringFolder = dir.Path();
    test::RunModal(dialog, {[&](QDialog& d) {
        EXPECT_EQ(dialog.ListTexts(), std::vector<std::u16string>{u"\u00c9TAU\u00ff\t\t03/05/2005   06:00:00\t00:00:00"});
        test::ClickControl(d, CShiftStart::kSelectAll);
        test::ClickControl(d, CShiftStart::kSave);
        d.accept();
    }});
    // The report must take the name from the row's own bytes. Converted back from the list text,
    // \xc9 would become the two bytes \xc3\x89.
    EXPECT_EQ(test::TempDir::ReadFile(dir.Path() / "names.csv"),
              "MACHINE NAME,SHIFT DATE,SHIFT START,CYCLE START\r\n\"\xc9TAU\xff\",03/05/5,06:00:00,00:00:00\r\n");
}

TEST_F(ShiftStartDialogTest, CommandsOpenTheDialogInTheirMode)
{
    test::ScriptedFileDialogs files;
    files.Cancel();
    test::ScriptedModalDialogs dialogs;
    // No list has -1 entries, so the value shows whether the callback ran at all; the second run
    // expects 0 and could not be told from an untouched 0.
    int entries = -1;
    const auto count_and_close = [&](QDialog& d) {
        entries = List(d).count();
        d.accept();
    };
    dialogs.Expect({count_and_close});
    EXPECT_TRUE(RunShiftStartCommand(kCommandStartOfCurrentShift, Services(), dir.Path(), nullptr));
    EXPECT_EQ(entries, 6);
    EXPECT_TRUE(files.Requests().empty());

    dialogs.Expect({count_and_close});
    EXPECT_TRUE(RunShiftStartCommand(kCommandStartOfPreviousShift, Services(), dir.Path(), nullptr));
    EXPECT_EQ(entries, 0);  // the open dialog was cancelled
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].folder, PathToQString(dir.Path()));

    // An unknown command returns false and opens nothing, so the count of dialogs stays at the two
    // from above.
    EXPECT_FALSE(RunShiftStartCommand(32979, Services(), dir.Path(), nullptr));
    EXPECT_EQ(dialogs.DialogsSeen(), 2);
}

TEST_F(ShiftStartDialogTest, LaysOutHeadingsOverTheListAndButtonsBelow)
{
    CShiftStart dialog(nullptr, Services());
    test::RunModal(dialog, {[&](QDialog& d) {
        QListWidget& list = List(d);
        const auto* exit = FindControl<QPushButton>(&d, CShiftStart::kExit);
        ASSERT_NE(exit, nullptr);
        EXPECT_GT(exit->geometry().top(), list.geometry().bottom());
        EXPECT_GT(list.geometry().top(), 10);  // room for the headings
        // Wide enough for the longest row, so that no times are cut off at the right.
        EXPECT_GE(d.width(), list.sizeHintForColumn(0));
        if (const char* grab = std::getenv("OVRA_SHIFT_START_GRAB")) {
            Select(d, {1, 3});
            d.grab().save(QString::fromUtf8(grab));
        }
        d.accept();
    }});
}

}  // namespace
}  // namespace ovra
