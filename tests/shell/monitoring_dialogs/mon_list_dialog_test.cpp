/*
 * Drives the monitoring list dialog through scripted steps and checks what it leaves behind: the
 * list files in the setup folder, the dashboard options and the display times. Apart from the
 * picture test, the steps are queued first and the command then shows the dialog modally while
 * they act on its controls; files and settings are compared once it has returned. Scripts have to
 * be queued in the order the dialogs open, since each nested title dialog takes its own.
 * MonList.sys holds machines and titles, MonList2.sys the machines alone.
 */
#include "shell/monitoring_dialogs/mon_list_dialog.h"

#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "shell/monitoring_dialogs/monitoring_dialog_commands.h"
#include "shell/settings/station_settings.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/shell/settings/station_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::DialogStep;

QStringList ListTexts(QDialog& dialog, int id)
{
    QStringList texts;
    const QListWidget* list = FindControl<QListWidget>(&dialog, id);
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

void Select(QDialog& dialog, int id, std::initializer_list<int> rows)
{
    QListWidget* list = FindControl<QListWidget>(&dialog, id);
    list->clearSelection();
    for (const int row : rows) {
        list->item(row)->setSelected(true);
    }
}

// NoUpdate moves the current row without touching the selection. The current row decides where an
// insert goes, while delete works on the selected rows, so a test can set the two independently.
void SetCurrent(QDialog& dialog, int row)
{
    FindControl<QListWidget>(&dialog, CMonList::kDisplayed)->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

// The nested title dialog's script: the prompt it showed is recorded, the
// title put in as a paste would (line breaks and all), then OK.
DialogStep TitleStep(QString title, QString* prompt = nullptr)
{
    // The title is captured by value because the step runs after this function has returned; the
    // string behind prompt has to outlive the run.
    return [title, prompt](QDialog& d) {
        if (prompt != nullptr) {
            *prompt = ControlText(FindControl(&d, CTitleMachineList::kPrompt));
        }
        FindControl<QLineEdit>(&d, CTitleMachineList::kTitle)->setText(title);
        test::PressOk(d);
    };
}

// Machines of server 0 (one not monitored, one named on server 1 too) and
// the station's settings.
class MonListDialogTest : public test::UiTest {
protected:
    // MakeFolder creates the setup folder while the initializer list runs, so it exists before
    // folders is constructed. For that, dir has to be declared ahead of folders.
    MonListDialogTest()
        : folders(MakeFolder(dir.Path() / "station")),
          settings(folders, registry, std::make_shared<test::RecordingLogger>())
    {
        // The dialog lists the monitored machines of server 0 by address, not in this order: row 0
        // is MILL10, 1 is Lathe 2, 2 is MILL1 and 3 is Drill. The row numbers in the tests below
        // rely on it.
        test::AddMachine(registry, {0, 3, 2}, "MILL1");
        test::AddMachine(registry, {0, 0, 5}, "MILL10");
        test::AddMachine(registry, {0, 1, 0}, "Lathe 2");
        test::AddMachine(registry, {0, 2, 0}, "Idle", /*monitored=*/false);
        test::AddMachine(registry, {0, 7, 7}, "Drill");
        test::AddMachine(registry, {1, 0, 0}, "Elsewhere");
        settings.dashboard_rotation.display_times = {30 * kTicksPerSecond, 0, 300 * kTicksPerSecond,
                                                     10 * kTicksPerSecond, 45 * kTicksPerSecond};
        settings.dashboard_rotation.current_index = 2;
        settings.dashboard_rotation.last_switch = 123;
        settings.dashboard.Update([](DashboardSettings& s) {
            s.timeline_count = false;
            s.timeline_oee = false;
            s.show_job_number = true;
        });
    }

    static std::filesystem::path MakeFolder(std::filesystem::path folder)
    {
        std::filesystem::create_directories(folder / "_SETUP");
        return folder;
    }
    std::filesystem::path Setup() const { return folders.GetSetupFolder(); }
    std::string ReadSetup(const char* name) const { return test::TempDir::ReadFile(Setup() / name); }
    void WriteList(std::string_view text) const { dir.WriteFile("station/_SETUP/MonList.sys", text); }

    // Returns after the dialog has closed, so a list file has to be written before the call and
    // results are read after it.
    void Run(std::vector<DialogStep> steps)
    {
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect(std::move(steps));
        RunMonitoringListCommand(Services(), nullptr);
    }
    MonitoringDialogServices Services() { return {&settings, &folders, &registry}; }

    test::TempDir dir;
    AppPathConfiguration folders;
    MachineRegistry registry;
    StationSettings settings;
};

TEST_F(MonListDialogTest, OpensWithTheMonitoredMachinesTheListAndTheOptions)
{
    // mill1 repeats MILL1 in other case and is dropped, and the numbers after a machine's name are
    // not shown. The title keeps its comma, so only machine lines are cut there.
    WriteList("_MT_Hall, north\nMILL1,3,2\nmill1\nLathe 2,1,0\n");
    Run({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Monitoring list");
        EXPECT_EQ(ListTexts(d, CMonList::kMachines), (QStringList{"MILL10", "Lathe 2", "MILL1", "Drill"}));
        EXPECT_EQ(ListTexts(d, CMonList::kDisplayed), (QStringList{"_MT_Hall, north", "MILL1", "Lathe 2"}));
        const bool expected[] = {true, false, true, true, true, false, false};
        for (std::size_t i = 0; i < CMonList::kFlags.size(); ++i) {
            EXPECT_EQ(IsButtonChecked(&d, CMonList::kFlags[i]), expected[i]) << CMonList::kFlags[i];
        }
        QStringList times;
        for (const int id : CMonList::kDisplayTimes) {
            times << ControlText(FindControl(&d, id));
        }
        EXPECT_EQ(times, (QStringList{"30", "0", "300", "10", "45"}));
        test::PressCancel(d);
    }});
}

TEST_F(MonListDialogTest, CancelWritesNothingAndChangesNothing)
{
    WriteList("MILL1,3,2\n");
    const DashboardSettings before = settings.dashboard.Get();
    const DashboardRotation rotation = settings.dashboard_rotation;
    Run({[](QDialog& d) {
        Select(d, CMonList::kMachines, {0, 1});
        test::ClickControl(d, CMonList::kAdd);
        test::SetChecked(d, 1951, false);
        test::TypeText(d, 1232, "120");
        test::PressCancel(d);
    }});
    EXPECT_EQ(ReadSetup("MonList.sys"), "MILL1,3,2\n");
    EXPECT_FALSE(std::filesystem::exists(Setup() / "MonList2.sys"));
    EXPECT_EQ(settings.dashboard.Get(), before);
    EXPECT_EQ(settings.dashboard_rotation, rotation);
}

TEST_F(MonListDialogTest, AddInsertAndDeleteThenOkWritesBothFilesAndTheOptions)
{
    WriteList("_MT_Hall\nGone\nMILL1,3,2\n_ST_Lathes\n");
    test::ScriptedMessageBoxes boxes;
    Run({[](QDialog& d) {
        // MILL10 and Lathe 2 before the third item; MILL1 is listed already.
        Select(d, CMonList::kMachines, {0, 1, 2});
        SetCurrent(d, 2);
        test::ClickControl(d, CMonList::kInsert);
        EXPECT_EQ(ListTexts(d, CMonList::kDisplayed),
                  (QStringList{"_MT_Hall", "Gone", "MILL10", "Lathe 2", "MILL1", "_ST_Lathes"}));
        Select(d, CMonList::kMachines, {3});
        test::ClickControl(d, CMonList::kAdd);
        // The list now runs _MT_Hall, Gone, MILL10, Lathe 2, MILL1, _ST_Lathes, Drill, so rows 1
        // and 4 are Gone and MILL1. Both positions count before anything is removed.
        Select(d, CMonList::kDisplayed, {1, 4});
        test::ClickControl(d, CMonList::kDelete);

        test::SetChecked(d, 1951, false);
        test::SetChecked(d, 1956, true);
        // Covers the limits in seconds: 5 is stored as 0, 10 stays, 301 is cut to 300, and -20 and
        // the non-number x become 0.
        const char* times[] = {"5", "10", "301", "-20", "x"};
        for (std::size_t i = 0; i < CMonList::kDisplayTimes.size(); ++i) {
            test::TypeText(d, CMonList::kDisplayTimes[i], QString::fromLatin1(times[i]));
        }
        test::PressOk(d);
    }});
    EXPECT_TRUE(boxes.Shown().empty());
    // A machine line holds the name and the last two numbers of its address, without the server:
    // {0, 0, 5} is written as MILL10,0,5. Title lines go to the first file only.
    EXPECT_EQ(ReadSetup("MonList.sys"), "_MT_Hall\nMILL10,0,5\nLathe 2,1,0\n_ST_Lathes\nDrill,7,7\n");
    EXPECT_EQ(ReadSetup("MonList2.sys"), "MILL10,0,5\nLathe 2,1,0\nDrill,7,7\n");

    const DashboardSettings now = settings.dashboard.Get();
    EXPECT_FALSE(now.timeline_part_number);
    EXPECT_FALSE(now.timeline_count);
    EXPECT_TRUE(now.timeline_oee);
    EXPECT_TRUE(now.show_job_number);  // not the dialog's
    const DashboardDisplayTimes expected = {0, 10 * kTicksPerSecond, 300 * kTicksPerSecond, 0, 0};
    EXPECT_EQ(settings.dashboard_rotation.display_times, expected);
    EXPECT_EQ(settings.dashboard_rotation.current_index, 2);  // the rotation's position stays
    EXPECT_EQ(settings.dashboard_rotation.last_switch, 123);
}

TEST_F(MonListDialogTest, OkKeepsWhatAServerReplyChangedWhileTheDialogWasOpen)
{
    Run({[this](QDialog& d) {
        // Stands for a reply that arrives while the dialog is open. OK has to merge its own
        // options into the current settings; storing the whole copy taken at the start would undo
        // the 0.5.
        settings.dashboard.Update([](DashboardSettings& s) { s.shift_goal_accuracy = 0.5; });
        test::PressOk(d);
    }});
    EXPECT_EQ(settings.dashboard.Get().shift_goal_accuracy, 0.5);
}

TEST_F(MonListDialogTest, AMachineRenamedWhileTheDialogIsOpenIsWrittenByItsNameAlone)
{
    WriteList("MILL1,3,2\nDrill,7,7\n");
    Run({[this](QDialog& d) {
        // The same address gets a new name, so on OK no machine is called MILL1 any more and its
        // line is left without numbers.
        test::AddMachine(registry, {0, 3, 2}, "MILL 1 new");
        test::PressOk(d);
    }});
    EXPECT_EQ(ReadSetup("MonList.sys"), "MILL1\nDrill,7,7\n");
}

TEST_F(MonListDialogTest, NothingSelectedIsReported)
{
    test::ScriptedMessageBoxes boxes;
    Run({[](QDialog& d) {
        test::ClickControl(d, CMonList::kAdd);
        test::ClickControl(d, CMonList::kInsert);
        test::ClickControl(d, CMonList::kDelete);
        test::PressCancel(d);
    }});
    EXPECT_EQ(boxes.Texts(), std::vector<QString>(3, QStringLiteral("No machine(s) selected")));
}

TEST_F(MonListDialogTest, TitlesAreAskedForAndReopenWhole)
{
    WriteList("A\nB\nC\n");
    test::ScriptedModalDialogs dialogs;
    QString main_prompt;
    QString sub_prompt;
    // The main script comes first, then one script for each of the five title clicks in click
    // order. Row 1 is B, so the sub title lands between A and B.
    dialogs.Expect({[](QDialog& d) {
        SetCurrent(d, 1);
        test::ClickControl(d, CMonList::kInsertSubTitle);
        test::ClickControl(d, CMonList::kAddMainTitle);
        test::ClickControl(d, CMonList::kAddMainTitle);   // the same title in other case
        test::ClickControl(d, CMonList::kInsertMainTitle);  // cancelled
        test::ClickControl(d, CMonList::kAddSubTitle);      // empty
        test::PressOk(d);
    }});
    // Only the text before the line break is kept, as the file holds one entry per line.
    dialogs.Expect({TitleStep("First line\r\nsecond line", &sub_prompt)});
    dialogs.Expect({TitleStep("Hall 1, north", &main_prompt)});
    dialogs.Expect({TitleStep("HALL 1, NORTH")});
    dialogs.Expect({test::CancelStep()});
    dialogs.Expect({TitleStep("")});
    RunMonitoringListCommand(Services(), nullptr);

    EXPECT_EQ(dialogs.Titles().at(1), "Machine list Title");
    EXPECT_EQ(sub_prompt, "Type in sub title");
    EXPECT_EQ(main_prompt, "Type in main title");
    // The repeated main title and the cancelled one leave no line, while the empty sub title is
    // kept as a bare _ST_. A, B and C match no registered machine and are written by name alone.
    EXPECT_EQ(ReadSetup("MonList.sys"), "A\n_ST_First line\nB\nC\n_MT_Hall 1, north\n_ST_\n");
    EXPECT_EQ(ReadSetup("MonList2.sys"), "A\nB\nC\n");

    // Reopened and saved again, the title keeps its comma.
    Run({test::OkStep()});
    EXPECT_EQ(ReadSetup("MonList.sys"), "A\n_ST_First line\nB\nC\n_MT_Hall 1, north\n_ST_\n");
}

TEST_F(MonListDialogTest, PiecesNeedsAYesToTheWarning)
{
    test::ScriptedMessageBoxes boxes;
    // Answers are used in order: the No leaves the box unchecked, and the Yes at the second try
    // lets the check stay.
    boxes.Answer({DialogResult::No, DialogResult::Yes});
    Run({[](QDialog& d) {
        test::SetChecked(d, CMonList::kPieces, true);
        EXPECT_FALSE(IsButtonChecked(&d, CMonList::kPieces));
        test::SetChecked(d, CMonList::kPieces, true);
        EXPECT_TRUE(IsButtonChecked(&d, CMonList::kPieces));
        test::PressOk(d);
    }});
    ASSERT_EQ(boxes.Shown().size(), 2u);
    const MessageBoxRequest& warning = boxes.Shown()[0];
    EXPECT_EQ(warning.text,
              "The system counts cycles only. Are you sure you want to display 'Pieces' instead of 'Cycles'?");
    EXPECT_EQ(warning.caption, "Warning");
    EXPECT_EQ(warning.buttons, MessageButtons::YesNo);
    EXPECT_EQ(warning.icon, MessageIcon::Warning);
    EXPECT_TRUE(settings.dashboard.Get().pieces);
}

TEST_F(MonListDialogTest, AListThatCannotBeWrittenIsReportedAndTheSettingsStillChange)
{
    dir.WriteFile("station/_SETUP/MonList.sys/keep", "x");  // a folder where the list belongs
    test::ScriptedMessageBoxes boxes;
    Run({[](QDialog& d) {
        Select(d, CMonList::kMachines, {0});
        test::ClickControl(d, CMonList::kAdd);
        test::SetChecked(d, 1951, false);
        test::PressOk(d);
    }});
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Could not write " +
                                                  QString::fromStdString((Setup() / "MonList.sys").string())});
    // A failure on the first file does not stop the second, and the options are stored as well.
    EXPECT_EQ(ReadSetup("MonList2.sys"), "MILL10,0,5\n");
    EXPECT_FALSE(settings.dashboard.Get().timeline_part_number);
}

TEST_F(MonListDialogTest, Picture)
{
    WriteList("_MT_Hall 1\nMILL1\n_ST_Lathes\nLathe 2\n");
    // Built directly and not through the command, so its settings and rotation are filled in by
    // hand. show() does not block, so pending events are processed before the picture is taken.
    CMonList dialog(nullptr, MonListServices{&registry, Setup()});
    dialog.m_Settings = settings.dashboard.Get();
    dialog.m_Rotation = settings.dashboard_rotation;
    dialog.show();
    test::ProcessPendingEvents();
    const QImage picture = test::GrabWidgetImage(dialog);
    EXPECT_FALSE(picture.isNull());
    // Files are saved only if the variable is set; the title dialog's picture goes beside the
    // first, under the same name with .title.png added.
    if (const char* grab = std::getenv("OVRA_MON_LIST_GRAB")) {
        picture.save(QString::fromLocal8Bit(grab));
        CTitleMachineList title(nullptr);
        title.m_Prompt = u"Type in main title";
        title.show();
        test::ProcessPendingEvents();
        test::GrabWidgetImage(title).save(QString::fromLocal8Bit(grab) + ".title.png");
    }
    dialog.close();
}

}  // namespace
}  // namespace ovra
