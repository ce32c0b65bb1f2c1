/*
 * Opens detailed shift graphs in the ways the frame offers: a dashboard click for a machine's live
 * graph, a shift file passed directly or picked in the chooser, and a file dialog for one machine.
 * The fixture names three machines, starts a frame without a remote client and fixes the clock, so
 * machine lookup, captions and month folders have known results. Tests write small shift files,
 * send the frame a message or command, and then inspect the graphs held by its dashboard host.
 * CloseGraphs ends the tests while the frame still exists.
 */
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "machines/config/machine_configuration.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/detailed_graph/detailed_graph.h"
#include "platform/ui/settings_password.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/explorer/tree/dir_view.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/frame_station.h"
#include "shell/frame_tick/remote_menus.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ovra {
namespace {

const MachineSpecifier kLathe(0, 2, 3);

// Two status lines, twenty minutes apart, on the day the fixture's clock shows. The month comes
// first: 01/05/24 is January 5.
constexpr const char* kOneShift =
    "01/05/24,06:00:00,ALARM\n"
    "01/05/24,06:20:00,_COFF\n";

class ShiftGraphCommandTest : public test::FrameFixture {
protected:
    ShiftGraphCommandTest()
    {
        // The names are chosen for the file name tests: LATHE_1 contains the underscore that also
        // separates the parts of a file name, and M(1) B has brackets and a space, which the
        // dialog filter cannot take over as they are.
        MachineConfiguration lathe;
        lathe.name = "LATHE_1";
        registry_.ApplyConfiguration(kLathe, lathe);
        MachineConfiguration brackets;
        brackets.name = "M(1) B";
        registry_.ApplyConfiguration(MachineSpecifier(0, 4, 0), brackets);
        MachineConfiguration mill;
        mill.name = "MILL 5";
        registry_.ApplyConfiguration(MachineSpecifier(1, 0, 5), mill);
    }

    CMainFrame& MakeStationFrame()
    {
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &registry_;
        services.dashboards = &dashboards_;
        frame_ = std::make_unique<CMainFrame>(services);
        frame_->resize(1000, 700);
        // With the timer stopped, no tick runs while a test serves events.
        frame_->Timer()->stop();
        // No remote client: these tests need the station's dashboard host, not a server.
        frame_->StartStation(nullptr);
        return *frame_;
    }

    std::filesystem::path Write(const std::filesystem::path& path, std::string_view text)
    {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the line ends as written. The stream is a temporary, so the file is
        // closed before the path is returned and can be read at once.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path WriteShift(const std::string& name)
    {
        return Write(dir_.Path() / "shifts" / "2024-01" / name, kOneShift);
    }

    // The host keeps other kinds of window too, so the cast picks out the graphs. The pointers are
    // borrowed and must not be used after CloseGraphs.
    std::vector<CDetailedGraph*> Graphs() const
    {
        std::vector<CDetailedGraph*> graphs;
        for (const auto& window : frame_->Station()->Host().Windows())
            if (auto* graph = dynamic_cast<CDetailedGraph*>(window.get()))
                graphs.push_back(graph);
        return graphs;
    }

    void CloseGraphs()
    {
        // Graphs() is called once and returns its own list, so closing a window cannot disturb the
        // loop. The events processed afterwards let the closed graphs leave the host and the
        // registry.
        for (CDetailedGraph* graph : Graphs())
            graph->close();
        test::ProcessPendingEvents();
    }

    DashboardRegistry dashboards_;
    test::ScriptedMessageBoxes boxes_;
    // Noon on January 5, 2024: whole days times 24, plus 12 hours, turned into ticks. This lies
    // after both lines of kOneShift, and it makes the month folder 2024-01.
    ManualClock clock_{(DaysFromCivil(2024, 1, 5) * 24 + 12) * kTicksPerHour};
    // Declared after clock_, which it refers to, so the override ends before the clock is
    // destroyed.
    ScopedClockOverride clock_override_{clock_};
};

TEST_F(ShiftGraphCommandTest, ADashboardClickOpensTheMachinesLiveGraph)
{
    CMainFrame& frame = MakeStationFrame();
    // 133 = server 1, group 0, channel 5.
    EXPECT_EQ(MachineSpecifierFromIndex(133), MachineSpecifier(1, 0, 5));

    // Without its "MonitorData" file a machine has no live graph.
    frame.OnMsgShowShiftGraph(MachineIndexOf(kLathe));
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QStringLiteral("No record exists - 1")}));
    EXPECT_TRUE(Graphs().empty());

    // Server 1 is not configured: its files are looked for in the station's "_TMP".
    Write(folders_->GetTmpFolder() / "MonitorData05.SYS", kOneShift);
    frame.OnMsgShowShiftGraph(133);
    // ASSERT, because front() on the next line needs a graph.
    ASSERT_EQ(Graphs().size(), 1u);
    CDetailedGraph& graph = *Graphs().front();
    EXPECT_TRUE(graph.IsLive());
    EXPECT_TRUE(graph.Refreshing());
    EXPECT_EQ(graph.Machine(), MachineSpecifier(1, 0, 5));
    EXPECT_EQ(graph.Caption(), u"MILL 5");
    EXPECT_EQ(graph.windowTitle(), QStringLiteral("MILL 5"));
    EXPECT_EQ(graph.pos(), QPoint(0, 0));
    // Half of the 1000 by 700 that MakeStationFrame gives the frame.
    EXPECT_EQ(graph.size(), QSize(500, 350));
    EXPECT_EQ(graph.History().statuses.size(), 3u);  // and the current state up to now
    EXPECT_EQ(dashboards_.Count(), 1u);
    // The one box is still that of the lathe; opening the mill's graph added none.
    EXPECT_EQ(boxes_.Texts().size(), 1u);
    CloseGraphs();
    EXPECT_TRUE(Graphs().empty());
    EXPECT_EQ(dashboards_.Count(), 0u);
}

TEST_F(ShiftGraphCommandTest, AShiftFileFromTheChooserOpensItsGraph)
{
    CMainFrame& frame = MakeStationFrame();
    // The extension and the machine's name in any letter case.
    frame.OnMsgShowShiftPie(ShiftFileDisplay::kGraph, WriteShift("Jan05_lathe_1_SHIFT2.mon"));
    ASSERT_EQ(Graphs().size(), 1u);
    CDetailedGraph& graph = *Graphs().front();
    EXPECT_FALSE(graph.IsLive());
    EXPECT_EQ(graph.Machine(), kLathe);
    // The caption is the file name without its extension and with underscores as spaces. It keeps
    // the file's own spelling, not the LATHE_1 of the registry.
    EXPECT_EQ(graph.Caption(), u"Jan05 lathe 1 SHIFT2");
    // Just the two lines of the file: a graph that is not live gets no third status for the
    // present.
    EXPECT_EQ(graph.History().statuses.size(), 2u);

    // Nothing for a file that is not there, nor for another extension.
    frame.OnMsgShowShiftPie(ShiftFileDisplay::kGraph, dir_.Path() / "shifts" / "Gone.MON");
    frame.OnMsgShowShiftPie(ShiftFileDisplay::kGraph, WriteShift("Jan05_LATHE_1_SHIFT2.TXT"));
    EXPECT_EQ(Graphs().size(), 1u);
    // A name that carries no machine shows machine 0/0/0.
    frame.OpenShiftGraphFile(WriteShift("notes.MON"));
    ASSERT_EQ(Graphs().size(), 2u);
    EXPECT_EQ(Graphs().back()->Machine(), MachineSpecifier(0, 0, 0));
    // The missing file and the wrong extension were passed over without a message.
    EXPECT_TRUE(boxes_.Shown().empty());
    CloseGraphs();
}

TEST_F(ShiftGraphCommandTest, TheGraphCommandOpensTheChooser)
{
    CMainFrame& frame = MakeStationFrame();
    ASSERT_TRUE(frame.Commands().Handles(remote_command::kShiftGraph));
    const std::filesystem::path shift = WriteShift("Jan05_LATHE_1_SHIFT2.MON");
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[&](QDialog& dialog) {
        // A cast to a reference throws if some other dialog was opened, so the step cannot go on
        // with the wrong one.
        auto& chooser = dynamic_cast<CDirView&>(dialog);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("View detailed shift graph"));
        chooser.OnFolderMessage(0, shift);  // a double click
        // The double click opens the graph but leaves the chooser up. The command returns once the
        // dialog is closed, so the step has to leave it.
        test::ClickControl(dialog, CDirView::kExitId);
    }});
    ASSERT_TRUE(frame.ExecuteCommand(remote_command::kShiftGraph));
    ASSERT_EQ(Graphs().size(), 1u);
    EXPECT_EQ(Graphs().front()->Machine(), kLathe);
    CloseGraphs();
}

TEST_F(ShiftGraphCommandTest, AMachinesShiftFileIsChosenInItsMonthFolder)
{
    CMainFrame& frame = MakeStationFrame();
    const MachineIndex brackets = MachineIndexOf(MachineSpecifier(0, 4, 0));
    {
        SCOPED_TRACE("the password refused");
        // The refusal holds for this block alone. No answer is queued for the file dialog, as none
        // may be asked for.
        ScopedSettingsPasswordCheck refuse([](int) { return false; });
        test::ScriptedFileDialogs files;
        frame.OnMsgOpenMonitoringFile(brackets);
        EXPECT_TRUE(files.Requests().empty());
    }
    ScopedSettingsPasswordCheck allow([](int) { return true; });
    const std::filesystem::path shift = WriteShift("Jan05_M(1) B_SHIFT1.MON");
    test::ScriptedFileDialogs files;
    // The answers are used up in this order, one for each call below. The .txt and .mon files are
    // really written, so it is their extension that gets them turned down, not their absence.
    files.Answer(QString::fromStdString(WriteShift("Jan05_M(1) B_SHIFT1.txt").string()));
    files.Answer(QString::fromStdString(WriteShift("Jan05_M(1) B_SHIFT1.mon").string()));
    files.Answer(QString::fromStdString(shift.string()));
    for (int i = 0; i < 3; ++i)
        frame.OnMsgOpenMonitoringFile(brackets);
    ASSERT_EQ(files.Requests().size(), 3u);
    const FileDialogRequest& request = files.Requests().front();
    EXPECT_EQ(request.title, QStringLiteral("View detailed shift graph"));
    EXPECT_EQ(request.filter, QStringLiteral("Monitoring file (.MON) | ?????_M?1??B_SHIFT?*.MON||"));
    // The month comes from the fixed clock. It is just where the dialog starts: the file accepted
    // below lies in another folder.
    EXPECT_TRUE(request.folder.endsWith(QStringLiteral("_MONITORING/2024-01"))) << request.folder.toStdString();
    EXPECT_EQ(request.mode, FileDialogMode::Open);
    // The test for ".MON" minds the letter case here.
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QStringLiteral("File extension need to be \".MON\""),
                                                    QStringLiteral("File extension need to be \".MON\"")}));
    ASSERT_EQ(Graphs().size(), 1u);
    EXPECT_EQ(Graphs().front()->Machine(), MachineSpecifier(0, 4, 0));
    // Only the underscores become spaces; the brackets of the machine's name stay.
    EXPECT_EQ(Graphs().front()->windowTitle(), QStringLiteral("Jan05 M(1) B SHIFT1"));

    // A cancelled dialog, and a chosen file that is gone before it is read, open nothing.
    files.Cancel();
    frame.OnMsgOpenMonitoringFile(brackets);
    // SHIFT9 was never written. Its extension is right, so it passes that test and fails at the
    // reading, without adding a third message.
    files.Answer(QString::fromStdString((dir_.Path() / "shifts" / "Jan05_M(1) B_SHIFT9.MON").string()));
    frame.OnMsgOpenMonitoringFile(brackets);
    EXPECT_EQ(Graphs().size(), 1u);
    EXPECT_EQ(boxes_.Texts().size(), 2u);
    CloseGraphs();
}

}  // namespace
}  // namespace ovra
