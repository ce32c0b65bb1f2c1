/*
 * Runs the application's start-up in a temporary station and plays later starts against it from a
 * second thread. A start appends its arguments to "COMMAND.TXT" and hands its file over through
 * "DROPIN.TXT"; a message makes the running station move that name into the pending set, and an
 * idle pass opens it. The tests therefore check the files and the set right after InitInstance,
 * and look at documents only after events were processed. The instance lock decides which role a
 * start gets, and a socket derived from its path carries the messages.
 */
#include "editor/frame/child_frame.h"
#include "editor/frame/editor_document_template.h"
#include "nc/text_edit_document.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "serial/serial_connection_manager.h"
#include "shell/frame_messages.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/command_line.h"
#include "shell/startup/hand_over_client.h"
#include "shell/startup/pending_open_set.h"
#include "shell/startup/recent_file_list.h"
#include "shell/startup/single_instance.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"
#include "tests/support/ui/scripted_services.h"

#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

namespace ovra {
namespace {

using namespace std::chrono_literals;

// Adds what the tests need on both sides of a hand-over: a list of the files the station has open,
// and a client that acts as the later start.
class StationStartUp : public test::StationStart {
protected:
    // The names of the open documents' files, in the template's order.
    static std::vector<std::filesystem::path> OpenFiles(const COVRADNCApp& app)
    {
        std::vector<std::filesystem::path> files;
        // GetNextDocument moves the position on itself, so the loop has no step of its own and
        // ends when the position becomes empty.
        for (DocumentPosition position = app.FirstDocumentPosition(); position;) {
            const TextEditDocument* document = app.GetNextDocument(position);
            files.push_back(app.GetDocumentTemplate().FrameOf(*document)->PathName());
        }
        return files;
    }

    // What a later start does when it names a file, from another thread.
    bool HandOver(const std::filesystem::path& file)
    {
        // The client waits for answers that come from this thread's event loop, so it has to run
        // elsewhere while the loop is being served.
        return test::WhileServing([&] {
            HandOverClient client(test::kEventWait);
            if (!client.Connect(Socket()))
                return false;
            // The message carries no name, so the file must be complete before it is sent. Writing
            // it after connecting leaves no file behind when no station answers.
            WriteDropInFile(DropInFile(), file.string());
            return client.Send(kMsgOpenDroppedFiles);
        });
    }

    std::filesystem::path Socket() const
    {
        // Must be built from the same folder, name and run folder as the application uses, or the
        // client would look for a socket that does not exist.
        return HandOverSocketPath(InstanceLockFilePath(Station(), "ovradnclt"), "ovradnclt", run_);
    }
};

TEST_F(StationStartUp, FirstStartWithoutArgumentsLeavesTheCommandFileAndTakesHandOvers)
{
    struct Case {
        const char* what;
        std::optional<std::string> command_file;  // before the start
    };
    for (const Case& c : {Case{"no command file", std::nullopt}, Case{"earlier names", "/p/earlier.nc\n"}}) {
        // The case before has left a command file of its own.
        std::filesystem::remove(CommandFile());
        if (c.command_file)
            dir_.WriteFile("station/COMMAND.TXT", *c.command_file);
        // A name left from an earlier run must be thrown away: the file is gone after the start,
        // and no document opens even after the events below.
        dir_.WriteFile("station/DROPIN.TXT", "/p/left-over.nc\n");

        // Lives for one round of the loop. If the first application were still running, the second
        // would count as a later start and InitInstance would return false.
        auto app = MakeApp();
        ASSERT_TRUE(app->InitInstance()) << c.what;
        // A start without arguments adds nothing: a missing file is created empty, and earlier
        // names stay as they were.
        EXPECT_EQ(test::TempDir::ReadFile(CommandFile()), c.command_file.value_or("")) << c.what;
        EXPECT_TRUE(std::filesystem::exists(CommandFile())) << c.what;
        EXPECT_FALSE(std::filesystem::exists(DropInFile())) << c.what;
        EXPECT_TRUE(app->MainFrame()->isVisible()) << c.what;
        EXPECT_TRUE(app->IsTakingHandOvers()) << c.what;
        EXPECT_TRUE(std::filesystem::exists(Socket())) << c.what;
        // With no server configured, the monitoring folder is the one in the station's own data
        // folder.
        EXPECT_EQ(app->MonitoringFolder(), DataFolder() / "_MONITORING") << c.what;
        test::ProcessPendingEvents();
        EXPECT_EQ(app->CountOpenDocuments(), 0u) << c.what;
    }
}

// Start-up moves into the editor's default folder before the names are
// read: a relative name read there would open the file of the same name in
// that folder.
TEST_F(StationStartUp, FileNamedAtTheFirstStartOpensAtTheFirstIdlePass)
{
    const auto work = dir_.Path() / "work";
    const auto program = dir_.WriteFile("work/O1000.NC", "%\nO1000 (WANTED)\n%\n");
    // The decoy lies in the folder that start-up moves into, with the same name but other text, so
    // the text of the opened document shows which file was found.
    dir_.WriteFile("_OvraDNC/O1000.NC", "%\nO1000 (DECOY)\n%\n");
    // Must come before the application is made, as the relative name counts from this folder.
    std::filesystem::current_path(work);

    auto app = MakeApp({"O1000.NC"});
    ASSERT_TRUE(app->InitInstance());
    // Shows that the move did take place, without which the decoy would prove nothing.
    EXPECT_EQ(std::filesystem::current_path(), DataFolder());
    // The name is stored as an absolute path, so it still holds after the change of folder.
    EXPECT_EQ(test::TempDir::ReadFile(CommandFile()), program.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(DropInFile())) << "taken by message 30018";
    EXPECT_EQ(app->GetPendingOpenSet().Names(), std::set<std::string>{program.string()});
    EXPECT_EQ(app->CountOpenDocuments(), 0u) << "opened at idle time, not before";

    test::ProcessPendingEvents();
    // Stops the test on a mismatch, because the lines below use the first document without
    // checking it.
    ASSERT_EQ(OpenFiles(*app), std::vector<std::filesystem::path>{program});
    DocumentPosition position = app->FirstDocumentPosition();
    // Lines count from 0, so this is the second line of the file.
    EXPECT_EQ(app->GetNextDocument(position)->GetLine(1).text, u"O1000 (WANTED)");
    EXPECT_TRUE(app->GetPendingOpenSet().Empty());
    EXPECT_EQ(app->GetRecentFileList().Files().front(), program);
}

// The start's file is in "COMMAND.TXT" too, which the frame takes over at
// its third tick: the file opened at the start is not opened again then, so
// the user's caret stays where the user put it.
TEST_F(StationStartUp, TheCommandFileDoesNotOpenTheStartsFileAgain)
{
    const auto program = dir_.WriteFile("O1000.NC", "%\nO1000\nG0 X1\n%\n");
    auto app = MakeApp({program.string()});
    ASSERT_TRUE(app->InitInstance());
    test::ProcessPendingEvents();
    ASSERT_EQ(OpenFiles(*app), std::vector<std::filesystem::path>{program});
    DocumentPosition position = app->FirstDocumentPosition();
    TextEditDocument& document = *app->GetNextDocument(position);
    // Any place away from the start of the text will do: opening the file again would put the
    // caret back there.
    document.MoveTo({2, 3, -1});

    // The file's disappearance is the sign that the frame has taken it over. The wait is long
    // because this happens only at a later timer tick.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !std::filesystem::exists(CommandFile()); },
                                         std::chrono::seconds(60)))
        << "the frame never took the command file over";
    // Names taken over are opened at idle time, so without this pass a second opening would come
    // too late to be seen.
    test::ProcessPendingEvents();
    EXPECT_EQ(OpenFiles(*app), std::vector<std::filesystem::path>{program});
    EXPECT_EQ(document.Caret().line, 2u);
    EXPECT_EQ(document.Caret().column, 3u);
}

TEST_F(StationStartUp, IdlePassOpensRegularFilesOnlyAndEmptiesTheSet)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    const auto program = dir_.WriteFile("O1000.NC", "%\n");
    std::filesystem::create_directory(dir_.Path() / "folder");
    // Opening a named pipe for reading blocks until somebody writes to it, so a station that tried
    // would hang here.
    ASSERT_EQ(::mkfifo((dir_.Path() / "fifo").c_str(), 0600), 0);

    PendingOpenSet& pending = app->GetPendingOpenSet();
    // The names that cannot be opened must leave the set as well, or each idle pass would try them
    // again.
    for (const char* name : {"missing.nc", "folder", "fifo", "O1000.NC"})
        pending.Add((dir_.Path() / name).string());
    test::ProcessPendingEvents();

    EXPECT_EQ(OpenFiles(*app), std::vector<std::filesystem::path>{program});
    EXPECT_TRUE(pending.Empty());
}

TEST_F(StationStartUp, SecondStartBeforeTheFirstListensEndsWithoutHandOver)
{
    // The first instance between its lock and its frame.
    SingleInstance first(Station(), "ovradnclt", run_);
    // Holds the lock without listening on the socket, and keeps it until the test ends.
    ASSERT_EQ(first.Acquire(), InstanceRole::First);
    const auto program = dir_.WriteFile("O1000.NC", "%\n");

    auto app = MakeApp({program.string()});
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(app->EndedAsSecondStart());
    EXPECT_EQ(app->MainFrame(), nullptr);
    // The arguments are recorded even though the hand-over fails, while no drop-in file stays
    // behind for a later run to find.
    EXPECT_EQ(test::TempDir::ReadFile(CommandFile()), program.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(DropInFile()));
}

// The running station took "COMMAND.TXT" over and deleted it; a later start
// without arguments makes it again, empty.
TEST_F(StationStartUp, SecondStartWithoutArgumentsMakesAMissingCommandFile)
{
    SingleInstance first(Station(), "ovradnclt", run_);
    ASSERT_EQ(first.Acquire(), InstanceRole::First);
    std::filesystem::remove(CommandFile());

    auto app = MakeApp();
    // False means that this process should end; EndedAsSecondStart tells this apart from a start
    // that failed.
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(app->EndedAsSecondStart());
    EXPECT_TRUE(std::filesystem::exists(CommandFile()));
    EXPECT_EQ(test::TempDir::ReadFile(CommandFile()), "");
}

TEST_F(StationStartUp, LaterStartBringsTheFrameUpAndItsFileOpens)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = app->MainFrame();
    const auto program = dir_.WriteFile("O1000.NC", "%\n");

    frame->showMinimized();
    ASSERT_TRUE(frame->isMinimized());
    // By the time the client has its answer, the frame is restored and the drop-in file consumed;
    // the document follows at the next idle pass.
    EXPECT_TRUE(HandOver(program));
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_FALSE(std::filesystem::exists(DropInFile()));
    test::ProcessPendingEvents();
    EXPECT_EQ(OpenFiles(*app), std::vector<std::filesystem::path>{program});

    // A start without a file only connects.
    frame->showMinimized();
    // Connecting alone is enough to bring the frame up. No message is sent, so the client may
    // return before the frame has changed, which is why the next line waits.
    EXPECT_TRUE(test::WhileServing([&] { return HandOverClient(test::kEventWait).Connect(Socket()); }));
    EXPECT_TRUE(test::ServeUntil([&] { return !frame->isMinimized(); }));
    // Still the one document from the hand-over above.
    EXPECT_EQ(app->CountOpenDocuments(), 1u);
}

TEST_F(StationStartUp, DropInFileOfAnyBytesOpensOnlyFilesThatAreThere)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    const auto wanted = dir_.WriteFile("wanted.nc", "%\n");
    const auto crlf = dir_.WriteFile("crlf.nc", "%\n");
    // In the drop-in file this name is followed by a zero byte and more text. Cutting it at the
    // zero byte would open this file, which must not happen.
    const auto hidden = dir_.WriteFile("hidden.nc", "%\n");

    // The first piece is built with its length, 12, because it begins with a zero byte that would
    // otherwise end the string at once. After it come a line that is not UTF-8, the wanted name,
    // the name with the zero byte, and a name ended by CR LF whose CR must be removed. The empty
    // lines at the end are skipped.
    const bool sent = test::WhileServing([&] {
        HandOverClient client(test::kEventWait);
        if (!client.Connect(Socket()))
            return false;
        // As a broken or hostile writer might leave it.
        dir_.WriteFile("station/DROPIN.TXT", std::string("\x00\xff\xfe binary\x01\n", 12) + "\xc3\x28 not UTF-8\n" +
                                                 wanted.string() + "\n" + hidden.string() + std::string(1, '\0') +
                                                 "junk\n" + crlf.string() + "\r\n\n\n");
        return client.Send(kMsgOpenDroppedFiles);
    });
    ASSERT_TRUE(sent);
    test::ProcessPendingEvents();
    // Sorted by name and not in file order, because the pending names are kept in a set.
    EXPECT_EQ(OpenFiles(*app), (std::vector<std::filesystem::path>{crlf, wanted}));
    EXPECT_TRUE(app->GetPendingOpenSet().Empty());

    // A drop-in file that vanished before the message: answered, nothing opens.
    EXPECT_TRUE(test::WhileServing([&] {
        // The message before has consumed the file, so this one finds nothing to read.
        HandOverClient client(test::kEventWait);
        return client.Connect(Socket()) && client.Send(kMsgOpenDroppedFiles);
    }));
    test::ProcessPendingEvents();
    EXPECT_EQ(app->CountOpenDocuments(), 2u);
}

TEST_F(StationStartUp, CloseMessageFromOutsideClosesTheFrame)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(test::WhileServing([&] {
        HandOverClient client(test::kEventWait);
        return client.Connect(Socket()) && client.Send(kMsgClose);
    }));
    // Waits, because the frame may close only after the client has had its answer. The frame
    // object still exists then and is merely hidden.
    EXPECT_TRUE(test::ServeUntil([&] { return !app->MainFrame()->isVisible(); }));
}

TEST_F(StationStartUp, FilesThatCannotBeWrittenAreSkipped)
{
    // Folders with something in them stand where the two files would be.
    dir_.WriteFile("station/COMMAND.TXT/x", "");
    // A folder that is not empty can be neither written as a file nor deleted by a plain remove.
    dir_.WriteFile("station/DROPIN.TXT/x", "");
    const auto program = dir_.WriteFile("O1000.NC", "%\n");

    auto app = MakeApp({program.string()});
    ASSERT_TRUE(app->InitInstance());
    test::ProcessPendingEvents();
    // The name reaches the station through the drop-in file, so without that file the program is
    // not opened, though the start itself succeeds.
    EXPECT_EQ(app->CountOpenDocuments(), 0u);
    EXPECT_TRUE(app->MainFrame()->isVisible());
}

// OVRADNC_HOME naming a folder that cannot be made: the station runs, and
// says at once that nothing of the run will be kept.
TEST_F(StationStartUp, ProgramFolderThatCannotBeMadeIsToldAtStart)
{
    // A folder cannot be created below a regular file, whatever the user's rights.
    const auto blocker = dir_.WriteFile("blocker", "x");
    // Replaced before MakeApp, so that the application starts with the folder that cannot be made.
    folders_ = std::make_shared<AppPathConfiguration>(blocker / "station");
    test::ScriptedMessageBoxes boxes;
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    // Exactly one box, naming the first folder that failed, and not one for each folder.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(
        QString::fromStdString("Cannot create the folder \"" + (blocker / "station" / "_LOGFILES").string())))
        << boxes.Texts()[0].toStdString();
    const std::vector<std::string> errors = logger_->Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Cannot create the folder"), std::string::npos) << errors.front();
}

class StationStartUpRemote : public StationStartUp {};

// Both managers run, the client talks to the servers through the network
// thread, and quitting ends the client and both threads before the frame goes.
TEST_F(StationStartUpRemote, ClientAndBothThreadsRunAndEndBeforeTheFrame)
{
    // The servers come first because their ports are needed for the configuration file, which in
    // turn must exist before InitInstance.
    test::FakeOvradncServer first;
    test::FakeOvradncServer second;
    const auto server_a = dir_.Path() / "server A";
    dir_.WriteFile("station/_SETUP/ovraconf.json",
                   fmt::format(R"({{"remote": [{{"address": "127.0.0.1", "path": "{}", "port": {}}},
                                               {{"address": "127.0.0.1", "path": "{}", "port": {}}}]}})",
                               server_a.string(), first.Port(), (dir_.Path() / "server B").string(), second.Port()));

    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->GetHttpClientManager(), nullptr);
    EXPECT_FALSE(app->GetHttpClientManager()->IsStopped());
    ASSERT_NE(app->GetSerialConnectionManager(), nullptr);
    ASSERT_NE(app->GetRemoteServerClient(), nullptr);
    ASSERT_NE(app->GetServerOnlineFlags(), nullptr);
    EXPECT_EQ(app->GetServerOnlineFlags()->Size(), 2u);
    // With servers configured, the monitoring folder is the first server's and no longer the
    // station's own.
    EXPECT_EQ(app->MonitoringFolder(), server_a / "_MONITORING");
    EXPECT_EQ(app->GetHttpClientManager()->ServerBaseUrls().size(), 2u);

    // The serial thread runs what is posted to it.
    std::promise<void> ran;
    boost::asio::post(app->GetSerialConnectionManager()->Context(), [&] { ran.set_value(); });
    // Waits with a limit, so a thread that is not running fails the check instead of blocking the
    // test.
    EXPECT_EQ(ran.get_future().wait_for(test::kEventWait), std::future_status::ready);

    // A request arriving at each server shows that the network thread is really at work.
    app->GetRemoteServerClient()->InitializeWebsocket();
    EXPECT_TRUE(first.WaitForRequests(1, test::kEventWait));
    EXPECT_TRUE(second.WaitForRequests(1, test::kEventWait));

    // Weak pointers, because a shared one held here would keep its object alive and expired()
    // could not become true.
    std::weak_ptr<HttpClientManager> http = app->GetHttpClientManager();
    std::weak_ptr<SerialConnectionManager> serial = app->GetSerialConnectionManager();
    std::weak_ptr<RemoteServerClient> client = app->GetRemoteServerClient();
    bool frame_gone = false;
    bool all_ended_first = false;
    // The signal is sent from the frame's destructor, so the three pointers are examined at the
    // moment the frame goes. Looking after the reset could not tell which ended first.
    QObject::connect(app->MainFrame(), &QObject::destroyed, [&] {
        frame_gone = true;
        all_ended_first = http.expired() && serial.expired() && client.expired();
    });
    app.reset();
    EXPECT_TRUE(frame_gone);
    EXPECT_TRUE(all_ended_first);
}

}  // namespace
}  // namespace ovra
