// The close sequence: one logout per pass while servers hold tokens, the
// questions about modified documents first, then the files and the close.
#include "editor/frame/child_frame.h"
#include "foundation/session_state.h"
#include "nc/text_edit_document.h"
#include "platform/ui/message_box.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "shell/frame/status_bar_ex.h"
#include "shell/frame/window_placement.h"
#include "tests/remote/remote_test_support.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/shell/remote_station.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"
#include "tests/support/ui/scripted_services.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

using test::CountRequests;
using test::FakeOvradncServer;
using test::ServeUntil;

// Binary mode keeps line ends as they are, so files can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The frame as the road's window, in front of fake servers (a null entry is
// a configured server that is never reached).
class FrameCloseRemote : public test::FrameFixture {
protected:
    void Connect(std::vector<FakeOvradncServer*> servers,
                 std::chrono::milliseconds exchange = std::chrono::seconds(20))
    {
        // The frame comes first because the client is given it as its user interface below. The
        // frame in turn receives the client at the end, once that is complete.
        MakeFrame();
        std::vector<boost::urls::url> urls;
        for (auto* server : servers)
            urls.emplace_back(server != nullptr ? server->BaseUrl() : "http://127.0.0.1:1");
        // One flag per server; the position in the list is also the index used for the session's
        // tokens.
        flags_ = std::make_unique<ServerOnlineFlags>(urls.size());
        manager_ = std::make_unique<HttpClientManager>(test::QuickTimeouts(exchange));
        manager_->Start(std::move(urls));
        RemoteServerClient::Services services;
        services.manager = manager_.get();
        services.session = &session_;
        services.online_flags = flags_.get();
        services.ui = frame_.get();
        services.registry = &registry_;
        services.departments = &departments_;
        services.dashboard_settings = &dashboard_;
        services.logger = std::make_shared<QuietLogger>();
        client_ = RemoteServerClient::Create(std::move(services));
        frame_->SetRemoteClient(client_);
        // Never shown, so never painted: Qt scales and paints big pictures on
        // its own thread pool, which ThreadSanitizer cannot see into. The
        // close sequence runs all the same.
    }

    ~FrameCloseRemote() override
    {
        // A test that never called Connect() has no client. Otherwise it is stopped while the
        // manager it points to still exists.
        if (client_ != nullptr)
            client_->Stop();
        manager_.reset();  // joins the network thread while the frame still exists
    }

    // The frame is never shown here, so its visibility cannot tell whether it has closed.
    bool Closed() const { return frame_->IsClosed(); }

    // Members are destroyed in reverse order, so client_ lets go before the flags, settings,
    // departments and session it was given pointers to.
    SessionState session_;
    DepartmentShiftList departments_;
    DashboardSettingsGuard dashboard_;
    std::unique_ptr<ServerOnlineFlags> flags_;
    std::unique_ptr<HttpClientManager> manager_;
    std::shared_ptr<RemoteServerClient> client_;
};

TEST_F(FrameCloseRemote, LogsOutOfOneServerPerPassThenSavesAndCloses)
{
    FakeOvradncServer first;
    FakeOvradncServer second;
    Connect({&first, &second});
    session_.SetServerToken(0, "token-zero");
    session_.SetServerToken(1, "token-one");
    // A held request has arrived and is counted, but its answer waits, which freezes the sequence
    // between two passes.
    first.HoldReplies("/api/login");

    EXPECT_FALSE(frame_->close()) << "the first pass only logs out";
    ASSERT_TRUE(ServeUntil([&] { return first.HeldRequests() == 1; }));
    // The token is erased when the logout is sent, not when it is answered, so a later pass cannot
    // pick the same server again.
    EXPECT_EQ(session_.GetServerToken(0), "");
    EXPECT_EQ(session_.GetServerToken(1), "token-one") << "the second server waits for the first reply";
    EXPECT_EQ(CountRequests(second, "DELETE", "/api/login"), 0u);
    // Saving belongs to the last pass, so no placement may be written while logouts are under way.
    EXPECT_FALSE(std::filesystem::exists(PlacementFile()));

    // The first reply starts another pass, which logs out of the second server; that reply starts
    // the pass that saves and closes.
    first.ReleaseReplies();
    ASSERT_TRUE(ServeUntil([&] { return Closed(); }));
    EXPECT_EQ(CountRequests(first, "DELETE", "/api/login"), 1u);
    ASSERT_EQ(CountRequests(second, "DELETE", "/api/login"), 1u);
    for (const auto& request : second.Requests()) {
        if (request.method == "DELETE") {
            // The session's copy is gone by the time this is checked, so the request itself has to
            // show that it carried the right token.
            EXPECT_NE(request.target.find("token=token-one"), std::string::npos) << request.target;
        }
    }
    EXPECT_EQ(session_.GetServerToken(1), "");
    EXPECT_TRUE(std::filesystem::exists(PlacementFile()));
    EXPECT_TRUE(std::filesystem::exists(folders_->GetSetupFolder() / "Margins.sys"));
    EXPECT_TRUE(std::filesystem::exists(folders_->GetSetupFolder() / "Dashboard.json"));
}

TEST_F(FrameCloseRemote, ServerWithoutTokenGetsNoLogout)
{
    FakeOvradncServer first;
    FakeOvradncServer second;
    Connect({&first, &second});
    // Slot 0 stays without a token and is skipped, so the first pass goes straight to the second
    // server.
    session_.SetServerToken(1, "token-one");

    EXPECT_FALSE(frame_->close());
    ASSERT_TRUE(ServeUntil([&] { return Closed(); }));
    EXPECT_EQ(CountRequests(first, "DELETE", "/api/login"), 0u);
    EXPECT_EQ(CountRequests(second, "DELETE", "/api/login"), 1u);
}

TEST_F(FrameCloseRemote, ServerThatNeverAnswersDelaysTheCloseUntilTheTimeout)
{
    FakeOvradncServer silent;
    // The short exchange limit replaces the default of 20 seconds, so the wait for a reply that
    // never comes ends quickly.
    Connect({&silent}, std::chrono::milliseconds(150));
    session_.SetServerToken(0, "token-zero");
    silent.HoldReplies("/api/login");

    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(ServeUntil([&] { return Closed(); }));
    // The reply is let go only after the close, so it cannot have been what brought the close
    // about.
    silent.ReleaseReplies();
}

TEST_F(FrameCloseRemote, WaitingForALogoutShowsItAndASecondCloseEndsAtOnce)
{
    FakeOvradncServer silent;
    FakeOvradncServer second;
    Connect({&silent, &second});
    session_.SetServerToken(0, "token-zero");
    session_.SetServerToken(1, "token-one");
    silent.HoldReplies("/api/login");

    EXPECT_FALSE(frame_->close());
    // Waiting until the request is held makes sure the second close arrives in the middle of a
    // logout.
    ASSERT_TRUE(ServeUntil([&] { return silent.HeldRequests() == 1; }));
    EXPECT_TRUE(frame_->IsLoggingOut());
    EXPECT_EQ(frame_->StatusBarEx()->PaneText(0), QString::fromUtf8("Logging out of the servers\u2026"));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // This close returns true at once, although one reply is outstanding and the second server
    // still has a token.
    EXPECT_TRUE(frame_->close()) << "the user asked again: no more waiting";
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(frame_->IsLoggingOut());
    // Qt keeps override cursors on a stack, so null means that each one set has also been taken
    // back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The hurried close drops the remaining logouts but not the saving.
    EXPECT_EQ(CountRequests(second, "DELETE", "/api/login"), 0u);
    EXPECT_TRUE(std::filesystem::exists(PlacementFile())) << "the close ran its saving steps";
    silent.ReleaseReplies();
}

TEST_F(FrameCloseRemote, TheLogoutSignGoesWhenTheLastReplyArrives)
{
    FakeOvradncServer server;
    Connect({&server});
    session_.SetServerToken(0, "token-zero");
    server.HoldReplies("/api/login");

    EXPECT_FALSE(frame_->close());
    ASSERT_TRUE(ServeUntil([&] { return server.HeldRequests() == 1; }));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    server.ReleaseReplies();
    ASSERT_TRUE(ServeUntil([&] { return Closed(); }));
    // Here the sequence ran to its end by itself, and the cursor and status text must be cleared
    // on that path too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame_->StatusBarEx()->PaneText(0), QString());
}

TEST_F(FrameCloseRemote, LogoutThatCannotStartErasesTheTokenAndTheNextCloseCloses)
{
    FakeOvradncServer server;
    Connect({&server});
    session_.SetServerToken(0, "token-zero");
    // With the manager stopped the logout cannot be sent, so no reply will come to start the next
    // pass.
    manager_->Stop();

    EXPECT_FALSE(frame_->close());
    test::ProcessPendingEvents();
    EXPECT_FALSE(Closed()) << "no close follows on its own";
    // Erasing the token even on failure is what keeps the frame closable: the next close finds
    // nothing to log out of and goes through.
    EXPECT_EQ(session_.GetServerToken(0), "");
    EXPECT_TRUE(frame_->close());
}

TEST_F(FrameCloseRemote, ReplyAfterTheFrameIsGoneDoesNothing)
{
    FakeOvradncServer server;
    Connect({&server});
    // Both calls leave work for the event loop, and no events are processed until the client, the
    // manager and the frame are gone.
    frame_->RequestClose();
    frame_->ShowMessage("too late");
    client_->Stop();
    manager_.reset();
    frame_.reset();
    test::ScriptedMessageBoxes boxes;
    // The leftover events run now and must not touch the destroyed frame or open a box.
    test::ProcessPendingEvents();
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FrameCloseRemote, ServerMessageIsShownAsPlainTextLater)
{
    FakeOvradncServer server;
    Connect({&server});
    test::ScriptedMessageBoxes boxes;
    frame_->ShowMessage("<b>machine</b> busy");
    EXPECT_TRUE(boxes.Shown().empty()) << "the caller never waits for the user";
    test::ProcessPendingEvents();
    // The tags arrive unchanged as characters of the text.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("<b>machine</b> busy")}));
}

// Modified documents are asked about before anything else happens.
class FrameCloseDocuments : public FrameCloseRemote {
protected:
    // An empty `path`: a new document that has no file yet.
    TextEditDocument& AddModifiedDocument(std::filesystem::path path)
    {
        auto document = std::make_unique<TextEditDocument>();
        // The child frame takes over the document, so this reference is good only as long as that
        // child stays open.
        TextEditDocument& kept = *document;
        auto* child = new CChildFrame(std::move(document), std::move(path));
        frame_->MdiArea()->addSubWindow(child);
        child->show();
        kept.SetModifiedFlag(true);
        return kept;
    }
    // Nothing creates O1000.NC on disk, so finding it later means the close saved it.
    TextEditDocument& AddModifiedDocument() { return AddModifiedDocument(dir_.Path() / "O1000.NC"); }
};

TEST_F(FrameCloseDocuments, CancelKeepsEverythingAndTheNextCloseAsksAgain)
{
    FakeOvradncServer server;
    Connect({&server});
    session_.SetServerToken(0, "token-zero");
    AddModifiedDocument();
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(DialogResult::Cancel);

    EXPECT_FALSE(frame_->close());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The question comes before the first logout, so Cancel leaves the session as it was.
    EXPECT_EQ(session_.GetServerToken(0), "token-zero") << "no logout after Cancel";
    EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 1);

    // Cancel is not remembered: the next close needs a new answer and brings the number of boxes
    // to two.
    boxes.Answer(DialogResult::Cancel);
    EXPECT_FALSE(frame_->close());
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(FrameCloseDocuments, AnswerNoHoldsForTheWholeChain)
{
    FakeOvradncServer server;
    Connect({&server});
    session_.SetServerToken(0, "token-zero");
    TextEditDocument& document = AddModifiedDocument();
    test::ScriptedMessageBoxes boxes;
    // One answer is scripted for two passes: the close that asks and sends the logout, and the one
    // started by the reply.
    boxes.Answer(DialogResult::No);

    EXPECT_FALSE(frame_->close());
    ASSERT_TRUE(ServeUntil([&] { return Closed(); }));
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the logout reply's pass asks nothing";
    EXPECT_EQ(CountRequests(server, "DELETE", "/api/login"), 1u);
    EXPECT_TRUE(frame_->MdiArea()->subWindowList().isEmpty());
    (void)document;
}

TEST_F(FrameCloseDocuments, AnswerYesSavesBeforeTheLogout)
{
    FakeOvradncServer server;
    Connect({&server});
    // No token is set, so there is nothing to log out of and the first close already returns true.
    AddModifiedDocument();
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(DialogResult::Yes);

    EXPECT_TRUE(frame_->close());
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "O1000.NC"));
}

// Yes for a document without a file goes through Save As; Cancel there
// cancels the exit, and nothing is reported as a failure.
TEST_F(FrameCloseDocuments, AnswerYesForAnUntitledDocumentAsksWhereToSave)
{
    Connect({});
    AddModifiedDocument({});
    const std::filesystem::path chosen = dir_.Path() / "NEW.NC";
    test::ScriptedMessageBoxes boxes;
    test::ScriptedFileDialogs dialogs;

    struct Case {
        const char* name;
        bool save_as_cancelled;
    };
    // The order matters: the cancelled round leaves the frame open and the document modified,
    // which the second round needs.
    for (const Case& c : {Case{"Save As cancelled", true}, Case{"Save As chosen", false}}) {
        SCOPED_TRACE(c.name);
        const std::size_t shown = boxes.Shown().size();
        boxes.Answer(DialogResult::Yes);
        if (c.save_as_cancelled)
            dialogs.Cancel();
        else
            dialogs.Answer(QString::fromStdString(chosen.string()));

        EXPECT_EQ(frame_->close(), !c.save_as_cancelled);
        EXPECT_EQ(boxes.Shown().size(), shown + 1) << "only the question, no error";
        // The dialogs keep all their requests, so the total is one after the first round and two
        // after the second.
        EXPECT_EQ(dialogs.Requests().size(), c.save_as_cancelled ? 1u : 2u);
        EXPECT_EQ(std::filesystem::exists(chosen), !c.save_as_cancelled);
        EXPECT_EQ(frame_->MdiArea()->subWindowList().isEmpty(), !c.save_as_cancelled);
    }
}

// Where the frame was left is kept only for its normal state.
class FrameClosePlacement : public test::FrameFixture {};

TEST_F(FrameClosePlacement, NormalCloseWritesTheOuterRectangle)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    frame.move(30, 40);
    frame.resize(500, 300);
    EXPECT_TRUE(frame.close());
    const std::optional<WindowPlacement> saved = ReadWindowPlacement(PlacementFile());
    ASSERT_TRUE(saved.has_value());
    // The outer rectangle is compared, with its size taken as right minus left and bottom minus
    // top. QRect::right() is one less than left plus width, so the file's right edge must not be
    // compared with it.
    EXPECT_EQ(saved->left, frame.frameGeometry().left());
    EXPECT_EQ(saved->Width(), frame.frameGeometry().width());
    EXPECT_EQ(saved->Height(), frame.frameGeometry().height());
}

TEST_F(FrameClosePlacement, MaximisedMinimisedOrPreviewLeavesTheFileAlone)
{
    const std::string earlier = "1\n2\n301\n402\n";
    for (const char* state : {"maximised", "minimised", "preview"}) {
        SCOPED_TRACE(state);
        // The file is written anew for each state, so a round cannot pass on what an earlier one
        // left.
        std::ofstream(PlacementFile(), std::ios::binary) << earlier;
        CMainFrame& frame = MakeFrame();
        frame.show();
        if (std::string(state) == "maximised")
            frame.showMaximized();
        else if (std::string(state) == "minimised")
            frame.showMinimized();
        else
            frame.OnSetPreviewMode(true);
        // A change of window state may reach the frame through events, so these are handled before
        // the close looks at it.
        test::ProcessPendingEvents();
        EXPECT_TRUE(frame.close());
        // The bytes are compared, since a rewrite with other numbers would still be a valid file.
        EXPECT_EQ(ReadAll(PlacementFile()), earlier);
    }
}

}  // namespace
}  // namespace ovra
