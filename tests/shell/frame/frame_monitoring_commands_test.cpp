// The commands the frame hands to the monitoring windows and to the active
// editor frame reach their handlers in the started station.
#include "editor/frame/child_frame.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/department_dashboard/mon_disp_department.h"
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"
#include "monitoring/shop_floor_dashboard/mon_disp_graph.h"
#include "monitoring/timeline_dashboard/mon_disp_timeline.h"
#include "nc/text_edit_document.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/frame_station.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QAction>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

// Each test starts the whole station, because the commands need the frame's Station() or an open
// editor document, which a frame on its own would not have.
class FrameMonitoringCommands : public test::StationStart {
protected:
    // Writes a short program into the test's folder and returns its path; opening it is left to
    // the caller.
    std::filesystem::path Program(const std::string& name)
    {
        const std::filesystem::path path = dir_.Path() / name;
        std::ofstream(path, std::ios::binary) << "%\nO1000\nG0 X0\nM30\n%\n";
        return path;
    }
};

TEST_F(FrameMonitoringCommands, DetailedDashboardOpensOnceAndJoinsTheFramesList)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    // The station side must exist before its host is asked for windows, so a null pointer ends the
    // test here.
    ASSERT_NE(frame.Station(), nullptr);
    EXPECT_TRUE(frame.CommandState(32949).enabled);

    frame.Commands().Find(32949)->trigger();
    frame.Commands().Find(32949)->trigger();  // the open one comes forward
    const auto& windows = frame.Station()->Host().Windows();
    // Two triggers and one window: the second must not have built another dashboard.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NE(dynamic_cast<CMonDispDetailed*>(windows[0].get()), nullptr);
    EXPECT_EQ(app->GetDashboardRegistry().Count(), 1u);

    // The registry is checked straight after the close, with no events processed between, so the
    // window has to leave it within close() itself.
    windows[0]->close();
    EXPECT_EQ(app->GetDashboardRegistry().Count(), 0u);
}

TEST_F(FrameMonitoringCommands, TimelineAndDepartmentDashboardsOpenFromTheirCommands)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    ASSERT_NE(frame.Station(), nullptr);
    EXPECT_TRUE(frame.CommandState(32950).enabled);
    EXPECT_TRUE(frame.CommandState(32966).enabled);

    EXPECT_TRUE(frame.ExecuteCommand(32950));
    EXPECT_TRUE(frame.ExecuteCommand(32966));
    const auto& windows = frame.Station()->Host().Windows();
    // The windows stand in the order of their commands, the timeline at 0 and the department at 1,
    // which the casts below depend on.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_NE(dynamic_cast<CMonDispTimeLine*>(windows[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CMonDispDepartment*>(windows[1].get()), nullptr);
    EXPECT_EQ(app->GetDashboardRegistry().Count(), 2u);
    // Closing from the end keeps index 0 right, whether or not the list drops a window once it is
    // closed.
    windows[1]->close();
    windows[0]->close();
    EXPECT_EQ(app->GetDashboardRegistry().Count(), 0u);
}

TEST_F(FrameMonitoringCommands, ShopFloorDashboardOpensFromItsCommand)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    ASSERT_NE(frame.Station(), nullptr);
    EXPECT_TRUE(frame.CommandState(32965).enabled);
    EXPECT_TRUE(frame.ExecuteCommand(32965));
    const auto& windows = frame.Station()->Host().Windows();
    // The list must hold one window before its first element is used.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NE(dynamic_cast<CMonDispGraph*>(windows[0].get()), nullptr);
    EXPECT_EQ(app->GetDashboardRegistry().Count(), 1u);
    windows[0]->close();
    EXPECT_EQ(app->GetDashboardRegistry().Count(), 0u);
}

TEST_F(FrameMonitoringCommands, MonitoringDialogsOpenFromTheirCommands)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    // The scripts are made anew in each pass, so a dialog left over from one command cannot be
    // counted for the next.
    for (const int command : {32980, 32981, 32960, command_id::kGraphColors}) {
        SCOPED_TRACE(command);
        test::ScriptedMessageBoxes boxes;
        test::ScriptedFileDialogs files;
        // Message boxes and file dialogs are scripted as well, so that one opened by a command
        // does not leave the test waiting for a user.
        files.Cancel();
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect({test::CancelStep()});
        EXPECT_TRUE(frame.CommandState(command).enabled);
        // Their items come with the remote menus: the command goes as a click would send it.
        EXPECT_TRUE(frame.ExecuteCommand(command));
        // Exactly one dialog: none would mean the command did nothing, and a second would have no
        // step to answer it.
        EXPECT_EQ(dialogs.DialogsSeen(), 1);
    }
}

TEST_F(FrameMonitoringCommands, FileCommandsActOnTheActiveEditorFrame)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    // With no editor open these commands have nothing to act on and must be off. The same three
    // are checked again once a program is open.
    for (const int command : {command_id::kFileClose, command_id::kFileSave, command_id::kFileSaveAs})
        EXPECT_FALSE(frame.CommandState(command).enabled) << command;

    const std::filesystem::path path = Program("O1000.NC");
    TextEditDocument* document = app->OpenEditorDocument(path, 0);
    ASSERT_NE(document, nullptr);
    // Lets the new child become the active one, since the states below depend on it.
    test::ProcessPendingEvents();
    for (const int command : {command_id::kFileClose, command_id::kFileSave, command_id::kFileSaveAs})
        EXPECT_TRUE(frame.CommandState(command).enabled) << command;

    // Save writes the document to its file.
    std::filesystem::resize_file(path, 0);
    // The file was emptied on disk and the text was never edited, so the flag is set by hand to
    // mark the document as changed. Afterwards a cleared flag and a size above 0 together show
    // that Save really wrote the text.
    document->SetModifiedFlag(true);
    frame.Commands().Find(command_id::kFileSave)->trigger();
    EXPECT_FALSE(document->IsModified());
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    // Save As asks for a name; cancelled, nothing changes.
    {
        // The script lives only in this block. One request shows that the command did ask for a
        // name before it was cancelled.
        test::ScriptedFileDialogs files;
        files.Cancel();
        frame.Commands().Find(command_id::kFileSaveAs)->trigger();
        EXPECT_EQ(files.Requests().size(), 1u);
    }

    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(frame.CommandState(command_id::kFileClose).enabled);
    // Catches a question about saving, should one come. The document is unmodified, so closing
    // must ask nothing.
    test::ScriptedMessageBoxes boxes;
    frame.Commands().Find(command_id::kFileClose)->trigger();
    EXPECT_TRUE(boxes.Shown().empty());
    // The count is taken after the pending events, so a child that is removed through the event
    // loop is gone by then.
    test::ProcessPendingEvents();
    EXPECT_EQ(app->CountOpenDocuments(), 0u);
}

}  // namespace
}  // namespace ovra
