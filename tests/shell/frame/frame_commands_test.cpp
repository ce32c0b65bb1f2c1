// The main frame in the started station: its menu bars follow the open
// documents, dropped files open, and the commands of every area reach their
// handlers.
#include "editor/calculators/calculator_windows.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

class FrameCommands : public test::StationStart {
protected:
    // Writes a small program into the test's own folder and returns its path. The contents are the
    // same for each name, and a file of that name is overwritten.
    std::filesystem::path Program(const std::string& name)
    {
        const std::filesystem::path path = dir_.Path() / name;
        std::ofstream(path, std::ios::binary) << "%\nO1000\nG0 X0\nM30\n%\n";
        return path;
    }

    std::vector<std::string> ShownMenuTitles(const CMainFrame& frame) const
    {
        std::vector<std::string> titles;
        // The titles keep their ampersands, so the expected lists also pin the shortcut letters.
        for (QAction* action : frame.menuBar()->actions())
            titles.push_back(action->text().toStdString());
        return titles;
    }
};

TEST_F(FrameCommands, MenuBarFollowsTheDocumentCount)
{
    auto app = MakeApp();
    // The main frame is made during the start, so a failed start has to end the test before
    // MainFrame() is dereferenced.
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    EXPECT_EQ(ShownMenuTitles(frame),
              (std::vector<std::string>{"&File", "&View", "&RS232", "&Tools", "&Settings", "&Help"}));

    ASSERT_NE(app->OpenEditorDocument(Program("O1000.NC"), 0), nullptr);
    // The menu bar is looked at only after pending events, so a switch that follows the opening
    // has time to happen.
    test::ProcessPendingEvents();
    EXPECT_EQ(frame.ShownMenuBar(), FrameMenuBar::kWithDocuments);
    EXPECT_EQ(ShownMenuTitles(frame), (std::vector<std::string>{"&File", "&Edit", "&View", "&RS232", "&Tools",
                                                                "&Settings", "&Window", "&Help"}));

    frame.MdiArea()->closeAllSubWindows();
    test::ProcessPendingEvents();
    // The count of zero shows that the documents went with their windows, which is what brings the
    // shorter bar back.
    EXPECT_EQ(app->CountOpenDocuments(), 0u);
    EXPECT_EQ(frame.ShownMenuBar(), FrameMenuBar::kWithoutDocuments);
    EXPECT_EQ(ShownMenuTitles(frame).size(), 6u);
}

TEST_F(FrameCommands, DroppedFileOpens)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Program("O2000.NC").string()))});
    // As the desktop drops: the frame takes the drag first, then the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    // A drag that is refused here would never be followed by a drop on a real desktop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &drop);
    // The document need not be open when the drop event returns, so the count is polled while
    // events are served.
    EXPECT_TRUE(test::ServeUntil([&] { return app->CountOpenDocuments() == 1; }));
}

TEST_F(FrameCommands, CommandsReachTheirHandlers)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();

    // Tools: a calculator window, made on first use.
    EXPECT_EQ(app->GetCalculatorWindows().Window(32993), nullptr);
    frame.Commands().Find(32993)->trigger();
    EXPECT_NE(app->GetCalculatorWindows().Window(32993), nullptr);

    // Tools, File cleanup: the utility asks for its folder.
    {
        // The scripted dialogs live only inside this block, so they cannot answer for a later
        // command.
        test::ScriptedFileDialogs folders;
        folders.Cancel();
        frame.Commands().Find(32942)->trigger();
        ASSERT_EQ(folders.Requests().size(), 1u);
        EXPECT_EQ(folders.Requests()[0].title.toStdString(), "EOB cleanup");
    }

    // Settings: the RS232 parameters; Help: the version box.
    for (const int command : {command_id::kRs232Parameters, command_id::kAppAbout}) {
        SCOPED_TRACE(command);
        test::ScriptedModalDialogs dialogs;
        // One dialog is expected and cancelled, so the command can return from its modal loop
        // without changing a setting.
        dialogs.Expect({test::CancelStep()});
        EXPECT_TRUE(frame.CommandState(command).enabled);
        frame.Commands().Find(command)->trigger();
        EXPECT_EQ(dialogs.DialogsSeen(), 1);
    }

    // Help: the help file, or a box naming it when it is not there.
    {
        test::RecordingDesktop desktop;
        test::ScriptedMessageBoxes boxes;
        frame.Commands().Find(command_id::kHelpIndex)->trigger();
        // Whether the help file is installed differs between machines, so either outcome passes,
        // but exactly one of them must happen.
        EXPECT_EQ(desktop.OpenedUrls().size() + boxes.Shown().size(), 1u);
    }

    // Window: tiles the children one above the other.
    app->OpenEditorDocument(Program("O1.NC"), 0);
    app->OpenEditorDocument(Program("O2.NC"), 0);
    test::ProcessPendingEvents();
    ASSERT_TRUE(frame.CommandState(command_id::kWindowTileHorizontal).enabled);
    frame.Commands().Find(command_id::kWindowTileHorizontal)->trigger();
    const QList<QMdiSubWindow*> children = frame.MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 2);
    // Full width together with different tops means the children are stacked and not side by side.
    EXPECT_EQ(children[0]->width(), frame.MdiArea()->viewport()->width());
    EXPECT_NE(children[0]->y(), children[1]->y());

    // File: Exit runs the close sequence.
    frame.Commands().Find(command_id::kAppExit)->trigger();
    // The frame has to be hidden by the time the trigger returns, with no further events served.
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(FrameCommands, FileCleanupMenuHasTheNineUtilitiesInOrder)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    QMenu* tools = nullptr;
    for (QAction* action : frame.menuBar()->actions()) {
        if (action->text() == "&Tools")
            tools = action->menu();
    }
    // Menus are found by their exact text, so a renamed one stays null and stops the test here
    // instead of crashing it.
    ASSERT_NE(tools, nullptr);
    QMenu* cleanup = nullptr;
    for (QAction* action : tools->actions()) {
        if (action->text() == "&File cleanup")
            cleanup = action->menu();
    }
    ASSERT_NE(cleanup, nullptr);
    std::vector<std::string> items;
    // Separators are written as a dash, so the place of the dividing line is checked too: five
    // utilities, the line, then four more.
    for (QAction* action : cleanup->actions())
        items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&End of Block cleanup", "&Blank line", "&Insert filename as comment",
                                               "&Rename file to first comment", "% &Sign search", "-",
                                               "&Okuma format", "Rename to &G-Code program number",
                                               "&PC2100 format", "C&incinnati850 format"}));
}

}  // namespace
}  // namespace ovra
