// The frame's serial commands: the busy test, the transmit from a line
// through the repositioning window, and its Cancel; the receive and terminal
// commands. The windows talk to a pty peer.

#include "editor/frame/child_frame.h"
#include "editor/host/editor_host.h"
#include "nc/text_edit_document.h"
#include "platform/ui/settings_password.h"
#include "serial/dialogs/receive_window.h"
#include "serial/dialogs/rs232_tick.h"
#include "serial/dialogs/serial_window.h"
#include "serial/dialogs/terminal_window.h"
#include "serial/dialogs/transmit_window.h"
#include "serial/dialogs/tx_repos_window.h"
#include "serial/serial_connection_manager.h"
#include "serial/serial_setup_file.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_serial_link.h"
#include "shell/frame_tick/remote_menus.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/support/serial_peer/pty_peer.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;

// Counted from zero, and used as the key both in the setup table and in the serial window table.
constexpr int kPort = 5;  // COM6

// Opens programs in the frame's MDI area as the application's host does.
class FrameEditorHost final : public EditorHost {
public:
    explicit FrameEditorHost(CMainFrame& frame) : frame_(frame) {}

    // Only OpenEditorDocument does any work here; the other overrides are inert.
    void ScrollAllEditorViews(int) override {}
    void BroadcastVScroll(TextEditView*, int) override {}
    void ShowCaretPosition(std::size_t, std::size_t) override {}
    TextEditDocument* GetActiveEditorDocument() override { return nullptr; }
    void EndCompare() override {}
    // Returns null when the file cannot be loaded, in which case the document is destroyed and no
    // window appears.
    TextEditDocument* OpenEditorDocument(const std::filesystem::path& path, int) override
    {
        auto document = std::make_unique<TextEditDocument>();
        if (!document->OnOpenDocument(path))
            return nullptr;
        // Taken before the move, which leaves `document` empty. From then on the child frame owns
        // the document, so the pointer is good only as long as that window lives.
        TextEditDocument* opened = document.get();
        auto* child = new CChildFrame(std::move(document), path);
        frame_.MdiArea()->addSubWindow(child);
        child->show();
        return opened;
    }

private:
    CMainFrame& frame_;
};

// A frame wired to a running connection manager, with one configured port and every dialog
// scripted. The setup table, the current setup, the window table and the start offset are reached
// through global functions, so they outlast a test and have to be set or cleared here.
class TransmitCommandsThreads : public test::FrameFixture {
protected:
    TransmitCommandsThreads()
    {
        SerialSetupArray table;
        // Gives every row its defaults first; only row 0 is then changed.
        ResetSerialSetups(table);
        table[0].Port = kPort;
        table[0].Baud = 115200;
        // With binary code, no end character and XON not used, the transfer test can compare the
        // received bytes with the program text one to one.
        table[0].Code = CodeBin;
        table[0].XonMode = XonNotUsed;
        table[0].TxEndChar.reset();
        std::filesystem::create_directories(folders_->GetSetupFolder());
        WriteSerialSetupFile(folders_->GetSetupFolder() / kSerialSetupFileName, table);
        // The same table goes into the setup file and into the global one, and the file is written
        // before the frame is made, so the two sources agree from the start.
        SerialSetupTable() = table;
        CurrentSerialSetup() = 0;
        manager_->Start();
        MakeFrame().SerialLink().SetConnectionManager(manager_);
        frame_->SerialLink().Tick().StopTimer();  // the tests tick themselves
    }

    // Takes things down from the user to the used: the serial windows close while the frame and
    // the manager still exist, then the frame goes, and the manager stops last. The event passes
    // in between let deferred deletions finish before the next layer is removed.
    ~TransmitCommandsThreads() override
    {
        GetSerialWindowTable().CloseAll();
        test::ProcessPendingEvents();
        frame_.reset();
        test::ProcessPendingEvents();
        manager_->Stop();
        // The offset is global; left at 7 by the transfer from the third line, it would break the
        // test that expects 0 after Cancel.
        TxStartOffset() = 0;
    }

    static CTxRepos* ReposWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility test passes over a window that has been closed but not yet deleted.
            if (auto* repos = qobject_cast<CTxRepos*>(widget); repos != nullptr && repos->isVisible())
                return repos;
        }
        return nullptr;
    }

    // The command up to the repositioning window, with `program` opened.
    CChildFrame* OpenForRepositioning(const std::filesystem::path& program)
    {
        // Both answers are queued before the command, which asks for the setup and then for the
        // file while it runs. The caller installs a FrameEditorHost first, so that the program
        // opens in the frame's MDI area.
        dialogs_.Expect({test::OkStep()});  // CSelect: the current setup
        files_.Answer(QString::fromStdString(program.string()));
        frame_->ExecuteCommand(command_id::kTransmitRepos);
        // Counts from the start of the test, so this helper can be used only once in each.
        EXPECT_EQ(files_.Requests().size(), 1u);
        EXPECT_EQ(files_.Requests()[0].title, "Transmit on RS232...");
        EXPECT_NE(ReposWindow(), nullptr);
        return frame_->SerialLink().ReposFrame();
    }

    // Lets every password question pass; a test can put a refusing check over it in its own scope.
    ScopedSettingsPasswordCheck allow_{[](int) { return true; }};
    test::ScriptedMessageBoxes boxes_;
    test::ScriptedFileDialogs files_;
    test::ScriptedModalDialogs dialogs_;
    // Shared with the frame's serial link. The fixture keeps its own reference so that it can stop
    // the manager after the frame is gone.
    std::shared_ptr<SerialConnectionManager> manager_ = std::make_shared<SerialConnectionManager>();
};

// Takes a place in the serial window table as a receive window would, without opening a port or
// doing anything on a tick.
class BusyWindow final : public SerialWindow {
public:
    void Tick() override {}
    unsigned TickMessage() const override { return WM_RS232_RX_TICK; }
    void CloseWithoutAsking() override { LeaveSerialWindowTable(); }
};

TEST_F(TransmitCommandsThreads, APortWithAReceiveWindowOpenIsBusyAndNoFileIsAskedFor)
{
    BusyWindow receive;
    ASSERT_TRUE(GetSerialWindowTable().Enter(kPort, receive));
    // No dialog step is queued: this command takes the current setup without showing CSelect.
    frame_->ExecuteCommand(remote_command::kTransmit);
    EXPECT_EQ(boxes_.Texts(), std::vector<QString>{"Selected COM port is already busy"});
    EXPECT_TRUE(files_.Requests().empty());
    // The refusal must leave the earlier window in its slot.
    EXPECT_EQ(GetSerialWindowTable().At(kPort), &receive);
}

TEST_F(TransmitCommandsThreads, FromTheThirdLineTheTransferStartsAfterTheSecondLineEnd)
{
    test::PtyPeer peer(kPort);
    FrameEditorHost host(*frame_);
    ScopedEditorHost installed(&host);
    // A CR-only program: counting LF bytes would send it from its start.
    const auto program = dir_.WriteFile("cr.nc", "%\rO100\rG0 X1\rM30\r");
    CChildFrame* child = OpenForRepositioning(program);
    ASSERT_NE(child, nullptr);
    // Lines count from zero, so 2 is the third line.
    child->GetDocument().SetCaret(TextPosition{2, 0});

    ReposWindow()->accept();
    // Two line ends come before the caret's line: "%\r" is 2 bytes and "O100\r" is 5, so sending
    // starts at byte 7.
    EXPECT_EQ(TxStartOffset(), 7);
    test::ProcessPendingEvents();
    EXPECT_TRUE(frame_->MdiArea()->subWindowList().isEmpty());  // the document was closed
    EXPECT_EQ(ReposWindow(), nullptr);
    // Looking up by port and casting checks both that the slot was taken and that a transmit
    // window took it.
    auto* window = dynamic_cast<CTransmit*>(GetSerialWindowTable().At(kPort));
    ASSERT_NE(window, nullptr);

    const std::string rest = "G0 X1\rM30\r";
    const auto deadline = std::chrono::steady_clock::now() + test::kPeerWait;
    // The frame's timer is stopped, so the windows advance only through TickAll. The loop ends
    // once all 10 bytes have arrived or the time is up; a transfer that stalls then shows as a
    // mismatch below instead of a hang.
    while (peer.ReceivedCount() < rest.size() && std::chrono::steady_clock::now() < deadline) {
        GetSerialWindowTable().TickAll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(peer.Received(), rest);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(TransmitCommandsThreads, CancelClosesTheDocumentAndSendsNothing)
{
    FrameEditorHost host(*frame_);
    ScopedEditorHost installed(&host);
    CChildFrame* child = OpenForRepositioning(dir_.WriteFile("p.nc", "%\nG0\n"));
    ASSERT_NE(child, nullptr);
    ReposWindow()->reject();
    test::ProcessPendingEvents();
    EXPECT_TRUE(frame_->MdiArea()->subWindowList().isEmpty());
    // A free slot and an offset still at 0 show that Cancel prepared no transfer.
    EXPECT_FALSE(GetSerialWindowTable().IsBusy(kPort));
    EXPECT_EQ(TxStartOffset(), 0);
}

TEST_F(TransmitCommandsThreads, UnsavedChangesAreAskedAboutAndCancelSendsNothing)
{
    FrameEditorHost host(*frame_);
    ScopedEditorHost installed(&host);
    // QPointer turns null when the child frame is destroyed, so its survival can be checked below
    // without touching a dead object.
    QPointer<CChildFrame> child = OpenForRepositioning(dir_.WriteFile("p.nc", "%\nG0\n"));
    ASSERT_TRUE(child);
    // The flag makes closing the document ask about the changes; the answer is queued before OK
    // because the question comes up as a result of it.
    child->GetDocument().SetModifiedFlag(true);
    boxes_.Answer(DialogResult::Cancel);
    ReposWindow()->accept();
    test::ProcessPendingEvents();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_TRUE(child);  // kept, with its edits
    EXPECT_FALSE(GetSerialWindowTable().IsBusy(kPort));
}

TEST_F(TransmitCommandsThreads, APortTakenWhileRepositioningIsBusyWhenOkComes)
{
    FrameEditorHost host(*frame_);
    ScopedEditorHost installed(&host);
    ASSERT_NE(OpenForRepositioning(dir_.WriteFile("p.nc", "%\nG0\n")), nullptr);
    // Enters the table only after the repositioning window is open. The port was free when the
    // command began, so the busy test has to be made again on OK.
    BusyWindow receive;
    ASSERT_TRUE(GetSerialWindowTable().Enter(kPort, receive));
    ReposWindow()->accept();
    EXPECT_EQ(boxes_.Texts(), std::vector<QString>{"Selected COM port is already busy"});
    EXPECT_EQ(GetSerialWindowTable().At(kPort), &receive);
}

// ---- receive and terminal -------------------------------------------------------

TEST_F(TransmitCommandsThreads, ReceiveAsksForAFileInTheReceiveFolderAndOpensTheWindowInItsSlot)
{
    test::PtyPeer peer(kPort);
    const std::filesystem::path folder = folders_->GetSetupFolder() / "rx";
    // Changed after the frame was built: the command must read the setup when it runs, not keep a
    // copy from the start.
    SerialSetupTable()[0].DefaultRxDir = folder;
    SerialSetupTable()[0].Name = "Mill";
    const std::filesystem::path file = folder / "O7.nc";
    files_.Answer(QString::fromStdString(file.string()));
    frame_->ExecuteCommand(remote_command::kReceive);  // the current setup, no CSelect

    ASSERT_EQ(files_.Requests().size(), 1u);
    const FileDialogRequest& request = files_.Requests()[0];
    EXPECT_EQ(request.mode, FileDialogMode::Save);
    EXPECT_TRUE(request.confirm_overwrite);
    // The title carries the name of the setup.
    EXPECT_EQ(request.title, "Receive on Mill");
    EXPECT_EQ(request.filter, "Rx File (*.*)|*.*||");
    EXPECT_EQ(request.folder.toStdString(), folder.string());
    auto* window = dynamic_cast<CReceive*>(GetSerialWindowTable().At(kPort));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->TickMessage(), WM_RS232_RX_TICK);

    // The receive command on a busy port: the busy message, no file asked for.
    dialogs_.Expect({test::OkStep()});  // CSelect first
    frame_->ExecuteCommand(command_id::kReceive);
    EXPECT_EQ(boxes_.Texts(), std::vector<QString>{"Selected COM port is already busy"});
    // Still the one request from the first command.
    EXPECT_EQ(files_.Requests().size(), 1u);
}

TEST_F(TransmitCommandsThreads, ReceiveStopsAtARefusedPasswordAndTheTerminalNeedsNone)
{
    test::PtyPeer peer(kPort);
    // Covers the fixture's accepting check until the end of this test.
    ScopedSettingsPasswordCheck refuse{[](int) { return false; }};
    frame_->ExecuteCommand(remote_command::kReceive);
    // The password comes before everything else: no file is asked for and the port stays free.
    EXPECT_TRUE(files_.Requests().empty());
    EXPECT_FALSE(GetSerialWindowTable().IsBusy(kPort));

    dialogs_.Expect({test::OkStep()});  // CSelect
    frame_->ExecuteCommand(command_id::kTerminalMode);
    auto* terminal = dynamic_cast<CViewRS*>(GetSerialWindowTable().At(kPort));
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_EQ(terminal->TickMessage(), WM_RS232_VIEW_TICK);
    // The byte reaches the peer some time after the window opens, so it is waited for before the
    // comparison.
    ASSERT_TRUE(peer.WaitForBytes(1, test::kPeerWait));
    // The terminal sends the control character DC1 (XON) on opening, before anything is typed.
    EXPECT_EQ(peer.Received(), "\x11");

    // A second terminal on the same port is refused.
    dialogs_.Expect({test::OkStep()});
    frame_->ExecuteCommand(command_id::kTerminalMode);
    EXPECT_EQ(boxes_.Texts(), std::vector<QString>{"Selected COM port is already busy"});
}

}  // namespace
}  // namespace ovra
