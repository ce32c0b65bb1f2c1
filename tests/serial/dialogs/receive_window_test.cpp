// The receive and terminal windows against a pty peer, offscreen: the tests
// tick the window table themselves instead of waiting for the 10 ms timer.

#include "remote/dashboard_settings.h"
#include "serial/dialogs/receive_window.h"
#include "serial/dialogs/serial_window.h"
#include "serial/dialogs/terminal_window.h"
#include "serial/heidenhain_block.h"
#include "serial/receive_session.h"
#include "serial/terminal_session.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/serial_peer/fake_tty_system.h"
#include "tests/support/serial_peer/pty_peer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::PtyPeer;

// Zero-based like SerialSetup::Port, hence 6 for COM7, whose device a later test replaces through
// OVRADNC_COM7.
constexpr int kPort = 6;  // COM7

// The neutral starting point for the tests: no hardware handshake and no start or end character,
// so nothing is filtered out unless a test asks for it.
SerialSetup MakeSetup(std::uint8_t code = CodeIso, std::uint8_t xonMode = XonNotUsed, std::uint8_t eob = 0)
{
    SerialSetup setup;
    setup.Name = "Lathe";
    setup.Port = kPort;
    setup.Baud = 115200;
    setup.Code = code;
    setup.XonMode = xonMode;
    setup.Eob = eob;
    setup.HardwareHandshake = false;
    setup.RxStartChar.reset();
    setup.RxEndChar.reset();
    return setup;
}

// Finds the list by its object name, "id" plus the number. A missing list gives an empty vector,
// so the comparison fails instead of the test crashing.
std::vector<std::string> ListTexts(const QWidget& window, int id)
{
    std::vector<std::string> texts;
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("id%1").arg(id));
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

std::string LabelText(const QWidget& window, int id)
{
    const auto* label = window.findChild<QLabel*>(QStringLiteral("id%1").arg(id));
    // The marker tells a missing label from one that is present but empty.
    return label != nullptr ? label->text().toStdString() : std::string("<none>");
}

// Stands in for the application around the windows: it opens them, gives them a slot in the table
// and ticks that table by hand. Windows are held through QPointer, which turns null once the
// object is deleted, so a test can check that a window is really gone and not merely hidden.
class SerialWindowsThreads : public test::UiTest {
protected:
    // Windows still open after a test are closed here, and the event pass lets their deferred
    // deletion run while the members they use still exist.
    ~SerialWindowsThreads() override
    {
        table_.CloseAll();
        test::ProcessPendingEvents();
    }

    // Only a window whose Start succeeded enters the table. A failed one is reported as null and
    // gets no slot, so it is never ticked.
    QPointer<CReceive> OpenReceive(const SerialSetup& setup, const std::filesystem::path& file,
                                   TtySystem& system = SystemTty())
    {
        auto* window = new CReceive();
        if (!window->Start(file, setup, DashboardSettings::DefaultRs232Font(), system))
            return nullptr;
        table_.Enter(setup.Port, *window);
        return window;
    }

    QPointer<CViewRS> OpenTerminal(const SerialSetup& setup, TtySystem& system = SystemTty())
    {
        auto* window = new CViewRS();
        if (!window->Start(setup, DashboardSettings::DefaultRs232Font(), system))
            return nullptr;
        table_.Enter(setup.Port, *window);
        return window;
    }

    // Ticks (and lets deleteLater run) until `done` holds; false after the deadline.
    bool TickUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + test::kPeerWait;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            table_.TickAll();
            test::ProcessPendingEvents();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    test::TempDir dir_;
    test::ScriptedMessageBoxes boxes_;
    test::FakeTtySystem fake_tty_;  // outlives the windows closed at the end
    // Declared last and so destroyed first, before the message boxes and the scripted tty.
    SerialWindowTable table_;
};

// ---- receive: standard modes ------------------------------------------------------

TEST_F(SerialWindowsThreads, ReceiveStoresIsoWithCrLfAndShowsTheLines)
{
    // Set up before the window opens, because Start opens the port at once.
    PtyPeer peer(kPort);
    const auto file = dir_.Path() / "O1.nc";
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeIso), file);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle().toStdString(), "Receive: " + file.string() + " using setup: Lathe");
    EXPECT_EQ(LabelText(*window, CReceive::kStatusId), " ");
    EXPECT_EQ(LabelText(*window, CReceive::kLineCountId), "Line: 0");
    // The list begins with one empty row, the line about to be filled, so it always has one row
    // more than the line count.
    EXPECT_EQ(ListTexts(*window, CReceive::kListId), std::vector<std::string>{""});

    // ISO with even parity on the wire: 'G' 0x47 has four bits, '1' 0x31 three.
    peer.Send("\x47\xB1X\xB1\r\n" + std::string(100, 'A') + "\n");
    // Three, although only two line ends are sent: the 100 letters are wrapped after 81, and the
    // wrap counts as a line. That gives the rows G1X1, 81 letters, 19 letters and an empty one.
    ASSERT_TRUE(TickUntil([&] { return LabelText(*window, CReceive::kLineCountId) == "Line: 3"; }));
    // The eighth bit is gone, so 0xB1 is stored as '1' 0x31. A lone LF gains a CR, an existing CR
    // LF is not doubled, and the wrap on screen leaves no trace in the file.
    EXPECT_EQ(test::TempDir::ReadFile(file), "G1X1\r\n" + std::string(100, 'A') + "\r\n");
    const std::vector<std::string> lines{"G1X1", std::string(81, 'A'), std::string(19, 'A'), ""};
    EXPECT_EQ(ListTexts(*window, CReceive::kListId), lines);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes_.Shown().empty());

    // Saves a picture for viewing when the variable is set; nothing is checked against it.
    if (const char* folder = std::getenv("OVRA_GRAB_DIR"))
        test::GrabWidgetImage(*window).save(QString::fromLocal8Bit(folder) + "/receive_window.png");

    // Exit asks first, with the exclamation icon; No keeps receiving.
    boxes_.Answer(DialogResult::No);
    window->OnExit();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Are you sure you want to exit?");
    EXPECT_EQ(boxes_.Shown()[0].caption, "Warning");
    EXPECT_EQ(boxes_.Shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes_.Shown()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(window && window->isVisible());
    boxes_.Answer(DialogResult::Yes);
    window->OnExit();
    // The slot is free as soon as OnExit returns, but the window object lives on until the next
    // event pass deletes it.
    EXPECT_FALSE(table_.IsBusy(kPort));
    test::ProcessPendingEvents();
    EXPECT_FALSE(window);
}

TEST_F(SerialWindowsThreads, ReceivingNothingLeavesTheOldFileAndTheEndCharacterNeverClosesTheWindow)
{
    PtyPeer peer(kPort);
    const auto file = dir_.WriteFile("O2.nc", "old program\r\n");
    SerialSetup setup = MakeSetup(CodeIso, XonOn);
    // Start and end are the same character, so its meaning depends on whether storing has begun:
    // the first '%' starts it and the second ends it.
    setup.RxStartChar = '%';
    setup.RxEndChar = '%';
    QPointer<CReceive> window = OpenReceive(setup, file);
    ASSERT_TRUE(window);
    EXPECT_TRUE(peer.WaitForBytes(1, test::kPeerWait));
    EXPECT_EQ(peer.Received(), "\x11");  // XON at open in mode 1
    // Ticks without input must not open the file for writing, which would wipe the old program.
    for (int i = 0; i < 5; ++i)
        table_.TickAll();
    EXPECT_EQ(test::TempDir::ReadFile(file), "old program\r\n");

    // "noise" comes before the start character and "after" follows the end character, so both are
    // dropped. The two '%' are kept and the LF becomes CR LF, which leaves "%G0", a line end and
    // "%".
    peer.Send("noise%G0\n%after");
    ASSERT_TRUE(TickUntil([&] { return window->Session()->Display().LineCounter() == 1 &&
                                       ListTexts(*window, CReceive::kListId).back() == "%"; }));
    EXPECT_TRUE(TickUntil([&] { return test::TempDir::ReadFile(file) == "%G0\r\n%"; }))
        << test::TempDir::ReadFile(file);
    // What came after the end character never joins it.
    for (int i = 0; i < 5; ++i)
        table_.TickAll();
    // The end character stops the storing but not the window, which stays open and keeps its slot
    // in the table.
    EXPECT_EQ(test::TempDir::ReadFile(file), "%G0\r\n%");
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(table_.At(kPort), window.data());
}

TEST_F(SerialWindowsThreads, BurstsBeyondTheLineBufferAreStoredWhole)
{
    PtyPeer peer(kPort);
    const auto file = dir_.Path() / "burst.nc";
    // In binary mode bytes pass unchanged, so 0x01, 0x80, 0xFF and the bare LF must all come back
    // as sent.
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeBin), file);
    ASSERT_TRUE(window);
    std::string burst;
    for (int n = 0; burst.size() < 8191; ++n)
        burst += "N" + std::to_string(n) + "\x01\x80\xFF\n";
    // The loop stops at or past 8191 bytes, and this cuts the text to exactly that. Sent twice, it
    // makes 16382 bytes, with the second half starting in the middle of a line.
    burst.resize(8191);
    // The pty holds a few kilobytes: the peer writes while the window reads.
    std::thread sender([&] { peer.Send(burst + burst); });
    // The file is created only once data arrive, and file_size throws on a missing file, so exists
    // is asked first.
    const bool stored = TickUntil([&] { return std::filesystem::exists(file) &&
                                               std::filesystem::file_size(file) == 2 * burst.size(); });
    // Joined before the assertion: a failing ASSERT_TRUE returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    sender.join();
    ASSERT_TRUE(stored);
    EXPECT_EQ(test::TempDir::ReadFile(file), burst + burst);
    // The file holds everything, while the list ends with 13 rows, far fewer than the lines sent.
    EXPECT_EQ(ListTexts(*window, CReceive::kListId).size(), 13u);
}

TEST_F(SerialWindowsThreads, LineErrorsAreShownByPriorityAndReceivingGoesOn)
{
    test::FakeTtySystem& tty = fake_tty_;
    const auto file = dir_.Path() / "err.nc";
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeIso), file, tty);
    ASSERT_TRUE(window);
    // Both counters rise before the same tick, so the one status label has to choose, and parity
    // comes before framing.
    tty.counters.frame += 1;
    tty.counters.parity += 1;
    tty.input = "G1\n";
    // One tick is enough here, since the scripted tty has its input ready and there is no peer to
    // wait for.
    table_.TickAll();
    EXPECT_EQ(LabelText(*window, CReceive::kStatusId), "Parity error");
    EXPECT_EQ(test::TempDir::ReadFile(file), "G1\r\n");
    // The error must not stop reception: the next line is appended behind the first.
    tty.input = "G2\n";
    table_.TickAll();
    EXPECT_EQ(test::TempDir::ReadFile(file), "G1\r\nG2\r\n");
}

TEST_F(SerialWindowsThreads, AReceiveFileThatCannotBeOpenedIsToldBeforeTheWindowCloses)
{
    PtyPeer peer(kPort);
    // A folder in the file's place (not empty, so the reset cannot remove it)
    // fails the open as a full or read-only folder does, also for root.
    const auto folder = dir_.Path() / "a-folder";
    std::filesystem::create_directory(folder);
    dir_.WriteFile("a-folder/keep", "x");
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeIso), folder);
    // Opening succeeds even though the path is unusable, because the receive file is not touched
    // before the first data.
    ASSERT_TRUE(window);
    // The first data make the window open its file; that fails, and the window reports it and then
    // closes by itself.
    peer.Send("G1\n");
    ASSERT_TRUE(TickUntil([&] { return window.isNull(); }));
    EXPECT_EQ(boxes_.Texts(), std::vector<QString>{QString::fromStdString("Cannot open the receive file " +
                                                                          folder.string())});
    EXPECT_FALSE(table_.IsBusy(kPort));
}

TEST_F(SerialWindowsThreads, APeerThatHangsUpShowsAnErrorAndLeavesTheWindowOpen)
{
    auto peer = std::make_unique<PtyPeer>(kPort);
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeIso), dir_.Path() / "h.nc");
    ASSERT_TRUE(window);
    peer->HangUp();
    // Several ticks, since the first one to meet the hang-up must not lead a later one to close
    // the window.
    for (int i = 0; i < 5; ++i)
        table_.TickAll();
    test::ProcessPendingEvents();
    EXPECT_TRUE(window && window->isVisible());
    peer.reset();
}

// ---- receive: block modes, the peer plays the control ------------------------------

std::string HeidenhainHeader(std::string_view data)
{
    std::string block{kHeidenhainSoh};
    block += data;
    block += kHeidenhainEtb;
    block += static_cast<char>(HeidenhainBlockCheck(block));
    return block;
}

// Plays a whole transfer: header, three program lines and ETX. Each block waits for the
// acknowledgement of the one before, and the window closes itself at the end without asking.
TEST_F(SerialWindowsThreads, HeidenhainReceptionEndsAtEtxWithTheProgramStored)
{
    PtyPeer peer(kPort);
    const auto file = dir_.Path() / "45.h";
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeIso, XonHeidenhain), file);
    ASSERT_TRUE(window);
    // The header "%45 H" becomes the first line "%45" of the file. The 0x7F and 0xFF ahead of the
    // next block are filler that must be skipped, neither stored nor counted in its check.
    const std::vector<std::string> blocks{HeidenhainHeader("%45 H"), "\x7F\xFF" + MakeHeidenhainBlock("0 BEGIN PGM 45 MM"),
                                          MakeHeidenhainBlock("1 L X+10"), MakeHeidenhainBlock("2 END PGM 45 MM"),
                                          "\x03"};
    std::size_t sent = 0;
    ASSERT_TRUE(TickUntil([&] {
        // Each block goes once the previous one is acknowledged.
        if (sent < blocks.size() && peer.ReceivedCount() == sent) {
            // With one acknowledgement per block, the count received equals the index of the next
            // block: block 0 goes at once, block 1 after one answer, ETX after four.
            peer.Send(blocks[sent]);
            ++sent;
        }
        return window.isNull();
    }));
    // Four ACKs for the header and the three lines; the closing ETX gets no answer.
    EXPECT_EQ(peer.Received(), std::string(4, '\x06'));
    EXPECT_EQ(test::TempDir::ReadFile(file), "%45\r\n0 BEGIN PGM 45 MM\r\n1 L X+10\r\n2 END PGM 45 MM\r\n");
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(table_.IsBusy(kPort));
}

TEST_F(SerialWindowsThreads, MazakReceptionAnswersEachRequestAndStaysOpen)
{
    PtyPeer peer(kPort);
    const auto file = dir_.Path() / "mazak.nc";
    QPointer<CReceive> window = OpenReceive(MakeSetup(CodeIso, XonMazak), file);
    ASSERT_TRUE(window);
    // A first request with its data, answered by the four bytes "p00" and 0x04.
    peer.Send("p1\x02" "G1 X1\x03\x04");
    ASSERT_TRUE(TickUntil([&] { return peer.ReceivedCount() >= 4; }));
    // Two more requests, one 'p' and one 'q', bring the total to 12 bytes, three answers of four.
    peer.Send("p9\x02zz\x03\x04q\x04");
    ASSERT_TRUE(TickUntil([&] { return peer.ReceivedCount() >= 12; }));
    EXPECT_EQ(peer.Received(), "p00\x04p00\x04q00\x04");
    // The second 'p' request gets the same answer as the first, yet neither its "p9" nor its "zz"
    // is added to the file.
    EXPECT_EQ(test::TempDir::ReadFile(file), "p1G1 X1_") << "no line end of its own, none added";
    EXPECT_TRUE(window && window->isVisible());
}

// ---- opening the port ---------------------------------------------------------------

TEST_F(SerialWindowsThreads, LineSettingsOnTheWire)
{
    // The expected framing for one window and setup. HEIDENHAIN forces 7 bits even when receiving,
    // even with EIA, while a terminal goes by the code alone. Receive windows use two stop bits,
    // terminals one.
    struct Case {
        const char* what;
        bool terminal;
        SerialSetup setup;
        tcflag_t size;
        bool parity;
        bool twoStop;
    };
    SerialSetup withHhs = MakeSetup(CodeEia, XonOn);
    withHhs.HardwareHandshake = true;
    const Case cases[] = {
        {"receive, ISO, HEIDENHAIN: 7 bits even", false, MakeSetup(CodeIso, XonHeidenhain), CS7, true, true},
        {"receive, EIA, HEIDENHAIN: 7 bits even", false, MakeSetup(CodeEia, XonHeidenhain), CS7, true, true},
        {"receive, EIA, mode 0: 8 bits none", false, MakeSetup(CodeEia, XonNotUsed), CS8, false, true},
        {"terminal, ISO: 7 bits even, one stop bit", true, MakeSetup(CodeIso, XonNotUsed), CS7, true, false},
        {"terminal, EIA, HEIDENHAIN: 8 bits none", true, MakeSetup(CodeEia, XonHeidenhain), CS8, false, false},
        {"terminal, EIA, handshake", true, withHhs, CS8, false, false},
    };
    // A pty keeps 8 bits without parity whatever it is told: the framing is
    // read back from the scripted tty, the rest from the pty.
    auto open = [&](const Case& c, TtySystem& system) -> QPointer<QWidget> {
        // Both kinds of window come back as a plain QWidget pointer, so the checks below need not
        // know which one they have.
        if (c.terminal)
            return OpenTerminal(c.setup, system).data();
        return OpenReceive(c.setup, dir_.Path() / "s.nc", system).data();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Lives only in this block, so the window using it must be closed and deleted before
            // the block ends. Closing also frees the slot of kPort for the second opening.
            test::FakeTtySystem tty;
            QPointer<QWidget> window = open(c, tty);
            ASSERT_TRUE(window);
            EXPECT_EQ(tty.attributes.c_cflag & CSIZE, c.size);
            EXPECT_EQ((tty.attributes.c_cflag & PARENB) != 0, c.parity);
            EXPECT_EQ(tty.attributes.c_cflag & PARODD, 0u);
            table_.CloseAll();
            test::ProcessPendingEvents();
            EXPECT_FALSE(window);
        }
        PtyPeer peer(kPort);
        QPointer<QWidget> window = open(c, SystemTty());
        ASSERT_TRUE(window);
        const termios settings = peer.SlaveSettings();
        EXPECT_EQ((settings.c_cflag & CSTOPB) != 0, c.twoStop);
        // Hardware flow control has to follow the setup in both windows, whatever the Xon mode.
        EXPECT_EQ((settings.c_cflag & CRTSCTS) != 0, c.setup.HardwareHandshake);
        // Software flow control is checked only where both kinds are off; the other cases make no
        // claim about these flags.
        if (c.setup.XonMode == XonNotUsed && !c.setup.HardwareHandshake) {
            EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), 0u) << "mode 0 without handshake: no flow control";
        }
        table_.CloseAll();
        test::ProcessPendingEvents();
        EXPECT_FALSE(window);
    }
}

TEST_F(SerialWindowsThreads, APortThatCannotBeOpenedIsToldAndTheWindowGoesWithoutASlot)
{
    struct Case {
        const char* what;
        int port;
        std::string device;  // empty: the pty
        int baud;
        const char* text;
    };
    // Each case fails at a different stage. A missing device fails on opening, /dev/null opens but
    // has no terminal settings to read, and 12345 baud fails when the settings are applied. A
    // setup without a port gives the same text as a missing device.
    const Case cases[] = {
        {"a missing device", kPort, "no-such-tty", 9600, "Could not open COM port"},
        {"not a terminal", kPort, "/dev/null", 9600, "Could not retrieve RS232 parameters"},
        {"a rate the driver refuses", kPort, "", 12345, "Could not set COM port"},
        {"a setup without a port", kNoSerialPort, "", 9600, "Could not open COM port"},
    };
    for (const bool terminal : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (terminal ? " (terminal)" : " (receive)"));
            PtyPeer peer(kPort);
            // Points COM7 to another device for this one case and stays null when the pty is to be
            // used.
            std::unique_ptr<test::ScopedEnvironment> device;
            if (!c.device.empty()) {
                // An absolute path is taken as it stands; a bare name is placed in the temporary
                // folder, where no such file exists.
                const std::string path = c.device.front() == '/' ? c.device : (dir_.Path() / c.device).string();
                device = std::make_unique<test::ScopedEnvironment>("OVRADNC_COM7", path);
            }
            SerialSetup setup = MakeSetup();
            setup.Port = c.port;
            setup.Baud = c.baud;
            // A new set per case, so the texts compared below hold just this attempt's message.
            test::ScriptedMessageBoxes boxes;
            const bool opened = terminal ? static_cast<bool>(OpenTerminal(setup))
                                         : static_cast<bool>(OpenReceive(setup, dir_.Path() / "x.nc"));
            EXPECT_FALSE(opened);
            EXPECT_EQ(boxes.Texts(), std::vector<QString>{c.text});
            EXPECT_FALSE(table_.IsBusy(kPort));
            // Lets the failed window go before the peer and the device setting of this case do.
            test::ProcessPendingEvents();
        }
    }
}

TEST_F(SerialWindowsThreads, AWindowWhosePortNeverOpenedTouchesNoHandle)
{
    test::FakeTtySystem tty;
    // The open itself fails, so there is never a handle to configure, read or close.
    tty.openError = EBUSY;
    EXPECT_FALSE(OpenReceive(MakeSetup(), dir_.Path() / "n.nc", tty));
    EXPECT_FALSE(OpenTerminal(MakeSetup(), tty));
    // Run before the checks, so that any call made while the failed windows are deleted would be
    // recorded as well.
    test::ProcessPendingEvents();
    EXPECT_TRUE(tty.calls.empty());
    EXPECT_FALSE(tty.open);
}

// ---- terminal --------------------------------------------------------------------------

TEST_F(SerialWindowsThreads, TerminalShowsWhatArrivesSendsWhatIsTypedAndClosesWithoutAsking)
{
    PtyPeer peer(kPort);
    QPointer<CViewRS> window = OpenTerminal(MakeSetup(CodeIso, XonNotUsed, 0));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Terminal mode using setup: Lathe");
    ASSERT_TRUE(peer.WaitForBytes(1, test::kPeerWait));
    EXPECT_EQ(peer.Received(), "\x11");  // one XON, even in mode 0

    // Each setText stands for a keystroke. "A" is sent at once, the '^' is held back because it
    // may begin a control character, and the 'm' completes it as CR. After the XON that makes two
    // more bytes, three in all.
    window->OutgoingEdit()->setText("A");
    window->OutgoingEdit()->setText("A^");
    window->OutgoingEdit()->setText("A^m");
    ASSERT_TRUE(peer.WaitForBytes(3, test::kPeerWait));
    EXPECT_EQ(peer.Received(), "\x11" "A\r");

    peer.Send("G1\r\nX2");
    // Waits for the text of the second row as well as for its presence, since the row exists
    // before "X2" has fully arrived.
    ASSERT_TRUE(TickUntil([&] { return ListTexts(*window, CViewRS::kListId).size() == 2 &&
                                       ListTexts(*window, CViewRS::kListId)[1] == " X2"; }));
    // Each row starts with a blank. The CR is shown as "^M", while the LF only ends the row.
    EXPECT_EQ(ListTexts(*window, CViewRS::kListId), (std::vector<std::string>{" G1^M", " X2"}));

    if (const char* folder = std::getenv("OVRA_GRAB_DIR"))
        test::GrabWidgetImage(*window).save(QString::fromLocal8Bit(folder) + "/terminal_window.png");

    // Unlike the receive window, the terminal asks nothing: the slot is freed at once and the
    // object goes with the next event pass.
    window->reject();  // Esc
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(table_.IsBusy(kPort));
    test::ProcessPendingEvents();
    EXPECT_FALSE(window);
}

}  // namespace
}  // namespace ovra
