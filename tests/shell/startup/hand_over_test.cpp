/*
 * Runs a HandOverListener on a real local socket in a temporary folder and talks to it with raw
 * sockets and with HandOverClient. The peers block, so they run on a second thread through
 * WhileServing while the test's thread handles the listener's events. The handlers record into
 * raised_ and messages_, which the tests compare afterwards. The last tests cover a server that
 * never answers, a path nobody listens on and an empty path.
 */
#include "shell/frame_messages.h"
#include "shell/startup/hand_over_client.h"
#include "shell/startup/hand_over_listener.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::ServeUntil;
using test::WhileServing;

using namespace std::chrono_literals;

// A socket's wait in ms: every exchange here ends by the listener's doing, so
// a passing run never waits for all of it.
constexpr int kSocketWait = static_cast<int>(std::chrono::milliseconds(test::kEventWait).count());

// What a peer sees of one connection: the answer, and whether the listener
// ended the connection.
struct Exchange {
    std::string answer;
    bool closed_by_listener = false;
};

// Uses blocking waits, so it must run on another thread than the listener's, as WhileServing
// arranges. A failed connect gives back the default Exchange: no answer, not closed by the
// listener.
Exchange RawExchange(const std::filesystem::path& path, const std::string& bytes, bool close_after)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path.string()));
    Exchange exchange;
    if (!socket.waitForConnected(kSocketWait))
        return exchange;
    if (!bytes.empty()) {
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.waitForBytesWritten(kSocketWait);
    }
    if (close_after) {
        socket.disconnectFromServer();
        return exchange;
    }
    // Collects the answer until the listener disconnects or kSocketWait passes without new bytes.
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(kSocketWait))
        exchange.answer += socket.readAll().toStdString();
    // Bytes that came in together with the disconnect can still be buffered when the loop ends, so
    // they are picked up here.
    exchange.answer += socket.readAll().toStdString();
    exchange.closed_by_listener = socket.state() != QLocalSocket::ConnectedState;
    return exchange;
}

class HandOverTest : public test::UiTest {
protected:
    HandOverTest()
    {
        std::filesystem::create_directories(run_);
        std::filesystem::permissions(run_, std::filesystem::perms::owner_all);
    }

    void StartListener(std::chrono::milliseconds request_wait = HandOverListener::kRequestWait)
    {
        HandOverListener::Handlers handlers;
        handlers.raise = [this] { ++raised_; };
        handlers.message = [this](unsigned message) { messages_.push_back(message); };
        listener_ = std::make_unique<HandOverListener>(std::move(handlers), request_wait);
        ASSERT_TRUE(listener_->Listen(socket_));
    }

    // The order of declaration matters: run_ is built from dir_ and socket_ from run_, and on
    // destruction the listener goes before the folder that holds its socket.
    test::TempDir dir_;
    std::filesystem::path run_ = dir_.Path() / "run";
    std::filesystem::path socket_ = run_ / "ovradnclt-test";
    std::unique_ptr<HandOverListener> listener_;
    int raised_ = 0;
    std::vector<unsigned> messages_;
};

TEST_F(HandOverTest, ListenerTakesTheTwoRequestsAndDropsEverythingElse)
{
    // One listener serves all the cases in turn, so a refused peer must not keep it from taking
    // the next one.
    StartListener();
    struct Case {
        const char* what;
        std::string bytes;
        bool close_after;
        // Empty means that the message handler must not run at all.
        std::optional<unsigned> message;
        int raised;
        std::string answer;
    };
    // "30018" both raises the frame and reports its number, while "30017" reports without raising.
    // A peer that leaves without a byte counts as a bare raise. One that leaves after "30018"
    // without a line end has sent something, so it causes neither.
    const Case cases[] = {
        {"open the dropped files", "30018\n", false, kMsgOpenDroppedFiles, 1, "0\n"},
        {"close", "30017\n", false, kMsgClose, 0, "0\n"},
        {"a start without a file", "", true, std::nullopt, 1, ""},
        {"another message", "30019\n", false, std::nullopt, 0, ""},
        {"a request with a blank", "30018 \n", false, std::nullopt, 0, ""},
        {"a line too long", std::string(40, '3') + "\n", false, std::nullopt, 0, ""},
        {"no line end at all", std::string(40, '3'), false, std::nullopt, 0, ""},
        {"a request cut short", "30018", true, std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        raised_ = 0;
        messages_.clear();
        const Exchange exchange = WhileServing([&] { return RawExchange(socket_, c.bytes, c.close_after); });
        // A connection that just ends is seen by the listener after the peer is done.
        ServeUntil([&] { return raised_ >= c.raised && messages_.size() >= (c.message ? 1u : 0u); });
        // Nothing more comes (a slow machine makes this weaker, never wrong).
        ServeUntil([] { return false; }, 20ms);

        EXPECT_EQ(raised_, c.raised) << c.what;
        EXPECT_EQ(messages_, c.message ? std::vector<unsigned>{*c.message} : std::vector<unsigned>{}) << c.what;
        EXPECT_EQ(exchange.answer, c.answer) << c.what;
        // When the peer hangs up itself, RawExchange returns before it looks at who ended the
        // connection, so there is nothing to check.
        if (!c.close_after) {
            EXPECT_TRUE(exchange.closed_by_listener) << c.what;
        }
    }
    EXPECT_TRUE(listener_->IsListening());
}

TEST_F(HandOverTest, ClientHandsOverWithAndWithoutAFile)
{
    StartListener();
    const bool sent = WhileServing([&] {
        HandOverClient client(test::kEventWait);
        return client.Connect(socket_) && client.Send(kMsgOpenDroppedFiles);
    });
    EXPECT_TRUE(sent);
    // Checked without serving further events: Send returns once the answer is in, and by then both
    // handlers must have run. The bare connect below gets no answer to wait for, hence its
    // ServeUntil.
    EXPECT_EQ(messages_, std::vector<unsigned>{kMsgOpenDroppedFiles});
    EXPECT_EQ(raised_, 1);

    const bool connected = WhileServing([&] {
        HandOverClient client(test::kEventWait);
        return client.Connect(socket_);  // and disconnects as it goes
    });
    EXPECT_TRUE(connected);
    EXPECT_TRUE(ServeUntil([&] { return raised_ == 2; }));
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(HandOverTest, ConnectionThatSaysNothingIsDroppedAfterTheWait)
{
    StartListener(100ms);
    const bool dropped = WhileServing([&] {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(socket_.string()));
        // The peer sends nothing and does not hang up, so the disconnect has to come from the
        // listener's 100 ms wait. Unlike a peer that leaves without a byte, this one must not
        // raise the frame.
        return socket.waitForConnected(kSocketWait) && socket.waitForDisconnected(kSocketWait);
    });
    EXPECT_TRUE(dropped);
    EXPECT_EQ(raised_, 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HandOverTest, ClientGivesUpOnAListenerThatNeverAnswers)
{
    // Accepts (the system queues the connection) but never reads or answers:
    // no events are handled while the client waits.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(QString::fromStdString(socket_.string())));
    HandOverClient client(200ms);
    ASSERT_TRUE(client.Connect(socket_));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.Send(kMsgOpenDroppedFiles));
    // Brackets the client's 200 ms wait: a Send that failed at once would break the lower bound,
    // one that ignored the wait the upper.
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(HandOverTest, NobodyListening)
{
    HandOverClient client(test::kEventWait);
    EXPECT_FALSE(client.Connect(socket_));
    EXPECT_FALSE(client.Connect({}));
    // The client has no connection after the two failed attempts, so Send must report failure.
    EXPECT_FALSE(client.Send(kMsgOpenDroppedFiles));

    // A socket file left by a killed listener refuses at once.
    const auto stale = run_ / "stale";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and the copy stops one byte short, so the path always ends in a NUL.
    std::strncpy(address.sun_path, stale.c_str(), sizeof(address.sun_path) - 1);
    // bind alone creates the socket file. No listen follows and close does not remove the file,
    // which leaves a path that exists but refuses connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(stale));
    EXPECT_FALSE(client.Connect(stale));
}

TEST_F(HandOverTest, ListenerCannotListenWithoutAPath)
{
    HandOverListener listener({});
    EXPECT_FALSE(listener.Listen({}));
    EXPECT_FALSE(listener.IsListening());
}

}  // namespace
}  // namespace ovra
