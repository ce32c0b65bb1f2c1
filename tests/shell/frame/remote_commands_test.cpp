// The remote commands: the send/receive dialog (32945) against a fake server
// and the server list settings (32946), which take effect at once.
#include "foundation/json_reader.h"
#include "foundation/session_state.h"
#include "machines/registry/locked_machine.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/ip_address_control.h"
#include "platform/ui/settings_password.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/dialogs/remote_transfer_request.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_station.h"
#include "shell/frame/machine_display_window.h"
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

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::CountRequests;
using test::FakeOvradncServer;

// The frame as the remote client's window, its station started over a fake
// server whose machine "Mill 1" is named in the frame's registry.
class RemoteTransferCommand : public test::FrameFixture {
protected:
    // The pointers fix the order: the frame comes first because the client takes it as its ui, the
    // manager is started on the server's address before the client receives it, and the station
    // starts last, with the finished client.
    RemoteTransferCommand()
    {
        // The choice is reached through a function that returns a reference, so it outlives the
        // fixture. Clearing it here and again in the destructor keeps one test's machine from
        // turning up in the next.
        RemoteMachineChoice() = {};
        // The temporary LockedMachine lasts until the semicolon, so the machine is not held while
        // the frame is built.
        LockedMachine(registry_.GetMachine({0, 0, 0})).RawConfiguration().name = "Mill 1";
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &registry_;
        frame_ = std::make_unique<CMainFrame>(services);
        // One flag for the single server started below, which has index 0.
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
        // The client works through a plain pointer to the manager, so it is stopped while the
        // manager still exists.
        client_->Stop();
        manager_.reset();  // joins the network thread while the frame still exists
    }

    // Group 0 and channel 0 match the registry's {0, 0, 0}. A configuration fetched from this
    // server therefore names the same machine that the constructor names by hand.
    FakeOvradncServer server_{ParseJson(R"({"machines": [{"name": "Mill 1", "group": 0, "channel": 0}]})").value};
    SessionState session_;
    DepartmentShiftList departments_;
    DashboardSettingsGuard dashboard_;
    std::unique_ptr<ServerOnlineFlags> flags_;
    std::unique_ptr<HttpClientManager> manager_;
    // Declared after the session, departments, settings, flags and manager it was given pointers
    // to, so the fixture lets go of the client before those members are destroyed.
    std::shared_ptr<RemoteServerClient> client_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(RemoteTransferCommand, AChosenMachineAndFileReachTheServerAndTheOutcomeIsShown)
{
    ScopedSettingsPasswordCheck allow([](int) { return true; });
    test::ScriptedModalDialogs dialogs;
    // Both steps play in one dialog: sending leaves it open, so the second step has to cancel it.
    // That is why DialogsSeen is 1 below.
    dialogs.Expect({[&](QDialog& d) {
                        EXPECT_EQ(d.windowTitle(), "OvraDNC remote");
                        EXPECT_EQ(ControlText(FindControl(&d, 1207)), "Mill 1");
                        test::TypeText(d, 1208, "O1000.NC");
                        test::ClickControl(d, 1204);
                        // Waits inside the step, with the dialog still open, because the message
                        // box appears only after the server has answered. Without the wait the
                        // cancel step could come before the outcome.
                        EXPECT_TRUE(test::ServeUntil([&] { return !boxes_.Texts().empty(); }));
                    },
                    test::CancelStep()});
    ASSERT_TRUE(frame_->ExecuteCommand(remote_command::kOvraRemote));
    EXPECT_EQ(dialogs.DialogsSeen(), 1);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"Request has been issued"}));
    // The count is exact, so a click that queued the file twice would fail here.
    EXPECT_EQ(CountRequests(server_, "PUT", "/api/machine/tx/queue"), 1u);
    // The offline server was asked for its configuration first.
    EXPECT_TRUE(test::Eventually([&] { return CountRequests(server_, "GET", "/api/config") >= 1; }));
}

TEST_F(RemoteTransferCommand, TheMachineListArrivingWhileTheDialogIsOpenFillsTheBox)
{
    // The first start: the server has not named its machines yet.
    LockedMachine(registry_.GetMachine({0, 0, 0})).RawConfiguration().name.clear();
    // The password check stands in front of the dialog, so it has to be answered with true before
    // the command runs.
    ScopedSettingsPasswordCheck allow([](int) { return true; });
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[&](QDialog& d) {
        auto* machines = FindControl<QComboBox>(&d, 1207);
        ASSERT_NE(machines, nullptr);
        // The box starts empty because the name was cleared above. Its one entry can only come
        // from the fake server's configuration, which is fetched while the dialog is open.
        EXPECT_TRUE(test::ServeUntil([&] { return machines->count() == 1; }));
        EXPECT_EQ(machines->currentText(), "Mill 1");
        test::PressCancel(d);
    }});
    ASSERT_TRUE(frame_->ExecuteCommand(remote_command::kOvraRemote));
    EXPECT_EQ(dialogs.DialogsSeen(), 1);
    // Cancelling does not undo the selection: the machine that arrived became the current entry,
    // and the choice keeps it after the dialog has closed.
    EXPECT_EQ(RemoteMachineChoice().name, "Mill 1");
}

TEST_F(RemoteTransferCommand, ARefusedPasswordOpensNothingAndAsksNoServer)
{
    ScopedSettingsPasswordCheck refuse([](int) { return false; });
    test::ScriptedModalDialogs dialogs;
    // The result tells that the frame knows the command, not that it was carried out, so it is
    // true for a refused password too.
    ASSERT_TRUE(frame_->ExecuteCommand(remote_command::kOvraRemote));
    EXPECT_EQ(dialogs.DialogsSeen(), 0);
    EXPECT_EQ(CountRequests(server_, "GET", "/api/config"), 0u);
}

// Unlike the fixture above, this one lets the application build its own frame, manager and client,
// because the tests are about how those are created and replaced when the server list changes.
class RemoteSettingsCommand : public test::StationStart {};

// What the dialog shows of the selected entry.
struct ShownEntry {
    QString folder;
    std::uint32_t address = 0;
    QString port;
};

ShownEntry Shown(QDialog& d)
{
    return {ControlText(FindControl(&d, 1456)), GetIpAddressControl(&d, 1405), ControlText(FindControl(&d, 1952))};
}

// The folder, 127.0.0.1 typed into the address control as the user does
// (the fields show 0.0.0.0: the first one clicked and selected), the port.
void TypeServer(QDialog& d, const std::filesystem::path& folder, std::uint16_t port)
{
    test::TypeText(d, 1456, QString::fromStdString(folder.string()));
    auto* address = FindControl<IpAddressControl>(&d, 1405);
    ASSERT_NE(address, nullptr);
    // The address control is made of several line edits. Typing starts in the first one, with its
    // text selected so that the first digit replaces the 0 instead of being added to it.
    QLineEdit* first = address->findChildren<QLineEdit*>().front();
    first->setFocus();
    first->selectAll();
    // The focused widget is looked up again for each key, so the typing follows the focus as it
    // moves on from one part of the address to the next.
    for (QChar key : QStringLiteral("127.0.0.1"))
        QTest::keyClick(d.focusWidget(), key.toLatin1());
    test::TypeText(d, 1952, QString::number(port));
}

// First start without settings, then a server configured in the dialog: OK
// makes it the station's list at once, brings the remote menus and the
// connection, and reopening the dialog shows what was saved. A changed port
// logs out of the old address and talks to the new one.
TEST_F(RemoteSettingsCommand, OkTakesTheEditedListAtOnceAndTheRemoteRoadFollowsIt)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    ScopedSettingsPasswordCheck allow([](int) { return true; });
    const std::filesystem::path setup = folders_->GetSetupFolder();
    const std::filesystem::path install = dir_.Path() / "server";
    std::filesystem::create_directories(install);
    // The two servers hand out different tokens, so the token held by the session tells which of
    // them the login went to.
    FakeOvradncServer first(ParseJson(R"({"token": "first-token"})").value);
    FakeOvradncServer second(ParseJson(R"({"token": "second-token"})").value);
    CMainFrame& frame = *app->MainFrame();

    // One runner serves the whole test and its count adds up: cancel, first OK, changed port and
    // unchanged OK make the 4 dialogs expected at the end.
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[&](QDialog& d) {
        TypeServer(d, install, first.Port());
        test::PressCancel(d);
    }});
    // Cancelling with a complete entry typed in shows that it is OK, not the typing, that saves.
    // Neither the list file nor the menu flags may change.
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_FALSE(std::filesystem::exists(setup / "ovraconf.json")) << "Cancel writes nothing";
    EXPECT_EQ(app->Settings().RemoteMenuFlags, 0);

    dialogs.Expect({[&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "OvraDNC remote configuration");
        TypeServer(d, install, first.Port());
        test::PressOk(d);
    }});
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kRemoteSettings));
    // The list is read back from disk, so the checks cover what a later start would find. The
    // running list is compared with it separately below.
    const std::vector<RemoteServerEntry> written = ReadServerListFiles(setup);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].path, install);
    EXPECT_EQ(written[0].port, first.Port());
    EXPECT_TRUE(std::filesystem::exists(setup / "OVRACONF.SYS"));
    EXPECT_EQ(folders_->GetServers(), written) << "the running list is the saved one";
    ASSERT_NE(app->GetHttpClientManager(), nullptr);
    EXPECT_EQ(app->GetHttpClientManager()->ServerBaseUrls().at(0).port_number(), first.Port());
    EXPECT_EQ(app->GetServerOnlineFlags()->Size(), 1u);

    // The next tick inserts the menus and logs in to the new server.
    ASSERT_NE(frame.Station(), nullptr);
    // The tick is called by hand, so the test does not have to wait for the timer.
    frame.Station()->Tick().OnTimer();
    const std::vector<std::string> items = frame.MenuBarItems(FrameMenuBar::kWithoutDocuments);
    EXPECT_NE(std::find(items.begin(), items.end(), "Machines"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "Monitoring"), items.end());
    // Index 0 is the server's place in the list. The login is answered later, so events are served
    // until its token arrives.
    EXPECT_TRUE(test::ServeUntil([&] { return session_->GetServerToken(0) == "first-token"; }));

    // The all-machines display addresses machines by server index: a new
    // list closes it.
    ASSERT_TRUE(frame.ExecuteCommand(remote_command::kDisplayAllMachines));
    // Makes sure that the window is really open, or the check that the new list closes it would
    // pass without proving anything.
    ASSERT_FALSE(MachineDisplayWindow().isNull());

    dialogs.Expect({[&](QDialog& d) {
        const ShownEntry shown = Shown(d);
        EXPECT_EQ(shown.folder, QString::fromStdString(install.string()));
        EXPECT_EQ(shown.address, 0x7F000001u);
        EXPECT_EQ(shown.port, QString::number(first.Port()));
        // Folder and address stay as they were shown. The port alone is enough to make this a
        // different server, although it keeps index 0.
        test::TypeText(d, 1952, QString::number(second.Port()));
        test::PressOk(d);
    }});
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_EQ(ReadServerListFiles(setup).at(0).port, second.Port());
    EXPECT_EQ(app->GetHttpClientManager()->ServerBaseUrls().at(0).port_number(), second.Port());
    // The window disappears while events are served, not necessarily by the time the command
    // returns.
    EXPECT_TRUE(test::ServeUntil([&] { return MachineDisplayWindow().isNull(); }));
    EXPECT_TRUE(test::Eventually([&] { return CountRequests(first, "DELETE", "/api/login") == 1; }))
        << "the old address is logged out of";
    // This has to be checked before the next tick, because that tick logs in to the second server
    // and gives index 0 a new token.
    EXPECT_EQ(session_->GetServerToken(0), "") << "the old server's token is not sent to the new one";
    frame.Station()->Tick().OnTimer();
    EXPECT_TRUE(test::ServeUntil([&] { return session_->GetServerToken(0) == "second-token"; }));

    // OK on an unchanged list keeps the road as it is.
    const std::weak_ptr<RemoteServerClient> client = app->GetRemoteServerClient();
    dialogs.Expect({[](QDialog& d) { test::PressOk(d); }});
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_EQ(app->GetRemoteServerClient(), client.lock());
    EXPECT_EQ(dialogs.DialogsSeen(), 4);

    // Takes over from the allowing check, which is still in scope. The command is handled again,
    // but the dialog count stays at 4.
    ScopedSettingsPasswordCheck refuse([](int) { return false; });
    ASSERT_TRUE(frame.ExecuteCommand(command_id::kRemoteSettings));
    EXPECT_EQ(dialogs.DialogsSeen(), 4);
}

}  // namespace
}  // namespace ovra
