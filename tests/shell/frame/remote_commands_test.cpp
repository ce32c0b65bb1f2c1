// The remote commands: the send/receive dialog (32945) against a fake server
// and the server list settings (32946), which take effect at the next start.
#include "foundation/json_reader.h"
#include "foundation/session_state.h"
#include "machines/registry/locked_machine.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/settings_password.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/dialogs/remote_transfer_request.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame_tick/remote_menus.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/server_list_files.h"
#include "shell/settings/station_settings.h"
#include "tests/remote/remote_test_support.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/shell/remote_station.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::CountRequests;
using test::FakeOvradncServer;

// The frame as the remote client's window, its station started over a fake
// server whose machine "Mill 1" is named in the frame's registry.
class RemoteTransferCommand : public test::FrameFixture {
protected:
    RemoteTransferCommand()
    {
        RemoteMachineChoice() = {};
        LockedMachine(registry_.GetMachine({0, 0, 0})).RawConfiguration().name = "Mill 1";
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &registry_;
        frame_ = std::make_unique<CMainFrame>(services);
        flags_ = std::make_unique<ServerOnlineFlags>(1);
        manager_ = std::make_unique<HttpClientManager>(test::QuickTimeouts());
        manager_->Start({boost::urls::url(server_.BaseUrl())});
        RemoteServerClient::Services remote;
        remote.manager = manager_.get();
        remote.session = &session_;
        remote.online_flags = flags_.get();
        remote.ui = frame_.get();
        remote.registry = &registry_;
        remote.departments = &departments_;
        remote.dashboard_settings = &dashboard_;
        remote.logger = std::make_shared<QuietLogger>();
        client_ = RemoteServerClient::Create(std::move(remote));
        frame_->StartStation(client_);
    }

    ~RemoteTransferCommand() override
    {
        RemoteMachineChoice() = {};
        client_->Stop();
        manager_.reset();  // joins the network thread while the frame still exists
    }

    FakeOvradncServer server_{ParseJson(R"({"machines": [{"name": "Mill 1", "group": 0, "channel": 0}]})").value};
    SessionState session_;
    DepartmentShiftList departments_;
    DashboardSettingsGuard dashboard_;
    std::unique_ptr<ServerOnlineFlags> flags_;
    std::unique_ptr<HttpClientManager> manager_;
    std::shared_ptr<RemoteServerClient> client_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(RemoteTransferCommand, AChosenMachineAndFileReachTheServerAndTheOutcomeIsShown)
{
    ScopedSettingsPasswordCheck allow([](int) { return true; });
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[&](QDialog& d) {
                        EXPECT_EQ(d.windowTitle(), "OvraDNC remote");
                        EXPECT_EQ(ControlText(FindControl(&d, 1207)), "Mill 1");
                        test::TypeText(d, 1208, "O1000.NC");
                        test::ClickControl(d, 1204);
                        EXPECT_TRUE(test::ServeUntil([&] { return !boxes_.Texts().empty(); }));
                    },
                    test::CancelStep()});
    ASSERT_TRUE(frame_->ExecuteCommand(remote_command::kOvraRemote));
    EXPECT_EQ(dialogs.DialogsSeen(), 1);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"Request has been issued"}));
    EXPECT_EQ(CountRequests(server_, "PUT", "/api/machine/tx/queue"), 1u);
    // The offline server was asked for its configuration first.
    EXPECT_TRUE(test::Eventually([&] { return CountRequests(server_, "GET", "/api/config") >= 1; }));
}

TEST_F(RemoteTransferCommand, ARefusedPasswordOpensNothingAndAsksNoServer)
{
    ScopedSettingsPasswordCheck refuse([](int) { return false; });
    test::ScriptedModalDialogs dialogs;
    ASSERT_TRUE(frame_->ExecuteCommand(remote_command::kOvraRemote));
    EXPECT_EQ(dialogs.DialogsSeen(), 0);
    EXPECT_EQ(CountRequests(server_, "GET", "/api/config"), 0u);
}

class RemoteSettingsCommand : public test::StationStart {};

TEST_F(RemoteSettingsCommand, OkWritesTheEditedListForTheNextStartAndTheRunningOneStays)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    ScopedSettingsPasswordCheck allow([](int) { return true; });
    const std::vector<RemoteServerEntry> running = folders_->GetServers();
    const int menu_flags = app->Settings().RemoteMenuFlags;
    const std::filesystem::path setup = folders_->GetSetupFolder();

    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, 1456, "/mnt/ovra/");
        test::TypeText(d, 1952, "8080");
        test::PressCancel(d);
    }});
    ASSERT_TRUE(app->MainFrame()->ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_FALSE(std::filesystem::exists(setup / "ovraconf.json")) << "Cancel writes nothing";

    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "OvraDNC remote configuration");
        test::TypeText(d, 1456, "/mnt/ovra/");
        test::TypeText(d, 1952, "8080");
        test::PressOk(d);
    }});
    ASSERT_TRUE(app->MainFrame()->ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_EQ(dialogs.DialogsSeen(), 2);
    const std::vector<RemoteServerEntry> written = ReadServerListFiles(setup);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].path, "/mnt/ovra/");
    EXPECT_EQ(written[0].port, 8080);
    EXPECT_TRUE(std::filesystem::exists(setup / "OVRACONF.SYS"));
    EXPECT_EQ(folders_->GetServers(), running);
    EXPECT_EQ(app->Settings().RemoteMenuFlags, menu_flags);

    ScopedSettingsPasswordCheck refuse([](int) { return false; });
    ASSERT_TRUE(app->MainFrame()->ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_EQ(dialogs.DialogsSeen(), 2);
}

}  // namespace
}  // namespace ovra
