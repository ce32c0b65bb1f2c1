/*
 * Checks the dialog in which a shift file is picked from a folder tree. The caller sets caption,
 * initial path and kind, and OnInitDialog then builds the tree and selects the path. Tree
 * selections update the path shown, while the select button and a double click report a choice
 * through ShiftFileChosen. The dialog stays open after a choice, so several files can be viewed in
 * turn, and the exit button ends it.
 */
#include "shell/explorer/tree/dir_view.h"

#include "platform/ui/dialog_controls.h"
#include "shell/explorer/tree/dir_tree_ctrl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using Choice = std::pair<ShiftFileDisplay, fs::path>;

class DirViewTest : public test::UiTest {
protected:
    void SetUp() override
    {
        dir.WriteFile("MON/M01/20240102.MON", "x\n");
        dir.WriteFile("MON/M01/20240103.MON", "x\n");
        dir.WriteFile("MON/M02/20240102.MON", "x\n");
    }

    // The settings come before OnInitDialog, which uses them. The signal is connected before it as
    // well, so a choice wrongly reported during the setup would show up in chosen.
    void Open(CDirView& view, int kind)
    {
        view.SetCaption("View detailed shift graph");
        view.SetInitialPath(dir.Path() / "MON/M01");
        view.SetKind(kind);
        QObject::connect(&view, &CDirView::ShiftFileChosen,
                         [this](ShiftFileDisplay display, const fs::path& path) { chosen.emplace_back(display, path); });
        view.OnInitDialog();
    }

    test::TempDir dir;
    std::vector<Choice> chosen;
};

TEST_F(DirViewTest, OpensAtTheInitialPathWithoutReportingIt)
{
    CDirView view;
    Open(view, CDirView::kKindGraph);
    EXPECT_EQ(view.windowTitle(), "View detailed shift graph");
    EXPECT_EQ(view.Tree().SelectedPath(), dir.Path() / "MON/M01");
    EXPECT_EQ(view.ChosenPathText().toStdString(), (dir.Path() / "MON/M01").string());
    // The initial path is shown as text but does not count as selected by the user, so
    // SelectedPath stays empty.
    EXPECT_TRUE(view.SelectedPath().empty());
    EXPECT_TRUE(chosen.empty());
    // The files of the folder show.
    EXPECT_EQ(view.Tree().currentItem()->childCount(), 2);
}

TEST_F(DirViewTest, EveryChoiceIsReportedWithTheKindsDisplayAndTheDialogStaysOpen)
{
    const std::pair<int, ShiftFileDisplay> kinds[] = {{CDirView::kKindPie, ShiftFileDisplay::kPie},
                                                      {CDirView::kKindGraph, ShiftFileDisplay::kGraph}};
    for (const auto& [kind, display] : kinds) {
        // The list belongs to the fixture and would otherwise still hold the choices of the first
        // kind.
        chosen.clear();
        CDirView view;
        Open(view, kind);
        // "Select" before the tree reported anything: an empty path.
        test::ClickControl(view, CDirView::kSelectId);
        QTreeWidgetItem* file = view.Tree().currentItem()->child(1);
        // Selecting the file changes the path but reports no choice by itself, as the list of
        // exactly three entries below shows.
        view.Tree().setCurrentItem(file);
        test::ClickControl(view, CDirView::kSelectId);
        emit view.Tree().itemDoubleClicked(file, 0);
        const fs::path path = dir.Path() / "MON/M01/20240103.MON";
        // The entries are the early click with an empty path, the click after the selection and
        // the double click.
        EXPECT_EQ(chosen, (std::vector<Choice>{{display, {}}, {display, path}, {display, path}})) << kind;
        EXPECT_EQ(view.ChosenPathText().toStdString(), path.string());
        EXPECT_EQ(view.result(), 0) << "still open";
    }
}

TEST_F(DirViewTest, ExitEndsTheModalRun)
{
    CDirView view;
    view.SetInitialPath(dir.Path() / "MON");
    // Exit must end the run as rejected, even though no kind or caption was set.
    EXPECT_EQ(test::RunModal(view, {test::ClickStep(CDirView::kExitId)}), QDialog::Rejected);
}

TEST_F(DirViewTest, Picture)
{
    // The picture is for looking at and is compared with nothing, so the test is skipped unless a
    // folder is given.
    if (std::getenv("OVRA_SAVE_PICTURES") == nullptr)
        GTEST_SKIP() << "set OVRA_SAVE_PICTURES to a folder to save the picture";
    CDirView view;
    Open(view, CDirView::kKindPie);
    view.show();
    // Lets the pending layout and paint events run before the window is grabbed.
    test::ProcessPendingEvents();
    view.grab().save(QString::fromLocal8Bit(std::getenv("OVRA_SAVE_PICTURES")) + "/dir_view.png");
}

}  // namespace
}  // namespace ovra
