// The receive and block-mode transmit engines on a pseudo-terminal, with the
// peer playing the machine tool. Ticks are driven by the test, 1 ms apart.

#include "serial/heidenhain_block.h"
#include "serial/receive_session.h"
#include "serial/serial_codes.h"
#include "serial/serial_port_settings.h"
#include "serial/transmit_session.h"
#include "tests/serial/session_test_support.h"
#include "tests/support/serial_peer/pty_peer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::PtyPeer;
using test::RecordingReport;
using test::TempDir;

constexpr int kPort = 6;  // COM7

std::unique_ptr<SerialLine> OpenPort(const SerialSetup& setup, SerialPortVariant variant = SerialPortVariant::receive)
{
    SerialLineOpen opened = OpenSerialLine(setup.Port, PortSettingsFor(setup, variant));
    EXPECT_EQ(opened.failure, SerialOpenFailure::none);
    return std::move(opened.line);
}

template <class Session>
bool TickUntil(Session& session, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + test::kPeerWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        session.Tick();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

SerialSetup MakeSetup(std::uint8_t xonMode)
{
    SerialSetup setup;
    setup.Port = kPort;
    setup.Baud = 38400;
    setup.XonMode = xonMode;
    return setup;
}

TEST(SerialSessionPty, StandardReceiveMatchesTheGoldenFile)
{
    PtyPeer peer(kPort);
    TempDir dir;
    SerialSetup setup = MakeSetup(XonOn);
    setup.RxStartChar = '%';
    setup.RxEndChar = '%';
    auto line = OpenPort(setup);
    ASSERT_TRUE(line);
    RecordingReport report;
    const auto file = dir.Path() / "O1000.nc";
    ReceiveSession session(setup, file, *line, report);
    session.Start();
    ASSERT_TRUE(peer.WaitForBytes(1, test::kPeerWait));
    EXPECT_EQ(peer.Received(), "\x11");

    const std::string golden = TempDir::ReadFile(OVRA_SERIAL_TEST_DATA "/receive_iso.golden");
    ASSERT_FALSE(golden.empty());
    std::string first = "junk\r\n%\r\nO1000\r\n";
    std::string second = "G1 X10 Y-5.5\r\nM30\r\n%\r\ntrailing\r\n";
    EncodeSerialString(CodeIso, first);
    EncodeSerialString(CodeIso, second);
    peer.Send(first);
    ASSERT_TRUE(TickUntil(session, [&] { return TempDir::ReadFile(file).size() >= 9; }));
    peer.Send(second);
    ASSERT_TRUE(TickUntil(session, [&] { return TempDir::ReadFile(file).size() >= golden.size(); }));
    for (int i = 0; i < 5; ++i)  // what comes after the end character is never stored
        session.Tick();
    EXPECT_EQ(TempDir::ReadFile(file), golden);
    EXPECT_EQ(report.lineCount, "Line: 4");
    EXPECT_TRUE(report.statuses.empty());
}

// EIA '3' is 0x13, the XOFF byte. Whatever the XON mode, the machine's
// program must reach the file whole, and the station's own output must not be
// held as if the machine had paused it.
TEST(SerialSessionPty, EiaDigitThreeIsDataInEveryXonMode)
{
    // '3' as address value, block number, M30 and in a signed, decimal value;
    // 0x11 and 0x13 straight on the line too, as a machine may send them.
    std::string program = "%\nO3333\nN3 G03 X3.3 Y-13. R33.\n";
    EncodeSerialString(CodeEia, program);
    std::string tail = "\nM30\n%\n";
    EncodeSerialString(CodeEia, tail);
    const std::string sent = program + "\x11\x13\x13\x11" + tail;
    const std::string stored = "%\r\nO3333\r\nN3 G03 X3.3 Y-13. R33.\r\n\x7F" "33\x7F\r\nM30\r\n%\r\n";

    for (const std::uint8_t mode : {XonNotUsed, XonOn, XonWaitForXon}) {
        SCOPED_TRACE(testing::Message() << "XON mode " << int(mode));
        PtyPeer peer(kPort);
        TempDir dir;
        SerialSetup setup = MakeSetup(mode);
        setup.Code = CodeEia;
        auto line = OpenPort(setup);
        ASSERT_TRUE(line);
        RecordingReport report;
        const auto file = dir.Path() / "O3333.nc";
        ReceiveSession session(setup, file, *line, report);
        session.Start();
        if (mode != XonNotUsed) {
            ASSERT_TRUE(peer.WaitForBytes(1, test::kPeerWait)) << "the station's first XON";
        }

        peer.Send(sent);
        ASSERT_TRUE(TickUntil(session, [&] { return TempDir::ReadFile(file).size() >= stored.size(); }))
            << "stored: " << TempDir::ReadFile(file);
        EXPECT_EQ(TempDir::ReadFile(file), stored);

        // A lone DC2 asks whether the station is ready: modes 1 and 2 answer
        // with XON at once, which a line held by the program's 0x13 could
        // not; mode 0 takes it as data (no EIA character: stored as DEL).
        peer.Send("\x12");
        if (mode == XonNotUsed) {
            ASSERT_TRUE(TickUntil(session, [&] { return TempDir::ReadFile(file).size() > stored.size(); }));
            EXPECT_EQ(TempDir::ReadFile(file), stored + "\x7F");
            EXPECT_EQ(peer.Received(), "");
        } else {
            ASSERT_TRUE(TickUntil(session, [&] { return peer.ReceivedCount() >= 2; }))
                << "sent back: " << testing::PrintToString(peer.Received());
            EXPECT_EQ(peer.Received(), "\x11\x11");
            EXPECT_EQ(TempDir::ReadFile(file), stored);
        }
        EXPECT_TRUE(report.statuses.empty());
    }
}

TEST(SerialSessionPty, HeidenhainReceiveFromAControl)
{
    PtyPeer peer(kPort);
    TempDir dir;
    const SerialSetup setup = MakeSetup(XonHeidenhain);
    auto line = OpenPort(setup);
    ASSERT_TRUE(line);
    RecordingReport report;
    const auto file = dir.Path() / "45.h";
    ReceiveSession session(setup, file, *line, report);
    session.Start();

    std::string header{kHeidenhainSoh};
    header += "H 45 .H";
    header += kHeidenhainEtb;
    header += static_cast<char>(HeidenhainBlockCheck(header));
    std::string badHeader = header;
    badHeader.back() ^= 0x01;
    std::string bad = MakeHeidenhainBlock("1 L X+10");
    bad.back() ^= 0x01;
    // A refused header and a refused block are each repeated by the control.
    // Check bytes 0x11 and 0x13 must reach the protocol, not the driver's flow control.
    const std::vector<std::pair<std::string, std::string>> exchanges = {
        {badHeader, "\x15"},
        {header, "\x06"},
        {MakeHeidenhainBlock("0 BEGIN PGM 45 MM"), "\x06"},
        {bad, "\x15"},
        {MakeHeidenhainBlock("1 L X+10"), "\x06"},
        {MakeHeidenhainBlock("AE"), "\x06"},
        {MakeHeidenhainBlock("AG"), "\x06"},
    };
    std::string expected;
    for (const auto& [block, answer] : exchanges) {
        peer.Send(block);
        expected += answer;
        ASSERT_TRUE(TickUntil(session, [&] { return peer.ReceivedCount() >= expected.size(); }));
    }
    EXPECT_EQ(peer.Received(), expected);
    peer.Send("\x03");
    ASSERT_TRUE(TickUntil(session, [&] { return session.Over(); }));
    EXPECT_EQ(TempDir::ReadFile(file), "45\r\n0 BEGIN PGM 45 MM\r\n1 L X+10\r\nAE\r\nAG\r\n");
    EXPECT_EQ(report.statuses, std::vector<std::string>(2, "HEIDENHAIN checksum error"));
}

TEST(SerialSessionPty, HeidenhainTransmitToAControl)
{
    PtyPeer peer(kPort);
    TempDir dir;
    const auto file = dir.WriteFile("45.h", "%45\r\n0 BEGIN PGM 45 MM\r\nEND PGM 45 MM\r\n");
    const SerialSetup setup = MakeSetup(XonHeidenhain);
    auto line = OpenPort(setup, SerialPortVariant::transmit);
    ASSERT_TRUE(line);
    RecordingReport report;
    TransmitSession session(setup, file, 0, *line, report);

    std::string expected;
    auto exchange = [&](std::string_view send, const std::string& answer) {
        peer.Send(send);
        expected += answer;
        ASSERT_TRUE(TickUntil(session, [&] { return peer.ReceivedCount() >= expected.size(); }));
        EXPECT_EQ(peer.Received(), expected);
    };
    // ACK, and on the next tick the header.
    exchange("\x01\x34\x35\x17\x17", std::string("\x06\x02%45\x17\x31"));
    exchange("\x06", MakeHeidenhainBlock("0 BEGIN PGM 45 MM"));
    exchange("\x15", MakeHeidenhainBlock("0 BEGIN PGM 45 MM"));
    exchange("\x06", MakeHeidenhainBlock("END PGM 45 MM"));
    exchange("\x06", "\x03");
    ASSERT_TRUE(TickUntil(session, [&] { return session.Over(); }));
    EXPECT_EQ(report.overs, std::vector<std::string>{""});
    EXPECT_EQ(report.percents.back(), 100);
}

// A Mazak receive window's session on the port: each request sent, its answer
// awaited; what the peer got back.
std::string ReceiveMazak(const std::filesystem::path& file,
                         const std::vector<std::pair<std::string, std::string>>& exchanges)
{
    PtyPeer peer(kPort);
    const SerialSetup setup = MakeSetup(XonMazak);
    auto line = OpenPort(setup);
    EXPECT_TRUE(line);
    if (!line)
        return {};
    RecordingReport report;
    ReceiveSession session(setup, file, *line, report);
    session.Start();
    std::string expected;
    for (const auto& [request, answer] : exchanges) {
        peer.Send(request);
        expected += answer;
        EXPECT_TRUE(TickUntil(session, [&] { return peer.ReceivedCount() >= expected.size(); }));
    }
    EXPECT_EQ(peer.Received(), expected);
    return peer.Received();
}

TEST(SerialSessionPty, MazakRecordsEndLinesOnlyWhereTheControlEndsThem)
{
    TempDir dir;
    const auto file = dir.Path() / "mazak.txt";
    ReceiveMazak(file, {{std::string("p1\x02G01\x03\x04"), "p00\x04"},
                        {std::string("p1\x02 X5.\x03\0\x04", 10), "p00\x04"},
                        {std::string("p1\x02" "a\0b\x03\x04", 8), "p00\x04"}});
    EXPECT_EQ(TempDir::ReadFile(file), "p1G01_p1 X5._\r\np1a\r\nb_");
}

TEST(SerialSessionPty, MazakProgramReceivedAndSentBack)
{
    TempDir dir;
    const auto file = dir.Path() / "mazak.txt";
    // Each record ends its line with NUL or LF, as the control sends them.
    ReceiveMazak(file, {
                           {"q\x04", "q00\x04"},
                           {"p9\x04", "p00\x04"},
                           {std::string("p1\x02" "abc\x03\0\x04", 9), "p00\x04"},
                           {"p1\x02" "G01 X5.\x03\n\x04", "p00\x04"},
                           {std::string("p2\x02" "END\x03\0\x04", 9), "p02\x04"},
                       });
    EXPECT_EQ(TempDir::ReadFile(file), "p1abc_\r\np1G01 X5._\r\np2END_\r\n");

    PtyPeer peer(kPort);
    const SerialSetup setup = MakeSetup(XonMazak);
    auto line = OpenPort(setup, SerialPortVariant::transmit);
    ASSERT_TRUE(line);
    RecordingReport report;
    TransmitSession session(setup, file, 0, *line, report);
    std::string expected;
    for (const std::string data : {"abc", "G01 X5."}) {
        peer.Send("p4\x04");
        expected += "p00\x02" + data + "\x03\x04";
        ASSERT_TRUE(TickUntil(session, [&] { return peer.ReceivedCount() >= expected.size(); }));
    }
    EXPECT_EQ(peer.Received(), expected);
    peer.Send("p4\x04");
    ASSERT_TRUE(TickUntil(session, [&] { return session.Over(); }));
    EXPECT_EQ(peer.Received(), expected);
}

}  // namespace
}  // namespace ovra
