// The termios port layer on a real pseudo-terminal with a peer on its master.

#include "platform/core/serial_port.h"
#include "serial/serial_port_settings.h"
#include "tests/support/serial_peer/pty_peer.h"

#include <gtest/gtest.h>

#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::PtyPeer;

constexpr int kPort = 2;  // COM3

SerialLineSettings Settings(int baud = 19200)
{
    SerialLineSettings settings;
    settings.baud = baud;
    return settings;
}

// Reads until `count` bytes came or the time is up, as a window's ticks would.
std::string ReadTicks(SerialLine& line, std::size_t count)
{
    std::string got;
    const auto end = std::chrono::steady_clock::now() + test::kPeerWait;
    char buffer[64];
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        const SerialLineStatus status = line.QueryStatus();
        if (status.inQueue == 0) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        got.append(buffer, line.Read(buffer, std::min(sizeof buffer, status.inQueue)));
    }
    return got;
}

TEST(SerialLinePty, PeerReadsBackTheSettingsOfASetup)
{
    struct Case {
        int baud;
        std::uint8_t code;
        std::uint8_t xon;
        bool hhs;
        SerialPortVariant variant;
        speed_t speed;
    };
    using V = SerialPortVariant;
    const Case cases[] = {
        {110, CodeIso, XonOn, false, V::receive, B110},
        {9600, CodeEia, XonHeidenhain, true, V::transmit, B9600},
        {115200, CodeBin, XonMazak, false, V::terminal, B115200},
        {150, CodeBin, XonNotUsed, true, V::terminal, B150},
        {4800, CodeEia, XonOn, false, V::receive, B4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        PtyPeer peer(kPort);
        SerialSetup setup;
        setup.Baud = c.baud;
        setup.Code = c.code;
        setup.XonMode = c.xon;
        setup.HardwareHandshake = c.hhs;
        const SerialLineSettings settings = PortSettingsFor(setup, c.variant);
        SerialLineOpen opened = OpenSerialLine(kPort, settings);
        ASSERT_TRUE(opened.line) << SerialOpenFailureText(opened.failure);
        const termios t = peer.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, settings.stopBits == 2);
        // A pty keeps 8 bits without parity whatever it is told; the framing
        // is checked against the scripted tty instead.
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hhs);
        EXPECT_EQ((t.c_iflag & IXON) != 0, settings.xonOutput);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, settings.xonInput);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    }
}

TEST(SerialLinePty, BytesBothWaysAndDrainAtClose)
{
    PtyPeer peer(kPort);
    SerialLineOpen opened = OpenSerialLine(kPort, Settings());
    ASSERT_TRUE(opened.line);
    SerialLine& line = *opened.line;
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    peer.Send(all);
    EXPECT_EQ(ReadTicks(line, all.size()), all) << "raw: no byte translated or swallowed";

    const std::string program = std::string(3000, 'N') + "\x11\x13\r\n%";
    line.Write(program);
    line.Close(SerialCloseMode::drain);
    ASSERT_TRUE(peer.WaitForBytes(program.size(), test::kPeerWait));
    EXPECT_EQ(peer.Received(), program);
}

TEST(SerialLinePty, SecondOpenOfALockedPortFails)
{
    PtyPeer peer(kPort);
    SerialLineOpen first = OpenSerialLine(kPort, Settings());
    ASSERT_TRUE(first.line);
    const SerialLineOpen second = OpenSerialLine(kPort, Settings());
    EXPECT_FALSE(second.line);
    EXPECT_EQ(second.failure, SerialOpenFailure::open);
    first.line->Close(SerialCloseMode::abort);
    EXPECT_TRUE(OpenSerialLine(kPort, Settings()).line) << "the lock goes with the port";
}

// A pty keeps 8 bits without parity; glibc reports that as EINVAL from the
// second time on. The line carries the same bits (the ISO code sets the parity
// bit itself), so ISO setups must open again and again.
TEST(SerialLinePty, SevenBitSetupOpensAgainAndAgain)
{
    PtyPeer peer(kPort);
    SerialLineSettings iso = Settings();
    iso.dataBits = 7;
    iso.parity = SerialParity::even;
    for (int i = 0; i < 3; ++i) {
        SerialLineOpen opened = OpenSerialLine(kPort, iso);
        ASSERT_TRUE(opened.line) << i << ": " << SerialOpenFailureText(opened.failure);
    }
}

TEST(SerialLinePty, RateOutsideTheTableIsRefused)
{
    PtyPeer peer(kPort);
    const SerialLineOpen opened = OpenSerialLine(kPort, Settings(14400));
    EXPECT_EQ(opened.failure, SerialOpenFailure::set_settings);
    EXPECT_EQ(SerialOpenFailureText(opened.failure), "Could not set COM port");
}

TEST(SerialLinePty, PeerHangingUpShowsAsDeviceError)
{
    PtyPeer peer(kPort);
    SerialLineOpen opened = OpenSerialLine(kPort, Settings());
    ASSERT_TRUE(opened.line);
    peer.HangUp();
    // The hang-up reaches the slave shortly after; each tick reads and writes.
    std::uint32_t errors = 0;
    const auto end = std::chrono::steady_clock::now() + test::kPeerWait;
    while ((errors & SerialErrorDeviceIo) == 0 && std::chrono::steady_clock::now() < end) {
        char buffer[16];
        EXPECT_EQ(opened.line->Read(buffer, sizeof buffer), 0u);
        opened.line->Write("after");
        errors |= opened.line->QueryStatus().errors;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_NE(errors & SerialErrorDeviceIo, 0u);
    opened.line->Close(SerialCloseMode::drain);  // returns: nothing can drain
}

}  // namespace
}  // namespace ovra
