// The termios port layer against a scripted device: what a pty cannot show.

#include "platform/core/serial_port.h"
#include "serial/serial_port_settings.h"
#include "tests/support/serial_peer/fake_tty_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>

namespace ovra {
namespace {

using test::FakeTtySystem;

constexpr int kPort = 4;  // COM5

// The fields left alone keep their defaults, which give 8 data bits, no parity and two stop bits.
SerialLineSettings Settings(int baud = 9600)
{
    SerialLineSettings settings;
    settings.baud = baud;
    return settings;
}

// The line works through tty until it is closed or destroyed, so a test must declare tty ahead of
// the line it gets here.
std::unique_ptr<SerialLine> OpenOrFail(FakeTtySystem& tty, const SerialLineSettings& settings = Settings())
{
    SerialLineOpen opened = OpenSerialLine(kPort, settings, tty);
    EXPECT_EQ(opened.failure, SerialOpenFailure::none);
    return std::move(opened.line);
}

TEST(SerialPort, OpensTheMappedDeviceRawLockedAndNonBlocking)
{
    ::unsetenv("OVRADNC_COM5");
    FakeTtySystem tty;
    auto line = OpenOrFail(tty);
    ASSERT_TRUE(line);
    EXPECT_EQ(tty.path, "/dev/ttyS4");
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting for carrier.
    EXPECT_EQ(tty.openFlags & (O_RDWR | O_NOCTTY | O_NONBLOCK), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Left on, these would disturb the data: ICANON holds input back until a line is complete,
    // ECHO sends it back to the machine, ISIG turns some bytes into signals, and OPOST may rewrite
    // output such as LF.
    EXPECT_EQ(tty.attributes.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tty.attributes.c_oflag & OPOST, 0u);
    // CLOCAL ignores the carrier line, so a cable without DCD works; CREAD turns the receiver on.
    EXPECT_EQ(tty.attributes.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(tty.attributes.c_cc[VMIN], 1);  // with O_NONBLOCK: EAGAIN, never a 0 that reads as end of file
    EXPECT_EQ(tty.attributes.c_cc[VTIME], 0);
    // Opening raises DTR and RTS, then purges.
    EXPECT_EQ(tty.outputLines, TIOCM_DTR | TIOCM_RTS);
    // The purge has to come last, or bytes that arrived under the old settings could be read as
    // data.
    EXPECT_EQ(tty.calls.back(), "flush both");
}

TEST(SerialPort, EachFailingStepHasItsText)
{
    struct Case {
        const char* what;
        std::function<void(FakeTtySystem&)> script;
        int baud;
        SerialOpenFailure failure;
        const char* text;
    };
    // A lock held elsewhere gets the same text as a missing device. The last two cases script no
    // failure: the port itself refuses 14400 and 0, the latter because B0 in termios means hang
    // up.
    const Case cases[] = {
        {"no device", [](FakeTtySystem& t) { t.openError = ENOENT; }, 9600, SerialOpenFailure::open,
         "Could not open COM port"},
        {"locked by another station", [](FakeTtySystem& t) { t.lockError = EWOULDBLOCK; }, 9600,
         SerialOpenFailure::open, "Could not open COM port"},
        {"not a terminal", [](FakeTtySystem& t) { t.getAttributesError = ENOTTY; }, 9600,
         SerialOpenFailure::get_settings, "Could not retrieve RS232 parameters"},
        {"settings refused", [](FakeTtySystem& t) { t.setAttributesError = EINVAL; }, 9600,
         SerialOpenFailure::set_settings, "Could not set COM port"},
        {"rate outside the table", [](FakeTtySystem&) {}, 14400, SerialOpenFailure::set_settings,
         "Could not set COM port"},
        {"zero rate would hang up", [](FakeTtySystem&) {}, 0, SerialOpenFailure::set_settings,
         "Could not set COM port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTtySystem tty;
        c.script(tty);
        const SerialLineOpen opened = OpenSerialLine(kPort, Settings(c.baud), tty);
        EXPECT_FALSE(opened.line);
        EXPECT_EQ(opened.failure, c.failure);
        EXPECT_NE(opened.error, 0);
        EXPECT_EQ(SerialOpenFailureText(opened.failure), c.text);
        EXPECT_FALSE(tty.open) << "the descriptor of a failed open is closed";
    }
    // Valid indexes are 0 to 9; the neighbours on both sides fail before any path is opened.
    for (int index : {-1, 10}) {
        FakeTtySystem tty;
        EXPECT_EQ(OpenSerialLine(index, Settings(), tty).failure, SerialOpenFailure::open);
        EXPECT_TRUE(tty.path.empty()) << "nothing is opened for index " << index;
    }
}

TEST(SerialPort, SettingsOfEachWindowReachTheDevice)
{
    struct Case {
        const char* what;
        std::uint8_t code;
        std::uint8_t xon;
        bool hhs;
        SerialPortVariant variant;
        tcflag_t size;
        bool parity;
        bool twoStops;
        bool crtscts;
        bool ixon;
        bool ixoff;
    };
    using V = SerialPortVariant;
    // Two stop bits go with receive and transmit, one with the terminal. HEIDENHAIN transfers use
    // 7 bits and even parity even with EIA, and no XON/XOFF, since a check byte may equal those
    // codes. Where EIA text is decoded only IXON is off; IXOFF stays on in the XON modes, so the
    // driver can still pause the machine.
    const Case cases[] = {
        {"ISO receive", CodeIso, XonOn, false, V::receive, CS7, true, true, false, true, true},
        {"BIN receive", CodeBin, XonWaitForXon, false, V::receive, CS8, false, true, false, true, true},
        // EIA '3' is 0x13: the driver must not take it for XOFF.
        {"EIA receive, mode 1", CodeEia, XonOn, false, V::receive, CS8, false, true, false, false, true},
        {"EIA receive, mode 2", CodeEia, XonWaitForXon, false, V::receive, CS8, false, true, false, false, true},
        {"EIA receive, unknown mode read as standard", CodeEia, 9, false, V::receive, CS8, false, true, false, false,
         true},
        {"EIA terminal", CodeEia, XonOn, false, V::terminal, CS8, false, false, false, false, true},
        {"ISO terminal with XON/XOFF", CodeIso, XonWaitForXon, false, V::terminal, CS7, true, false, false, true, true},
        {"EIA Mazak receive decodes nothing", CodeEia, XonMazak, false, V::receive, CS8, false, true, false, true,
         true},
        {"EIA Mazak transmit", CodeEia, XonMazak, false, V::transmit, CS8, false, true, false, true, true},
        {"ISO HEIDENHAIN", CodeIso, XonHeidenhain, false, V::receive, CS7, true, true, false, false, false},
        {"EIA HEIDENHAIN", CodeEia, XonHeidenhain, false, V::transmit, CS7, true, true, false, false, false},
        {"EIA HEIDENHAIN terminal", CodeEia, XonHeidenhain, false, V::terminal, CS8, false, false, false, false, false},
        {"ISO terminal", CodeIso, XonNotUsed, false, V::terminal, CS7, true, false, false, false, false},
        {"BIN no flow control", CodeBin, XonNotUsed, false, V::receive, CS8, false, true, false, false, false},
        {"hardware handshake", CodeBin, XonNotUsed, true, V::transmit, CS8, false, true, true, false, false},
        {"Mazak keeps driver XON/XOFF", CodeIso, XonMazak, true, V::transmit, CS7, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SerialSetup setup;
        setup.Code = c.code;
        setup.XonMode = c.xon;
        setup.HardwareHandshake = c.hhs;
        setup.Baud = 4800;
        FakeTtySystem tty;
        auto line = OpenOrFail(tty, PortSettingsFor(setup, c.variant));
        const termios& t = tty.attributes;
        EXPECT_EQ(cfgetospeed(&t), speed_t(B4800));
        EXPECT_EQ(cfgetispeed(&t), speed_t(B4800));
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ(t.c_cflag & PARODD, 0u);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.ixon);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.ixoff);
        // With IXANY, any byte and not just XON would resume paused output.
        EXPECT_EQ(t.c_iflag & IXANY, 0u);
        EXPECT_EQ(t.c_cc[VSTART], 0x11);
        EXPECT_EQ(t.c_cc[VSTOP], 0x13);
        // DTR has no handshake form: it stays on whatever the setup says.
        EXPECT_EQ(tty.outputLines & TIOCM_DTR, TIOCM_DTR);
    }
}

TEST(SerialPort, ModemLines)
{
    FakeTtySystem tty;
    tty.modemInputs = TIOCM_CTS | TIOCM_CAR;
    auto line = OpenOrFail(tty);
    EXPECT_EQ(line->ModemStatus(), std::uint32_t(SerialModemCts | SerialModemDcd));
    tty.modemInputs = TIOCM_DSR | TIOCM_RNG;
    EXPECT_EQ(line->ModemStatus(), std::uint32_t(SerialModemDsr | SerialModemRing));
    // Each setter must leave the other line as it was: DTR stays up here, and after DTR goes down
    // and RTS up, RTS alone is left.
    line->SetRts(false);
    EXPECT_EQ(tty.outputLines, TIOCM_DTR);
    line->SetDtr(false);
    line->SetRts(true);
    EXPECT_EQ(tty.outputLines, TIOCM_RTS);

    // A device without modem lines (a pty) opens and works all the same.
    FakeTtySystem bare;
    // Missing modem lines are not an error: the inputs read as 0, and setting DTR or closing goes
    // on as usual.
    bare.hasModemLines = false;
    auto plain = OpenOrFail(bare);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->ModemStatus(), 0u);
    plain->SetDtr(false);
    plain->Close(SerialCloseMode::drain);
    EXPECT_FALSE(bare.open);
}

TEST(SerialPort, LineErrorsAreReportedOncePerChange)
{
    FakeTtySystem tty;
    tty.counters = {3, 1, 7};  // counts from before the open do not count
    auto line = OpenOrFail(tty);
    EXPECT_EQ(line->QueryStatus().errors, 0u);
    tty.counters.frame = 4;
    EXPECT_EQ(line->QueryStatus().errors, std::uint32_t(SerialErrorFrame));
    EXPECT_EQ(line->QueryStatus().errors, 0u) << "the query clears the state";
    tty.counters.parity = 2;
    // Up by two from 7, still one flag: the status says that a count moved, not by how much.
    tty.counters.overrun = 9;
    EXPECT_EQ(line->QueryStatus().errors, std::uint32_t(SerialErrorParity | SerialErrorOverrun));

    // A failing device: the read reports nothing and the status says why.
    tty.readError = EIO;
    char buffer[8];
    // The failure is kept for the next QueryStatus, which reports and clears it. readError stays
    // set, but the second query is empty because no read came between.
    EXPECT_EQ(line->Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(line->QueryStatus().errors, std::uint32_t(SerialErrorDeviceIo));
    EXPECT_EQ(line->QueryStatus().errors, 0u);

    FakeTtySystem pty;
    pty.hasCounters = false;
    auto quiet = OpenOrFail(pty);
    pty.counters.frame = 5;
    EXPECT_EQ(quiet->QueryStatus().errors, 0u);
}

TEST(SerialPort, ReadsWhatArrivedAndQueuesWhatTheDriverCannotTakeYet)
{
    FakeTtySystem tty;
    auto line = OpenOrFail(tty);
    tty.input = "ABCDEFG";
    EXPECT_EQ(line->QueryStatus().inQueue, 7u);
    char buffer[4];
    ASSERT_EQ(line->Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "ABCD");
    EXPECT_EQ(line->Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(line->Read(buffer, sizeof buffer), 0u);

    // The driver takes 123 and the port keeps 45. The 67 has to queue behind it, or the bytes
    // would go out in the wrong order.
    tty.driverCapacity = 3;
    line->Write("12345");
    line->Write("67");
    EXPECT_EQ(tty.written, "123");
    EXPECT_EQ(line->QueryStatus().outQueue, 3u + 4u);  // the driver's 3 and our 4
    tty.outQueue = 1;                                  // two went out on the wire
    // Capacity 3 with 1 still queued leaves room for two, so 45 goes and 67 waits.
    line->FlushWrites();
    EXPECT_EQ(tty.written, "12345");
    tty.driverCapacity = 100;
    line->FlushWrites();
    EXPECT_EQ(tty.written, "1234567");

    tty.outQueue = 0;
    tty.driverCapacity = 4;
    // The first write fills the driver's four places and the second stays in the port's queue, so
    // the purge has to empty both. The fake takes bytes discarded from the driver back out of
    // written.
    line->Write("lost");
    line->Write("purged");
    line->Purge();
    tty.driverCapacity = 100;
    line->FlushWrites();
    EXPECT_EQ(tty.written, "1234567") << "a purge drops our queue and the driver's";
    EXPECT_EQ(line->QueryStatus().outQueue, 0u);
}

TEST(SerialPort, WriteToAVanishedDeviceFailsOnceAndDropsTheQueue)
{
    FakeTtySystem tty;
    auto line = OpenOrFail(tty);
    tty.writeError = EIO;
    line->Write("abc");
    const SerialLineStatus status = line->QueryStatus();
    EXPECT_EQ(status.errors, std::uint32_t(SerialErrorDeviceIo));
    // The bytes cannot leave any more, and keeping them would only make a later flush fail again.
    EXPECT_EQ(status.outQueue, 0u);
}

TEST(SerialPort, DrainAtCloseLetsTheEndOut)
{
    FakeTtySystem tty;
    tty.drainPerSleep = 2;
    auto line = OpenOrFail(tty);
    tty.calls.clear();
    tty.driverCapacity = 4;
    // Eight bytes, four taken at once; two leave with each sleep, so Close must go on writing
    // while it waits. The literal is split because A to F would be read as further hex digits of
    // \x04.
    line->Write("\x06\x04" "ABCDEF");  // the driver takes 4 now, the rest as it drains
    line->Close(SerialCloseMode::drain);
    EXPECT_EQ(tty.written, "\x06\x04" "ABCDEF");
    EXPECT_EQ(tty.outQueue, 0u);
    EXPECT_FALSE(tty.open);
    // There is no "flush both" as on an abort, since that would discard the end of the output. DTR
    // and RTS drop before the descriptor goes.
    const std::vector<std::string> order{"flush", "drop lines " + std::to_string(TIOCM_DTR | TIOCM_RTS), "close"};
    EXPECT_EQ(tty.calls, order);
    line->Close(SerialCloseMode::abort);  // nothing more happens
    EXPECT_EQ(tty.calls.size(), order.size());
}

TEST(SerialPort, DrainGivesUpWhenCtsHoldsTheLine)
{
    FakeTtySystem tty;
    // Nothing leaves, as if the machine held CTS down. At 110 baud 500 characters of 11 bits would
    // need 50 seconds, far beyond the two seconds the wait may last.
    tty.drainPerSleep = 0;
    SerialLineSettings settings = Settings(110);
    settings.ctsFlow = true;
    auto line = OpenOrFail(tty, settings);
    line->Write(std::string(500, 'x'));
    tty.calls.clear();
    line->Close(SerialCloseMode::drain);
    EXPECT_FALSE(tty.open);
    ASSERT_FALSE(tty.calls.empty());
    EXPECT_EQ(tty.calls.front(), "flush both") << "what is stuck is discarded, so close() cannot hang";
    EXPECT_LE(tty.Elapsed(), std::chrono::seconds(2)) << "bounded even at 110 baud";
    EXPECT_GE(tty.Elapsed(), std::chrono::seconds(1));
}

TEST(SerialPort, AbortDiscardsFirst)
{
    FakeTtySystem tty;
    // Sending the seven bytes would cost seven sleeps, so an elapsed time of zero shows that none
    // was waited for.
    tty.drainPerSleep = 1;
    auto line = OpenOrFail(tty);
    line->Write("pending");
    tty.calls.clear();
    line.reset();  // the destructor aborts a port still open
    EXPECT_FALSE(tty.open);
    ASSERT_FALSE(tty.calls.empty());
    EXPECT_EQ(tty.calls.front(), "flush both");
    EXPECT_EQ(tty.Elapsed(), std::chrono::microseconds(0)) << "no waiting on abort";
}

TEST(SerialPort, DrainBudget)
{
    SerialLineSettings settings = Settings(9600);  // 8N2: 11 bits a character
    // The budget is twice the sending time plus 100 ms, at most 2 s. For 96 characters, 96 * 11 /
    // 9600 is 110 ms, so 320 ms in all; 100'000 characters would come to some 229 s and get the
    // cap. SIZE_MAX checks that the arithmetic does not wrap round to a short time.
    EXPECT_EQ(SerialDrainBudget(0, settings), std::chrono::microseconds(100'000));
    EXPECT_EQ(SerialDrainBudget(96, settings), std::chrono::microseconds(2 * 110'000 + 100'000));
    EXPECT_EQ(SerialDrainBudget(100'000, settings), std::chrono::seconds(2));
    EXPECT_EQ(SerialDrainBudget(SIZE_MAX, Settings(110)), std::chrono::seconds(2));
}

// The real device layer on things that are not serial ports.
TEST(SerialPort, RealDevicesThatAreNoSerialPorts)
{
    ::setenv("OVRADNC_COM6", "/nonexistent/ttyS99", 1);
    EXPECT_EQ(OpenSerialLine(5, Settings()).failure, SerialOpenFailure::open);
    ::setenv("OVRADNC_COM6", "/dev/null", 1);
    // /dev/null does open, so the failure comes later, when the terminal attributes are read, with
    // ENOTTY. Without a tty argument OpenSerialLine works on the real system.
    const SerialLineOpen devNull = OpenSerialLine(5, Settings());
    EXPECT_EQ(devNull.failure, SerialOpenFailure::get_settings);
    EXPECT_EQ(devNull.error, ENOTTY);
    ::unsetenv("OVRADNC_COM6");
}

}  // namespace
}  // namespace ovra
