/*
 * Drives a CDirWindow of 600 by 400 pixels through its public calls, sent mouse events and button
 * clicks, and checks split, folder and selected row. The fixture waits for the window's first
 * listing to end and then puts three rows straight into the list model, so searches run on known
 * data without files on disk. Find dialogs are modal: each test queues the steps for a dialog
 * before the call that opens it, and message box texts are collected for checking afterwards.
 */
#include "shell/explorer/dir_window.h"

#include "platform/ui/dialog_controls.h"
#include "shell/explorer/explorer_bar_layout.h"
#include "shell/explorer/explorer_find_dlg.h"
#include "shell/explorer/tree/dir_tree_ctrl.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;

TEST(ExplorerBarLayoutTest, PanesFollowTheSplitWithinItsBounds)
{
    // The split lies at 600 * 0.33 = 198. The tree covers x 2 to 195 and the list starts at 201,
    // which leaves a gap between them for the splitter. The two buttons share the list's side
    // below it.
    const ExplorerBarLayout layout = LayoutExplorerBar(600, 400, 0.33);
    EXPECT_EQ(layout.tree, QRect(2, 0, 194, 396));
    EXPECT_EQ(layout.list, QRect(201, 0, 395, 362));
    EXPECT_EQ(layout.find, QRect(201, 364, 197, 30));
    EXPECT_EQ(layout.find_next, QRect(400, 364, 197, 30));
    // Ratios out of bounds are clamped, not refused: 5% of 600 is 30 and 95% is 570.
    EXPECT_EQ(LayoutExplorerBar(600, 400, 0.0).split_x, 30);
    EXPECT_EQ(LayoutExplorerBar(600, 400, 1.0).split_x, 570);
}

class DirWindowTest : public test::UiTest {
protected:
    void SetUp() override
    {
        bar.resize(600, 400);
        bar.show();
        // The empty listing of the creation ends first, then the rows come.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // Rows set while this listing is pending would be replaced by its empty result. The
        // deadline keeps a listing that does not end from hanging the test run.
        while (bar.List().Listing().ListingPending() && std::chrono::steady_clock::now() < deadline) {
            test::ProcessPendingEvents();
            std::this_thread::sleep_for(1ms);
        }
        ExplorerListModel& list = bar.List().Model();
        list.SetFiles("/cnc", {{"A.NC", 0, 1}, {"B.NC", 0, 1}, {"C.NC", 0, 1}}, ExplorerOptions{});
        list.FillRow("A.NC", {"O1234", "FLANGE", "", true});
        list.FillRow("B.NC", {"O2000", "BRACKET", "", true});
        list.FillRow("C.NC", {"O3000", "COVER", "", true});
    }

    // Gives -1 when there is no current row, as Qt does for an invalid index.
    int SelectedRow() const { return bar.List().selectionModel()->currentIndex().row(); }
    void SelectRow(int row) const
    {
        // Sets the current index and the selected row together, because SelectedRow() reads the
        // current index.
        bar.List().selectionModel()->setCurrentIndex(bar.List().model()->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    void Mouse(QEvent::Type type, int x, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(x, 100), bar.mapToGlobal(QPointF(x, 100)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // Sent straight to the bar, bypassing the hit test that would pick a child widget. The
        // event is handled before the call returns, so a test can check the ratio on the next
        // line.
        QCoreApplication::sendEvent(&bar, &event);
    }

    static test::DialogStep Search(const QString& text)
    {
        // The text is captured by value because the step runs later, when the dialog is open and
        // Search() has returned.
        return [text](QDialog& dialog) {
            test::TypeText(dialog, CExplorerFindDlg::kTextId, text);
            test::PressOk(dialog);
        };
    }

    CDirWindow bar{nullptr, nullptr, nullptr, 2};
    test::ScriptedMessageBoxes boxes;
};

TEST_F(DirWindowTest, DraggingTheSplitterStopsAtFiveAndNinetyFivePercent)
{
    EXPECT_EQ(bar.Tree().geometry(), LayoutExplorerBar(600, 400, 0.33).tree);
    // x = 200 lies in the gap between the tree's last column, 195, and the list's first, 201, so
    // this press starts a drag. Moving to 300 gives 300 / 600 = 0.5.
    Mouse(QEvent::MouseButtonPress, 200, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 300, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bar.SplitRatio(), 0.5);
    Mouse(QEvent::MouseMove, -50, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bar.SplitRatio(), 0.05);
    // The split stops at 30, and the tree is 4 pixels narrower than that.
    EXPECT_EQ(bar.Tree().width(), 26);
    Mouse(QEvent::MouseMove, 650, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bar.SplitRatio(), 0.95);
    EXPECT_EQ(bar.List().geometry().right(), 595);
    Mouse(QEvent::MouseButtonRelease, 650, Qt::NoButton);
    Mouse(QEvent::MouseMove, 100, Qt::NoButton);
    EXPECT_DOUBLE_EQ(bar.SplitRatio(), 0.95) << "no drag after the release";
    // A press away from the splitter starts nothing.
    Mouse(QEvent::MouseButtonPress, 100, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 300, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bar.SplitRatio(), 0.95);
}

TEST_F(DirWindowTest, AFolderSelectionListsItAndADoubleClickDoesNot)
{
    // With 0 as the first argument the path is ignored and 0 comes back. The folder is still empty
    // although SetUp gave the model "/cnc", so it is not read from the model.
    EXPECT_EQ(bar.OnMsgFolderSelected(0, "/elsewhere"), 0);
    EXPECT_TRUE(bar.CurrentFolder().empty());
    // The folder becomes current even though it does not exist; its listing simply has no rows.
    EXPECT_EQ(bar.OnMsgFolderSelected(1, "/nowhere/at/all"), 1);
    EXPECT_EQ(bar.CurrentFolder(), "/nowhere/at/all");
}

TEST_F(DirWindowTest, FindWrapsAndFindNextRepeatsTheSearch)
{
    test::ScriptedModalDialogs dialogs;
    // The search begins after the selected row: from row 1 it tries row 2, then wraps to row 0.
    // Lower case "flange" matches "FLANGE".
    SelectRow(1);
    dialogs.Expect({Search("flange")});
    bar.OnFind();
    EXPECT_EQ(SelectedRow(), 0);

    // A text only in the selected row: found again after every other row.
    dialogs.Expect({Search("bracket")});
    bar.OnFind();
    EXPECT_EQ(SelectedRow(), 1);
    bar.OnFindNext();
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(boxes.Texts().empty());

    // Every row matches ".nc", so each search moves on by one: from row 1 to 2, then round to 0.
    dialogs.Expect({Search(".nc")});
    bar.OnFind();
    EXPECT_EQ(SelectedRow(), 2);
    bar.OnFindNext();
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(DirWindowTest, NotFoundAsksAgainUntilCancel)
{
    test::ScriptedModalDialogs dialogs;
    // One Expect per dialog: the failed search for "missing" opens a second dialog, which the next
    // script answers.
    dialogs.Expect({Search("missing")});
    dialogs.Expect({Search("cover")});
    bar.OnFind();
    EXPECT_EQ(SelectedRow(), 2);

    dialogs.Expect({Search("nowhere")});
    dialogs.Expect({test::CancelStep()});
    bar.OnFind();
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"No occurrences of \"missing\" found.",
                                                   "No occurrences of \"nowhere\" found."}));
    // Find Next repeats the last accepted search and only reports.
    bar.OnFindNext();
    EXPECT_EQ(boxes.Texts().back(), "No occurrences of \"nowhere\" found.");
    // Two dialogs for each OnFind() above; the last OnFindNext() opened none.
    EXPECT_EQ(dialogs.DialogsSeen(), 4);
}

TEST_F(DirWindowTest, TheDialogRefusesAnEmptyTextAndKeepsItsBoxes)
{
    test::ScriptedModalDialogs dialogs;
    // Find Next without a search opens the dialog; all three boxes start on.
    dialogs.Expect({[](QDialog& dialog) {
                        EXPECT_TRUE(IsButtonChecked(&dialog, CExplorerFindDlg::kNamesOnDiskId));
                        EXPECT_TRUE(IsButtonChecked(&dialog, CExplorerFindDlg::kNamesInProgramsId));
                        EXPECT_TRUE(IsButtonChecked(&dialog, CExplorerFindDlg::kCommentsId));
                        test::PressOk(dialog);
                        EXPECT_TRUE(dialog.isVisible()) << "an empty text is refused";
                        // With all three boxes off no field is searched, so even the name of row 0
                        // is not found.
                        for (const int id : {CExplorerFindDlg::kNamesOnDiskId, CExplorerFindDlg::kNamesInProgramsId,
                                             CExplorerFindDlg::kCommentsId})
                            test::SetChecked(dialog, id, false);
                        test::TypeText(dialog, CExplorerFindDlg::kTextId, "A.NC");
                        test::PressOk(dialog);
                    }});
    // The failed search opens the dialog once more, and cancelling ends the loop.
    dialogs.Expect({test::CancelStep()});
    bar.OnFindNext();
    ASSERT_GE(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], "Please enter some text to search for.");
    EXPECT_EQ(boxes.Texts()[1], "No occurrences of \"A.NC\" found.");
    // The cleared box outlives the dialog run, cancelled second round included.
    EXPECT_FALSE(bar.FindDialog().Search().names_on_disk);
}

TEST_F(DirWindowTest, TheButtonsRunTheSearch)
{
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({Search("cover")});
    bar.FindButton().click();
    EXPECT_EQ(SelectedRow(), 2);
    // "COVER" is in row 2 alone, so the repeated search goes round the list and ends where it
    // began.
    bar.FindNextButton().click();
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(bar.FindButton().text(), "Find...");
    EXPECT_EQ(bar.FindNextButton().text(), "Find Next");
}

}  // namespace
}  // namespace ovra
