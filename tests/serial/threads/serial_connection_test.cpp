// The standard-mode sender on the serial worker thread against a pty peer.

#include "platform/core/serial_port.h"
#include "serial/serial_codes.h"
#include "serial/serial_connection.h"
#include "serial/serial_log.h"
#include "serial/serial_port_settings.h"
#include "tests/support/serial_peer/pty_peer.h"
#include "tests/support/temp_dir.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <future>
#include <random>
#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::PtyPeer;
using test::TempDir;

constexpr int kPort = 6;  // COM7

std::string Encoded(std::uint8_t code, std::string bytes)
{
    EncodeSerialString(code, bytes);
    return bytes;
}

// Gives exactly size bytes of numbered lines, the last one cut where the size falls. The numbers
// make lines differ, so a chunk that is lost, doubled or swapped changes the text, and the same
// size always gives the same program.
std::string Program(std::size_t size)
{
    std::string text;
    for (std::size_t line = 0; text.size() < size; ++line)
        text += "N" + std::to_string(line) + " G01 X" + std::to_string(line % 97) + ".5 Y-2.\n";
    text.resize(size);
    return text;
}

// The rate is the one PortConfigured looks for, so a test that changes Baud cannot use that check.
// Without an end character the stream is the lead-in and the file alone, unless a test sets more.
SerialSetup TestSetup(std::uint8_t code = CodeBin, std::uint8_t xon = XonOn)
{
    SerialSetup setup;
    setup.Port = kPort;
    setup.Baud = 115200;
    setup.Code = code;
    setup.XonMode = xon;
    setup.TxEndChar.reset();
    return setup;
}

// Joins three parties: the test thread, the manager's worker that opens the port and writes, and
// the peer at the other end of the pty. A test starts a transfer with Send and then watches it
// from outside, through the bytes the peer got, the connection's counters and the captured log
// lines. Since the worker runs on its own time, states are polled with WaitFor and not expected at
// once.
class SerialConnectionTest : public ::testing::Test {
protected:
    SerialConnectionTest()
    {
        // The sink is process-wide and gets called from the worker, hence the mutex. It is set
        // before the manager starts, so that no message is missed, and the old one is kept for the
        // destructor.
        previousSink_ = SetSerialLogSink([this](std::string_view message) {
            std::lock_guard lock(logMutex_);
            logs_.emplace_back(message);
        });
        manager_->Start();
    }

    ~SerialConnectionTest() override
    {
        // The manager goes before the sink is put back and before the members are destroyed. Left
        // to member order, logs_ and its mutex would be gone while the worker could still log into
        // them.
        manager_.reset();
        SetSerialLogSink(std::move(previousSink_));
    }

    std::shared_ptr<SerialConnection> Send(const SerialSetup& setup, const std::filesystem::path& file,
                                           std::uint64_t offset = 0)
    {
        auto connection = MakeSerialConnection(manager_->MakeStrand(), setup);
        // Neither call waits for the port: the file is handed over while the open may still be
        // pending, and a failed open shows up later as a log line. The connection keeps itself
        // alive while it has work, so a caller may drop the returned pointer at once.
        connection->AsyncOpen();
        connection->SendFile(file, offset);
        return connection;
    }

    // Each call writes to the same name and replaces the earlier program, so one test cannot hold
    // two different files through it.
    std::filesystem::path File(std::string_view bytes) { return dir_.WriteFile("prog.nc", bytes); }

    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = test::kPeerWait)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The condition is tried before the clock is looked at, so one that already holds succeeds
        // whatever the timeout.
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    static bool Expires(const std::weak_ptr<SerialConnection>& connection)
    {
        // Expiry means that no pending operation holds the connection any more, provided the test
        // has given up its own pointer.
        return WaitFor([&] { return connection.expired(); });
    }

    // The worker has opened the port once the peer sees the test setups'
    // rate on the line.
    bool PortConfigured() const
    {
        const termios t = peer_.SlaveSettings();
        return cfgetospeed(&t) == B115200;
    }

    std::vector<std::string> Logs()
    {
        // Returns a copy made under the lock, because the worker may add a line while the test
        // reads.
        std::lock_guard lock(logMutex_);
        return logs_;
    }

    PtyPeer peer_{kPort};  // first: the port must exist before the worker opens it
    TempDir dir_;
    std::optional<SerialConnectionManager> manager_{std::in_place};
    std::mutex logMutex_;
    std::vector<std::string> logs_;
    SerialLogSink previousSink_;
};

TEST_F(SerialConnectionTest, ExactByteStreamPerCodeAndStartOffset)
{
    struct Case {
        std::uint8_t code;
        int nulls;
        OptionalSerialChar start;
        OptionalSerialChar end;
        std::size_t fileSize;
        std::uint64_t offset;
    };
    // The offset counts bytes of the file alone; lead-in, start and end characters are sent in
    // full whatever it is. 2500 bytes do not divide evenly into 1000-byte chunks, while 2000 do,
    // so the end character also follows a file that ends on a chunk border.
    const Case cases[] = {
        {CodeIso, 3, '\x12', '%', 250, 0},  {CodeIso, 3, '\x12', '%', 250, 17},
        {CodeEia, 5, std::nullopt, '%', 250, 0}, {CodeEia, 0, '%', '%', 250, 40},
        {CodeBin, 0, std::nullopt, std::nullopt, 2500, 0}, {CodeBin, 2, '\xFF', '\x03', 2500, 999},
        {CodeIso, 0, std::nullopt, '%', 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " offset " << c.offset);
        // A new peer on the same port for each case, so that its received bytes start from none.
        PtyPeer peer(kPort);
        SerialSetup setup = TestSetup(c.code);
        setup.TxNullCount = c.nulls;
        setup.TxStartChar = c.start;
        setup.TxEndChar = c.end;
        const std::string program = Program(c.fileSize);
        std::string expected(static_cast<std::size_t>(c.nulls), '\0');
        if (c.start)
            expected += *c.start;
        expected += program.substr(c.offset);
        if (c.end)
            expected += *c.end;
        // The stream is put together in plain form and encoded as a whole, since lead-in, start
        // and end characters go through the code just like the program.
        expected = Encoded(c.code, expected);

        auto connection = Send(setup, File(program), c.offset);
        ASSERT_TRUE(peer.WaitForBytes(expected.size(), test::kPeerWait));
        // The peer can have the last byte before the sender has counted it, so the count is
        // polled.
        EXPECT_TRUE(WaitFor([&] { return connection->GetBytesSent() == expected.size(); }));
        // WaitForBytes is content with at least that many, so extra bytes would show only after a
        // quiet spell.
        EXPECT_EQ(peer.WaitForQuiet(20ms, 1s), expected.size()) << "nothing after the end character";
        EXPECT_EQ(peer.Received(), expected);
        EXPECT_TRUE(connection->IsFileDone());
        connection->Close();
        std::weak_ptr<SerialConnection> weak = connection;
        connection.reset();
        EXPECT_TRUE(Expires(weak)) << "a closed connection lets go of itself";
    }
    // Seven transfers, each closed by the test, and not one log line: a normal close is no event
    // to report.
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SerialConnectionTest, EmptyUnreadableOrPassedFileSendsLeadInAndEndOnly)
{
    struct Case {
        const char* what;
        bool exists;
        std::uint64_t offset;
    };
    // In the third case the file holds the five bytes of "short" and the offset is 1048576. A
    // missing file is not told apart from an empty one here: four NULs and the end character go
    // out, five bytes in all.
    const Case cases[] = {{"empty file", true, 0}, {"missing file", false, 0}, {"offset beyond the end", true, 1u << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer(kPort);
        SerialSetup setup = TestSetup(CodeBin);
        setup.TxNullCount = 4;
        setup.TxEndChar = '%';
        const auto file = c.exists ? File(c.offset ? "short" : "") : dir_.Path() / "missing.nc";
        auto connection = Send(setup, file, c.offset);
        ASSERT_TRUE(peer.WaitForBytes(5, test::kPeerWait));
        EXPECT_EQ(peer.WaitForQuiet(20ms, 1s), 5u);
        EXPECT_EQ(peer.Received(), std::string(4, '\0') + "%");
        EXPECT_EQ(connection->GetBytesSent(), 5u);
        connection->Close();
    }
}

// A setup edited in the dialog reaches the sender unsaved, so the sender
// clamps the lead-in itself.
TEST_F(SerialConnectionTest, LeadInCountIsClamped)
{
    struct Case {
        std::int32_t nulls;
        std::size_t sent;
    };
    // The second number is how many NULs must arrive. A count of -7 sends none, so the stream is
    // just the three bytes G0%; two thousand million is cut to kMaxTxNullCount, and the same three
    // bytes follow.
    const Case cases[] = {{-7, 0}, {2'000'000'000, kMaxTxNullCount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nulls);
        PtyPeer peer(kPort);
        SerialSetup setup = TestSetup(CodeBin, XonNotUsed);
        setup.TxNullCount = c.nulls;
        setup.TxEndChar = '%';
        auto connection = Send(setup, File("G0"));
        ASSERT_TRUE(peer.WaitForBytes(c.sent + 3, test::kPeerWait));
        EXPECT_EQ(peer.WaitForQuiet(20ms, 1s), c.sent + 3);
        EXPECT_EQ(peer.Received(), std::string(c.sent, '\0') + "G0%");
        connection->Close();
    }
}

TEST_F(SerialConnectionTest, WaitForXonSendsNothingBeforeTheFirstXon)
{
    SerialSetup setup = TestSetup(CodeBin, XonWaitForXon);
    setup.TxNullCount = 2;
    const std::string program = Program(1500);
    auto connection = Send(setup, File(program));
    // Without this wait the silence checked next could just mean that the port was not open yet.
    ASSERT_TRUE(WaitFor([&] { return PortConfigured(); }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(peer_.ReceivedCount(), 0u) << "not even the lead-in";
    // Only the last of them counts. The open flushes the line after setting
    // its rate, so the pair goes again until the sender has started.
    ASSERT_TRUE(WaitFor([&] {
        peer_.Send("\x13\x11");
        return peer_.WaitForBytes(1, 100ms);
    }));
    // The lead-in was held back together with the program, so its two NULs come first now.
    ASSERT_TRUE(peer_.WaitForBytes(2 + program.size(), test::kPeerWait));
    EXPECT_EQ(peer_.Received(), std::string(2, '\0') + program);
}

TEST_F(SerialConnectionTest, WaitForXonWithHardwareHandshakeStartsAtOnce)
{
    SerialSetup setup = TestSetup(CodeBin, XonWaitForXon);
    // The peer never sends an XON in this test; with the hardware handshake on, the sender must
    // not wait for one.
    setup.HardwareHandshake = true;
    const std::string program = Program(300);
    auto connection = Send(setup, File(program));
    ASSERT_TRUE(peer_.WaitForBytes(program.size(), test::kPeerWait));
    EXPECT_EQ(peer_.Received(), program);
}

// Judged by the sender's own state, not by a quiet spell at the peer: a
// loaded machine can stall the worker for longer than any such spell.
TEST_F(SerialConnectionTest, XoffPausesAndXonResumes)
{
    // 1 MiB, so that the transfer is still far from its end when the XOFF gets through.
    const std::string program = Program(1 << 20);
    peer_.Script({{1, "\x11\x13"}});  // XOFF as soon as the first bytes arrive
    auto connection = Send(TestSetup(), File(program));
    ASSERT_TRUE(WaitFor([&] { return connection->IsPausedByXoff(); })) << "the XOFF was seen";
    // Read after the pause was seen, so the number is final until the XON and can be compared with
    // what the peer gets.
    const std::uint64_t paused = connection->GetBytesSent().value_or(0);
    EXPECT_GT(paused, 0u);
    EXPECT_LT(paused, program.size());
    // Everything written before the pause arrives, and nothing beyond it.
    ASSERT_TRUE(peer_.WaitForBytes(paused, test::kPeerWait));
    // The count cannot move while paused, however long the pause lasts; a
    // sender that kept writing shows here, never a slow one.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(connection->IsPausedByXoff());
    EXPECT_EQ(connection->GetBytesSent(), paused) << "nothing goes out while paused";
    EXPECT_EQ(peer_.ReceivedCount(), paused);
    peer_.Send("\x11");
    ASSERT_TRUE(peer_.WaitForBytes(program.size(), test::kPeerWait));
    // The full comparison shows that the bytes on either side of the pause join up with none lost
    // or repeated.
    EXPECT_EQ(peer_.Received(), program);
    EXPECT_FALSE(connection->IsPausedByXoff());
}

TEST_F(SerialConnectionTest, XonXoffStormsLoseAndDoubleNothing)
{
    for (const bool smallBuffer : {false, true}) {
        SCOPED_TRACE(smallBuffer ? "small buffer" : "1000-byte chunks");
        PtyPeer peer(kPort);
        SerialSetup setup = TestSetup(CodeIso);
        setup.SmallBuffer = smallBuffer;
        setup.TxEndChar = '%';
        // The small buffer writes ten bytes at a time with a 15 ms pause between writes, so 60
        // bytes already last long enough to be hit by many bursts; the large chunks need far more
        // text for that.
        const std::string program = Program(smallBuffer ? 60 : 256 * 1024);
        const std::string expected = Encoded(CodeIso, program + "%");
        auto connection = Send(setup, File(program));
        // The fixed seed repeats the same draws in each run, though their timing against the
        // worker still varies.
        std::mt19937 random(42);
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (peer.ReceivedCount() < expected.size() && std::chrono::steady_clock::now() < end) {
            std::string burst;
            // One to four characters, XON or XOFF with even odds. The last one in a burst decides
            // the state, so about half of the bursts leave the sender paused.
            for (unsigned n = 1 + random() % 4; n > 0; --n)
                burst += random() % 2 ? '\x11' : '\x13';
            peer.Send(burst);
            peer.WaitForBytes(peer.ReceivedCount() + 1, std::chrono::milliseconds(random() % 3));
            // In about a third of the rounds an extra XON follows, which keeps the transfer moving
            // through the storm.
            if (random() % 3 == 0)
                peer.Send("\x11");
        }
        // The storm may have ended on an XOFF, and then the rest would never come without this
        // XON.
        peer.Send("\x11");
        ASSERT_TRUE(peer.WaitForBytes(expected.size(), test::kPeerWait));
        // A chunk sent twice would arrive as bytes beyond the expected length.
        EXPECT_EQ(peer.WaitForQuiet(20ms, 1s), expected.size());
        EXPECT_EQ(peer.Received(), expected);
        EXPECT_TRUE(WaitFor([&] { return connection->GetBytesSent() == expected.size(); }));
        connection->Close();
    }
}

// XON resumes only an idle sender: a write still in flight must not get a
// second one beside it, whose chunk would overwrite the bytes on their way.
TEST_F(SerialConnectionTest, XonWhileAWriteIsInFlightDoesNotDoubleIt)
{
    const std::string program = Program(512 * 1024);
    // Reading stops before the transfer starts, so the pty can fill up while the sender is still
    // busy.
    peer_.PauseReading(true);
    auto connection = Send(TestSetup(), File(program));
    // The pty fills up and the write in flight waits for room.
    std::uint64_t stalled = 0;
    // Two equal counts 5 ms apart, and above zero, are taken as a stalled sender. Zero is left out
    // because the count also stands still before the transfer begins.
    ASSERT_TRUE(WaitFor([&] {
        const std::uint64_t now = connection->GetBytesSent().value_or(0);
        std::this_thread::sleep_for(5ms);
        stalled = connection->GetBytesSent().value_or(0);
        return now > 0 && now == stalled;
    }));
    // If the whole program had fitted into the pty, no write would be waiting and the test would
    // prove nothing.
    ASSERT_LT(stalled, program.size());
    for (int i = 0; i < 5; ++i) {
        peer_.Send("\x13");
        // The short sleeps give the sender time to see each XOFF and XON as a separate event.
        std::this_thread::sleep_for(3ms);
        peer_.Send("\x11");
        std::this_thread::sleep_for(3ms);
    }
    peer_.PauseReading(false);
    ASSERT_TRUE(peer_.WaitForBytes(program.size(), test::kPeerWait));
    EXPECT_EQ(peer_.WaitForQuiet(20ms, 1s), program.size());
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of half a megabyte.
    EXPECT_TRUE(peer_.Received() == program) << "the program arrived changed";
}

TEST_F(SerialConnectionTest, ModeZeroIgnoresXoff)
{
    const std::string program = Program(5000);
    // No XON ever follows, so a sender that obeyed this XOFF would stay short of the full length
    // and run into the timeout.
    peer_.Script({{1, "\x13"}});
    auto connection = Send(TestSetup(CodeBin, XonNotUsed), File(program));
    ASSERT_TRUE(peer_.WaitForBytes(program.size(), test::kPeerWait));
    EXPECT_EQ(peer_.Received(), program);
}

TEST_F(SerialConnectionTest, SmallBufferPacesTenByteWrites)
{
    SerialSetup setup = TestSetup(CodeBin, XonNotUsed);
    // Thirty bytes make three writes of ten with two pauses between them, and two times 15 ms
    // gives the 30 ms below.
    setup.SmallBuffer = true;
    const std::string program = Program(30);
    // Three writes with a 15 ms pause after each of the first two: the last
    // byte cannot come before 30 ms. (Arrival gaps at the peer are not used:
    // a busy machine delays the peer's reads and squeezes them.)
    const auto start = std::chrono::steady_clock::now();
    auto connection = Send(setup, File(program));
    ASSERT_TRUE(peer_.WaitForBytes(30, test::kPeerWait));
    EXPECT_GE(peer_.ArrivalTimes().back() - start, 30ms);
    EXPECT_EQ(peer_.Received(), program);
}

TEST_F(SerialConnectionTest, PeerReadsBackTheLineSettings)
{
    struct Case {
        int baud;
        speed_t speed;
        std::uint8_t code;
        std::uint8_t xon;
        bool hhs;
    };
    const Case cases[] = {{300, B300, CodeIso, XonOn, false},
                          {57600, B57600, CodeEia, XonWaitForXon, true},
                          {110, B110, CodeBin, XonNotUsed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        PtyPeer peer(kPort);
        SerialSetup setup = TestSetup(c.code, c.xon);
        setup.Baud = c.baud;
        setup.HardwareHandshake = c.hhs;
        setup.TxEndChar = '%';
        // With an empty file the end character is the only byte, so a slow line such as 110 baud
        // still gives a quick sign that the port is set up.
        auto connection = Send(setup, File(""));
        ASSERT_TRUE(peer.WaitForBytes(1, test::kPeerWait)) << "the port is configured once the end character came";
        const termios t = peer.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        // Two stop bits are used for the three codes alike.
        EXPECT_NE(t.c_cflag & CSTOPB, 0u);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hhs);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u) << "XON/XOFF is the sender's own";
        // A Linux pty holds its character size at 8 bits whatever is asked for, so the 7 bits of
        // ISO are checked on the computed settings and not on the line.
        EXPECT_EQ(ConnectionSettingsFor(setup).dataBits, c.code == CodeIso ? 7 : 8);
        connection->Close();
    }
}

TEST_F(SerialConnectionTest, OpenFailuresAreLoggedAndReleaseTheConnection)
{
    struct Case {
        const char* what;
        int port;
        const char* device;
        int baud;
        const char* logged;
    };
    // /dev/null can be opened but has no terminal settings, so that case fails one step later than
    // a missing device. The rate of 14400 is refused here, although a setup file would round it to
    // 9600.
    const Case cases[] = {
        {"no port", -1, nullptr, 9600, "Could not open COM port"},
        {"no such device", 5, "/nonexistent/ttyS5", 9600, "Could not open COM port"},
        {"not a serial device", 5, "/dev/null", 9600, "Could not retrieve RS232 parameters"},
        {"rate outside the table", kPort, nullptr, 14400, "baud rate 14400 is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Port 5 is COM6, and this variable names its device. It stays set for the later cases,
        // which do not use port 5.
        if (c.device)
            ::setenv("OVRADNC_COM6", c.device, 1);
        SerialSetup setup = TestSetup();
        setup.Port = c.port;
        setup.Baud = c.baud;
        // The shared pointer is dropped at the end of this statement, so from here on only the
        // connection's own work can hold it.
        std::weak_ptr<SerialConnection> weak = Send(setup, File("G0"));
        EXPECT_TRUE(Expires(weak));
        // Read after the connection has expired, when it can add nothing more, so the count of one
        // below is final.
        const auto logs = Logs();
        ASSERT_EQ(logs.size(), 1u);
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(logs[0].rfind("Error opening serial port: ", 0), 0u) << logs[0];
        EXPECT_NE(logs[0].find(c.logged), std::string::npos) << logs[0];
        std::lock_guard lock(logMutex_);
        // Emptied under the lock, so that the next case again counts from none.
        logs_.clear();
    }
    ::unsetenv("OVRADNC_COM6");
    // The last case reaches a port that does exist, and even there the refused rate must let no
    // byte out.
    EXPECT_EQ(peer_.ReceivedCount(), 0u);
}

TEST_F(SerialConnectionTest, PeerHangingUpMidTransferEndsItWithOneLogLine)
{
    peer_.Script({{1, "\x13"}});
    // Only a weak pointer is kept, so the expiry below shows that the hang-up made the connection
    // let go by itself.
    std::weak_ptr<SerialConnection> weak = Send(TestSetup(), File(Program(50000)));
    // Mid-transfer: the port is open and the XOFF holds the rest back. (A
    // hang-up before the worker opened the port would be an open failure.)
    ASSERT_TRUE(peer_.WaitForBytes(1, test::kPeerWait));
    peer_.WaitForQuiet(20ms, test::kPeerWait);
    peer_.HangUp();
    EXPECT_TRUE(Expires(weak));
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("Serial port closed: ", 0), 0u) << logs[0];
}

TEST_F(SerialConnectionTest, CloseMidTransferIsQuietAndReleasesThePort)
{
    const std::string program = Program(400000);
    // The peer does not read: the line fills up and a write stays in flight,
    // so the transfer is surely unfinished when Close comes.
    peer_.PauseReading(true);
    auto connection = Send(TestSetup(CodeBin, XonNotUsed), File(program));
    // 3000 bytes sent show that the transfer is well under way, not just waiting for its open.
    ASSERT_TRUE(WaitFor([&] { return connection->GetBytesSent().value_or(0) >= 3000; }));
    const auto before = std::chrono::steady_clock::now();
    connection->Close();
    // Close only hands the work to the worker. One that waited for this line,
    // which never drains, would take 30 s (tty close) or for ever (tcdrain).
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "Close never waits for the line";
    std::weak_ptr<SerialConnection> weak = connection;
    // The one reference left is the test's own pointer. It is kept so that the counters can still
    // be asked for after the close.
    ASSERT_TRUE(WaitFor([&] { return weak.use_count() == 1; })) << "every pending operation ended";
    // Quiet: no log line, and the transfer stopped where it was.
    EXPECT_TRUE(Logs().empty()) << ::testing::PrintToString(Logs());
    const std::uint64_t sent = connection->GetBytesSent().value_or(0);
    EXPECT_LT(sent, program.size());
    EXPECT_FALSE(connection->IsFileDone());
    peer_.PauseReading(false);
    // What was already in the pty may still come, a cut chunk at most more.
    EXPECT_LE(peer_.ReceivedCount(), sent + kSerialChunk);
    connection.reset();
    EXPECT_TRUE(weak.expired());
    // The line opened here is a temporary and closes again at the end of the statement.
    EXPECT_TRUE(OpenSerialLine(kPort, SerialLineSettings{}).line) << "the port and its lock are free again";
}

TEST_F(SerialConnectionTest, OpenPortIsLockedAgainstASecondStation)
{
    // Without an XON the file is not sent, so the connection sits on the open port while the
    // second open is tried.
    SerialSetup setup = TestSetup(CodeBin, XonWaitForXon);
    auto connection = Send(setup, File("G0"));
    ASSERT_TRUE(WaitFor([&] { return PortConfigured(); }));
    // This open comes from the same process, so the lock has to hold between two opens here as
    // well as between stations.
    const SerialLineOpen second = OpenSerialLine(kPort, SerialLineSettings{});
    EXPECT_EQ(second.failure, SerialOpenFailure::open);
    connection->Close();
}

TEST_F(SerialConnectionTest, BytesSentIsEmptyUntilAFileIsGiven)
{
    auto connection = MakeSerialConnection(manager_->MakeStrand(), TestSetup());
    connection->AsyncOpen();
    EXPECT_FALSE(connection->GetBytesSent().has_value());
    connection->SendFile(File("G1"), 0);
    // An empty optional is not equal to 2, so the poll also covers the time before the worker has
    // taken the file.
    EXPECT_TRUE(WaitFor([&] { return connection->GetBytesSent() == 2u; })) << ::testing::PrintToString(Logs());
    connection->Close();
}

TEST(SerialConnectionManager, StartFromTheWorkerIsRefusedAndRestartWorks)
{
    SerialConnectionManager manager;
    manager.Start();
    std::promise<std::error_code> refused;
    // The locals are captured by reference, which works because the test waits on the future
    // before it goes on.
    boost::asio::post(manager.Context(), [&] {
        try {
            // Start has to join the running worker first, and a thread that joined itself would
            // wait for ever; so it throws here.
            manager.Start();
            // If Start does not throw, an empty error code is passed on, and the test fails on the
            // comparison and does not hang.
            refused.set_value({});
        } catch (const std::system_error& error) {
            refused.set_value(error.code());
        }
    });
    EXPECT_EQ(refused.get_future().get(), std::errc::resource_deadlock_would_occur);
    manager.Start();  // joins the old worker, runs a new one
    std::promise<void> ran;
    // This handler can run only if the restarted worker serves the same context. The wait has a
    // limit, so a dead worker gives a failure and not a hang.
    boost::asio::post(manager.Context(), [&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(test::kPeerWait), std::future_status::ready);
}

}  // namespace
}  // namespace ovra
