// The explorer bar in the main frame: its place from "Explorer.sys", the
// toggle that reads the tree and passes the options, the state written at
// the frame's end.
#include "shell/explorer/dir_window.h"
#include "shell/explorer/tree/dir_tree_ctrl.h"
#include "shell/frame/frame_command_ids.h"
#include "tests/shell/frame/frame_fixture.h"

#include <QDockWidget>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// The state file lies below the test's own temporary folder, so tests do not see each other's bar
// state. A test that needs a state writes it before ShowFrame.
class FrameExplorerTest : public test::FrameFixture {
protected:
    fs::path StateFile() const { return folders_->GetSetupFolder() / "Explorer.sys"; }
    void WriteState(const std::string& text) const { dir_.WriteFile(StateFile(), text); }

    // Builds a new frame on each call, so a second call in one test reads what the first frame
    // left in the file.
    CMainFrame& ShowFrame()
    {
        CMainFrame& frame = MakeFrame();
        frame.LoadWindowPlacement();
        // Comes after the placement is loaded, so the sizes checked by the tests start from 900 by
        // 600 and not from a stored placement.
        frame.resize(900, 600);
        frame.show();
        test::ProcessPendingEvents();
        return frame;
    }
};

TEST_F(FrameExplorerTest, WithoutAStateFileTheBarDocksAtTheTopWithTheDefaultSplit)
{
    CMainFrame& frame = ShowFrame();
    EXPECT_EQ(frame.ExplorerWindow()->StateFile(), StateFile());
    EXPECT_EQ(frame.dockWidgetArea(frame.ExplorerBar()), Qt::TopDockWidgetArea);
    EXPECT_DOUBLE_EQ(frame.ExplorerWindow()->SplitRatio(), 0.33);
    EXPECT_FALSE(frame.ExplorerBar()->isVisible());
    // Shown, it takes the default height, bounded by the frame.
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleExplorer));
    test::ProcessPendingEvents();
    // Only a lower limit is checked, since the exact height depends on the room the 600 pixel high
    // frame leaves.
    EXPECT_GT(frame.ExplorerBar()->height(), 200);
}

TEST_F(FrameExplorerTest, ABadFirstLineDocksAtTheTop)
{
    // The comma makes this no plain decimal number, and no further lines follow. The bar must
    // still get a place.
    WriteState("1,5\n");
    CMainFrame& frame = ShowFrame();
    EXPECT_EQ(frame.dockWidgetArea(frame.ExplorerBar()), Qt::TopDockWidgetArea);
}

TEST_F(FrameExplorerTest, TheStateFileDocksTheBarLeftWithItsSplitAndWidth)
{
    // The first line is the split and the second starts with the side, 1 for left. The last line
    // holds the size of an upright bar, so its 180 becomes the docked width.
    WriteState("0.4\n1,0,0\n200,200\n200,200\n180,480\n");
    CMainFrame& frame = ShowFrame();
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleExplorer));
    test::ProcessPendingEvents();
    EXPECT_EQ(frame.dockWidgetArea(frame.ExplorerBar()), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(frame.ExplorerBar()->isFloating());
    EXPECT_DOUBLE_EQ(frame.ExplorerWindow()->SplitRatio(), 0.4);
    EXPECT_NEAR(frame.ExplorerBar()->width(), 180, 2);
    const CDirWindow& bar = *frame.ExplorerWindow();
    // The split is taken from the real width and 4 pixels are subtracted: at a width of 180 the
    // tree gets 72 - 4 = 68.
    EXPECT_EQ(bar.Tree().width(), static_cast<int>(bar.width() * 0.4) - 4);
}

TEST_F(FrameExplorerTest, AFloatingStateFloatsTheBarWhereTheFileSays)
{
    // A side of 0 means floating, with the position 100,120 behind it. The next lines are the
    // floating size, the horizontal size and the vertical size, each checked below.
    WriteState("0.33\n0,100,120\n250,300\n200,150\n180,400\n");
    CMainFrame& frame = ShowFrame();
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleExplorer));
    test::ProcessPendingEvents();
    QDockWidget& dock = *frame.ExplorerBar();
    EXPECT_TRUE(dock.isFloating());
    EXPECT_EQ(dock.pos(), QPoint(100, 120));
    EXPECT_EQ(dock.size(), QSize(250, 300));
    const SizingBarState& state = frame.ExplorerWindow()->BarState();
    EXPECT_EQ(state.horizontal, (SizingBarState::Size{200, 150}));
    EXPECT_EQ(state.vertical, (SizingBarState::Size{180, 400}));
}

TEST_F(FrameExplorerTest, TheFramesEndWritesTheStateItReadsAgain)
{
    // Split 0.25 and side 2, the right, both differ from the defaults, so a frame that ignored the
    // file could not pass.
    WriteState("0.25\n2,0,0\n250,300\n200,150\n220,400\n");
    ShowFrame();
    ASSERT_TRUE(frame_->ExecuteCommand(command_id::kToggleExplorer));
    test::ProcessPendingEvents();
    // Destroying the frame writes the file, so this must come before the file is read.
    frame_.reset();
    const std::string text = test::TempDir::ReadFile(StateFile());
    EXPECT_EQ(text.substr(0, text.find('\n')), "0.25");
    // Reads the two characters after the first line break: in "0.25\n2,0,0" the break is at 4, so
    // they are at 5 and 6. The rest of the state is not compared.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 2), "2,") << text;

    CMainFrame& frame = ShowFrame();
    EXPECT_EQ(frame.dockWidgetArea(frame.ExplorerBar()), Qt::RightDockWidgetArea);
}

TEST_F(FrameExplorerTest, TheFirstShowReadsTheTreeAndEveryShowPassesTheOptions)
{
    dir_.WriteFile(dir_.Path() / "progs/O1000.NC", "O1000 (FLANGE)\n");
    settings_.EditorDefaultFolder = dir_.Path() / "progs";
    CMainFrame& frame = ShowFrame();
    CDirWindow& bar = *frame.ExplorerWindow();
    EXPECT_EQ(bar.Tree().topLevelItemCount(), 0) << "empty until the first show";

    ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleExplorer));
    EXPECT_EQ(bar.Tree().SelectedPath(), dir_.Path() / "progs");
    EXPECT_EQ(bar.CurrentFolder(), dir_.Path() / "progs");
    EXPECT_EQ(bar.List().Model().ColumnCount(), 6);

    ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleExplorer));
    EXPECT_FALSE(frame.ExplorerBar()->isVisible());
    // The options change while the bar is hidden, so only the next show can bring them in. The
    // list then drops from six columns to five, and the column at index 4 carries the new unit.
    settings_.editor_options.Explorer = {false, ExplorerSizeUnit::SizeInMeters};
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleExplorer));
    EXPECT_EQ(bar.List().Model().ColumnCount(), 5);
    EXPECT_EQ(bar.List().model()->headerData(4, Qt::Horizontal).toString(), "Size/Meters");

    if (const char* folder = std::getenv("OVRA_SAVE_PICTURES")) {
        // Runs only when the variable names a folder. It gives the listing up to 2000 passes with
        // a sleep of 1 ms each, then takes the picture even if the listing is still pending.
        for (int i = 0; i < 2000 && bar.List().Listing().ListingPending(); ++i) {
            test::ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        test::ProcessPendingEvents();
        frame.grab().save(QString::fromLocal8Bit(folder) + "/frame_explorer.png");
    }
}

}  // namespace
}  // namespace ovra
