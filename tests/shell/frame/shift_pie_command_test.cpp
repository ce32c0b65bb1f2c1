/*
 * Drives the frame's shift pie handler with files written to a temporary folder, and checks which
 * pie windows result, where they appear and whether a place file is left behind. Each test first
 * builds a frame of fixed size, because a pie without a stored place is laid out from the frame's
 * width and height. The pies are looked up as children of the frame, and a closed one is gone only
 * after pending events have run. Message boxes are recorded, so a failed load shows up as a count
 * and a text. The last test goes through the command and its chooser instead of calling the
 * handler.
 */
#include "monitoring/shift_pie/detailed_pie.h"
#include "monitoring/shift_pie/shift_pie_placement.h"
#include "platform/ui/chart/pie_chart.h"
#include "shell/explorer/tree/dir_view.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame_tick/remote_menus.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ovra {
namespace {

// Two records twenty minutes apart, which make a pie of exactly one slice.
constexpr const char* kOneShift =
    "01/05/24,06:00:00,ALARM\n"
    "01/05/24,06:20:00,_COFF\n";

class ShiftPieCommandTest : public test::FrameFixture {
protected:
    // The services point into the fixture, and the fixture also owns the frame, so the reference
    // holds until frame_ is replaced or reset.
    CMainFrame& MakeSizedFrame()
    {
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &registry_;
        frame_ = std::make_unique<CMainFrame>(services);
        frame_->resize(1000, 700);
        return *frame_;
    }

    std::filesystem::path Write(const std::string& name, std::string_view text)
    {
        const std::filesystem::path path = dir_.Path() / "2024-01" / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the line ends as given. The stream is a temporary, so the file is
        // flushed and closed before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    QList<CDetailedPie*> Pies() const { return frame_->findChildren<CDetailedPie*>(); }

    void ClosePies()
    {
        for (CDetailedPie* pie : Pies())
            pie->close();
        // WA_DeleteOnClose deletes through the event loop; without this pass Pies() would still
        // find the windows just closed.
        test::ProcessPendingEvents();
    }

    test::ScriptedMessageBoxes boxes_;
};

TEST_F(ShiftPieCommandTest, AShiftFileChosenForThePieOpensItAtTheFramesTopLeftQuarter)
{
    CMainFrame& frame = MakeSizedFrame();
    // The extension in any letter case.
    frame.OnMsgShowShiftPie(ShiftFileDisplay::kPie, Write("Jan05_LATHE_1_SHIFT2.mon", kOneShift));
    // An assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_EQ(Pies().size(), 1);
    CDetailedPie& pie = *Pies().front();
    EXPECT_TRUE(pie.isWindow());
    EXPECT_TRUE(pie.isVisible());
    EXPECT_TRUE(pie.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(pie.pos(), QPoint(0, 0));
    // For 1000 by 700 this is 499 by 349.
    EXPECT_EQ(pie.size(), QSize(frame.width() / 2 - 1, frame.height() / 2 - 1));
    // Underscores in the file name become blanks and the extension is dropped; the year has four
    // digits although the records write two.
    EXPECT_EQ(pie.windowTitle(), QStringLiteral("Jan05 LATHE 1 SHIFT2,1 01/05/2024"));
    EXPECT_EQ(pie.Chart().Slices().size(), 1u);
    EXPECT_TRUE(boxes_.Shown().empty());

    // Pies are not dashboards: a second one opens beside the first.
    frame.OnMsgShowShiftPie(ShiftFileDisplay::kPie, Write("Jan05_LATHE_1_SHIFT3.MON", kOneShift));
    EXPECT_EQ(Pies().size(), 2);
    ClosePies();
    EXPECT_TRUE(Pies().isEmpty());
    // The last one closed left its place for the next.
    EXPECT_TRUE(std::filesystem::exists(folders_->GetTmpFolder() / kShiftPiePlacementFile));
}

TEST_F(ShiftPieCommandTest, PathsThatOpenNothing)
{
    CMainFrame& frame = MakeSizedFrame();
    // A folder with the wanted extension: it gets past the checks that silently turn away the
    // other rows and fails only on loading, so its row alone expects a message.
    std::filesystem::create_directories(dir_.Path() / "2024-01" / "Folder.MON");
    const struct {
        const char* name;
        ShiftFileDisplay display;
        std::filesystem::path path;
        int messages;
    } cases[] = {
        {"another extension", ShiftFileDisplay::kPie, Write("Jan05_LATHE_1_SHIFT2.txt", kOneShift), 0},
        {"\".MON\" not at the end", ShiftFileDisplay::kPie, Write("Jan05_LATHE_1_SHIFT2.MON.bak", kOneShift), 0},
        {"a name that is only dots", ShiftFileDisplay::kPie, dir_.Path() / "2024-01" / "..", 0},
        {"no such file", ShiftFileDisplay::kPie, dir_.Path() / "2024-01" / "Gone.MON", 0},
        {"an empty path", ShiftFileDisplay::kPie, {}, 0},
        {"a file that cannot be read closes its window", ShiftFileDisplay::kPie, dir_.Path() / "2024-01" / "Folder.MON",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded boxes pile up over the rows, so each row is judged by the difference.
        const std::size_t before = boxes_.Shown().size();
        frame.OnMsgShowShiftPie(c.display, c.path);
        // A window that closed itself after a failed load is deleted here, before the children are
        // counted.
        test::ProcessPendingEvents();
        EXPECT_TRUE(Pies().isEmpty());
        EXPECT_EQ(boxes_.Shown().size() - before, static_cast<std::size_t>(c.messages));
    }
    EXPECT_EQ(boxes_.Texts().back(), QStringLiteral("Couldn't load monitoring data."));
    // A pie whose load failed leaves the stored place alone.
    EXPECT_FALSE(std::filesystem::exists(folders_->GetTmpFolder() / kShiftPiePlacementFile));
}

TEST_F(ShiftPieCommandTest, AStoredPlaceWinsOverTheTopLeftQuarter)
{
    CMainFrame& frame = MakeSizedFrame();
    std::filesystem::create_directories(folders_->GetTmpFolder());
    std::ofstream(folders_->GetTmpFolder() / kShiftPiePlacementFile) << "30\n40\n330\n290\n";
    frame.OnMsgShowShiftPie(ShiftFileDisplay::kPie, Write("Jan05_LATHE_1_SHIFT2.MON", kOneShift));
    ASSERT_EQ(Pies().size(), 1);
    // The stored numbers are edges, not a size: 330 - 30 = 300 wide and 290 - 40 = 250 high.
    EXPECT_EQ(Pies().front()->frameGeometry(), QRect(30, 40, 300, 250));
    ClosePies();
}

TEST_F(ShiftPieCommandTest, ThePieCommandOpensTheChooserAndEveryChoiceOpensAPie)
{
    CMainFrame& frame = MakeSizedFrame();
    ASSERT_TRUE(frame.Commands().Handles(remote_command::kShiftPie));
    const std::filesystem::path first = Write("Jan05_LATHE_1_SHIFT2.MON", kOneShift);
    const std::filesystem::path second = Write("Jan05_LATHE_1_SHIFT3.MON", kOneShift);
    test::ScriptedModalDialogs dialogs;
    // The step is queued before the command runs, because the chooser is modal and ExecuteCommand
    // returns only after it has closed.
    dialogs.Expect({[&](QDialog& dialog) {
        // The cast to a reference throws if some other dialog is opened.
        auto& chooser = dynamic_cast<CDirView&>(dialog);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("View detailed shift pie chart"));
        chooser.OnFolderMessage(0, first);   // a double click
        chooser.OnFolderMessage(1, second);  // a selection, then "Select"
        chooser.OnSelect();
        test::ClickControl(dialog, CDirView::kExitId);
    }});
    ASSERT_TRUE(frame.ExecuteCommand(remote_command::kShiftPie));
    // One pie from the double click and one from "Select"; both outlive the chooser.
    EXPECT_EQ(Pies().size(), 2);
    ClosePies();
}

}  // namespace
}  // namespace ovra
