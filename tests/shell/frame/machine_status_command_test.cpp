/*
 * Drives the main frame with a dashboard message and with commands, and checks what follows from
 * them. MakeFrameOver joins a frame to a RemoteStation's registry and client; a status message
 * then opens a scripted dialog, and its OK leads to a PUT at the server that owns the machine. The
 * frame works on borrowed station objects, so it has to be destroyed before the station.
 */
#include "machines/registry/locked_machine.h"
#include "monitoring/table_dashboard/dashboard_messages.h"
#include "platform/ui/settings_password.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/shell/remote_station.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

class MachineStatusCommandTest : public test::FrameFixture {
protected:
    CMainFrame& MakeFrameOver(test::RemoteStation& station)
    {
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &station.registry;
        frame_ = std::make_unique<CMainFrame>(services);
        frame_->StartStation(station.client);
        return *frame_;
    }
};

// The dashboards' message 30023 reaches the machine its lParam names, and
// its server gets the chosen state.
TEST_F(MachineStatusCommandTest, StatusClickSendsTheChosenStateToTheMachinesServer)
{
    test::FakeOvradncServer server0;
    test::FakeOvradncServer server1;
    test::RemoteStation station({&server0, &server1});
    const MachineSpecifier machine(1, 0, 5);
    MachineConfiguration configuration;
    configuration.name = "MILL 5";
    station.registry.ApplyConfiguration(machine, std::move(configuration));
    {
        // The LockedMachine is gone at the end of this block, before the frame starts to work on
        // the same registry.
        LockedMachine locked(station.registry.GetMachine(machine));
        MachineStatus idle;
        idle.state = kProductionState;
        locked.History().AddStatus(idle, test::RemoteStation::kStart);
    }
    CMainFrame& frame = MakeFrameOver(station);

    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({test::OkStep()});  // the first item: "PRODUCTION"
    // Index 133 stands for server 1, group 0, channel 5, so the request is expected at server1 and
    // not at server0.
    DeliverDashboardRequest(frame, DashboardRequest{DashboardMessage::kSetStatus, 133});
    // The request arrives some time after the dialog closes, hence the polling. It must be an
    // ASSERT, since back() below needs at least one request.
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server1, "PUT", "/api/machine/event") == 1; }));
    const std::string body = server1.Requests().back().body;
    EXPECT_NE(body.find(R"("name":"PRODUCTION")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("machine":"MILL 5")"), std::string::npos) << body;
    EXPECT_EQ(dialogs.Titles(), (std::vector<QString>{QStringLiteral("Set machine status: MILL 5")}));
    // The station is a local and the frame a fixture member, which would otherwise outlive it.
    frame_.reset();
}

TEST_F(MachineStatusCommandTest, TheDirectoryLogCommandsAreTheFramesOwn)
{
    CMainFrame& frame = MakeFrame();
    EXPECT_TRUE(frame.Commands().Handles(command_id::kCreateDirectoryLog));
    EXPECT_TRUE(frame.Commands().Handles(command_id::kViewDirectoryLog));
    ScopedSettingsPasswordCheck refuse([](int) { return false; });
    test::ScriptedModalDialogs dialogs;
    // A refused password still counts as a handled command, so the result is true although no
    // dialog opens.
    EXPECT_TRUE(frame.ExecuteCommand(command_id::kCreateDirectoryLog));
    EXPECT_EQ(dialogs.DialogsSeen(), 0);
}

}  // namespace
}  // namespace ovra
