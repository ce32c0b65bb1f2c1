// The transmit window against a pty peer, offscreen: the tests tick the
// window table themselves instead of waiting for the 10 ms timer.

#include "serial/dialogs/progress_bar.h"
#include "serial/dialogs/serial_window.h"
#include "serial/dialogs/transmit_window.h"
#include "remote/dashboard_settings.h"
#include "serial/heidenhain_block.h"
#include "serial/serial_connection.h"
#include "serial/serial_connection_manager.h"
#include "serial/serial_log.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/serial_peer/pty_peer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::PtyPeer;

constexpr int kPort = 7;       // COM8
constexpr int kOtherPort = 8;  // COM9

// Makes exactly `size` bytes of numbered lines, so a lost, repeated or swapped piece shows up in a
// comparison. The last line is usually cut: Program(10) is "N0 G01 X0." without the rest of its
// line. A shorter program is always the beginning of a longer one.
std::string Program(std::size_t size)
{
    std::string text;
    for (std::size_t line = 0; text.size() < size; ++line)
        text += "N" + std::to_string(line) + " G01 X" + std::to_string(line % 97) + ".5\n";
    text.resize(size);
    return text;
}

// A setup that puts the bytes of the file on the line and nothing else: binary code, no XON
// handling and no end character. A test that needs more, such as leading NULs or a block mode,
// changes the copy it gets.
SerialSetup StandardSetup(int port)
{
    SerialSetup setup;
    setup.Name = "Mill";
    setup.Port = port;
    setup.Baud = 115200;
    setup.Code = CodeBin;
    setup.XonMode = XonNotUsed;
    setup.TxEndChar.reset();
    return setup;
}

// Runs real transmit windows on a real connection manager. The windows and their ticks live on the
// test's thread while log messages may come from others, so the test waits for results by ticking
// and never assumes that one tick is enough.
class TransmitWindowThreads : public test::UiTest {
protected:
    TransmitWindowThreads()
    {
        // The start offset is shared by the whole process. It is cleared here and again in the
        // destructor, so that an offset set by one test cannot shorten the transfer of another.
        TxStartOffset() = 0;
        manager_->Start();
        previous_sink_ = SetSerialLogSink([this](std::string_view message) {
            std::lock_guard lock(log_mutex_);
            logs_.emplace_back(message);
        });
    }

    ~TransmitWindowThreads() override
    {
        // The order matters: the windows close first, their deferred deletion runs while the
        // manager still exists, and then the manager stops. The sink goes back after that, because
        // it captures this fixture and must not be called once the fixture is gone.
        table_.CloseAll();
        test::ProcessPendingEvents();
        manager_->Stop();
        SetSerialLogSink(previous_sink_);
        TxStartOffset() = 0;
    }

    // A started window entered in the test's table; null when Start failed.
    QPointer<CTransmit> Open(const SerialSetup& setup, const std::filesystem::path& file)
    {
        // Nothing here deletes the window. The tests hold it through a QPointer, which turns null
        // when Qt destroys the object, and that is how they see that a window has gone.
        auto* window = new CTransmit();
        if (!window->Start(manager_, file, setup, DashboardSettings::DefaultRs232Font()))
            return nullptr;
        // The result is not checked, because a setup without a port gets a window but no slot.
        // Such a window receives no ticks and is not reached by CloseAll, so its test has to close
        // it.
        table_.Enter(setup.Port, *window);
        return window;
    }

    // Ticks (and lets deleteLater run) until `done` holds; false after the
    // deadline. `after_tick` looks between a tick and the events after it.
    bool TickUntil(const std::function<bool()>& done, const std::function<void()>& after_tick = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + test::kPeerWait;
        // The condition is checked before the first tick, so one that already holds costs no tick.
        // It runs again on each round, and a condition may therefore also play the peer and send
        // answers.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            table_.TickAll();
            if (after_tick)
                after_tick();
            test::ProcessPendingEvents();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::vector<std::string> Logs()
    {
        // Log messages can be added from another thread, so the list is copied under the lock and
        // the caller reads its own copy.
        std::lock_guard lock(log_mutex_);
        return logs_;
    }

    static QString StatusText(CTransmit& window)
    {
        // The label is found by its object name, so renaming that control breaks each test that
        // reads the status.
        return window.findChild<QLabel*>(QStringLiteral("id1302"))->text();
    }

    test::TempDir dir_;
    test::ScriptedMessageBoxes boxes_;
    SerialWindowTable table_;
    std::shared_ptr<SerialConnectionManager> manager_ = std::make_shared<SerialConnectionManager>();
    SerialLogSink previous_sink_;
    std::mutex log_mutex_;
    std::vector<std::string> logs_;
};

TEST_F(TransmitWindowThreads, LeadInDataAndEndCharacterEndAt100AndTheWindowStaysOpen)
{
    PtyPeer peer(kPort);
    SerialSetup setup = StandardSetup(kPort);
    setup.TxNullCount = 10;
    setup.TxEndChar = '%';
    const auto file = dir_.WriteFile("1000.nc", Program(1000));
    QPointer<CTransmit> window = Open(setup, file);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Transmit: " + file.string() + " using setup: Mill"));

    // The line carries 10 NULs, 1000 bytes of file and 1 end character, 1011 in all. The window
    // can show 100 before the peer has read the last of them, so both are waited for.
    ASSERT_TRUE(TickUntil([&] { return window->Percent() == 100 && peer.ReceivedCount() >= 1011; }));
    // The total is 10 + 1000; the end character is sent but not counted.
    EXPECT_EQ(window->Total(), 1010);
    EXPECT_EQ(peer.Received(), std::string(10, '\0') + Program(1000) + "%");
    EXPECT_EQ(window->ProgressBar()->Percent(), 100);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(table_.At(kPort), window.data());
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(TransmitWindowThreads, ProgressCountsTheWholeFile)
{
    struct Case {
        const char* what;
        bool readable;
        std::int64_t start;
        int percent;
    };
    // The percentage is what was sent out of the whole file, so starting at 400 of 1000 bytes ends
    // at 600 / 1000 = 60. Without a readable file the total is -1 and the percentage must stay at
    // 0.
    const Case cases[] = {
        {"from a start offset in mid-file: below 100", true, 400, 60},
        {"a file that cannot be read: no bytes, stays 0", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer(kPort);
        const auto file = c.readable ? dir_.WriteFile("p.nc", Program(1000)) : dir_.Path() / "gone.nc";
        TxStartOffset() = c.start;
        QPointer<CTransmit> window = Open(StandardSetup(kPort), file);
        ASSERT_TRUE(window);
        // The connection can still be null on the first rounds, so it is tested before it is used.
        ASSERT_TRUE(TickUntil([&] { return window->Connection() && window->Connection()->IsFileDone(); }));
        // One more tick, so the window takes over the final count of a connection that may have
        // finished after the last tick.
        table_.TickAll();
        EXPECT_EQ(window->Percent(), c.percent);
        EXPECT_EQ(window->Total(), c.readable ? 1000 : -1);
        // Every byte, and then nothing more.
        const std::size_t expected = c.readable ? 1000 - c.start : 0;
        EXPECT_TRUE(peer.WaitForBytes(expected, test::kPeerWait));
        // The count has to be the same after 50 ms of silence, which rules out bytes that come
        // late or in excess.
        EXPECT_EQ(peer.WaitForQuiet(50ms, test::kPeerWait), expected);
        // The next pass opens the same port, so this window must have left its slot and be gone
        // before the loop goes on.
        window->CloseWithoutAsking();
        test::ProcessPendingEvents();
        EXPECT_FALSE(window);
    }
}

TEST_F(TransmitWindowThreads, ExitAsksFirstAndClosingStopsAfterTheWriteInFlight)
{
    PtyPeer peer(kPort);
    peer.PauseReading(true);  // the pty fills up: the transfer stalls mid-file
    // Far more than a pty holds while nobody reads, so the transfer cannot reach the end before
    // the test asks to leave.
    const std::string program = Program(200'000);
    QPointer<CTransmit> window = Open(StandardSetup(kPort), dir_.WriteFile("big.nc", program));
    ASSERT_TRUE(window);
    ASSERT_TRUE(TickUntil([&] { return window->Percent() > 0; }));
    const int stalled = window->Percent();
    EXPECT_LT(stalled, 100);

    // Saves a picture of the half-finished transfer when the variable names a folder. No check
    // depends on it.
    if (const char* folder = std::getenv("OVRA_GRAB_DIR"))
        test::GrabWidgetImage(*window).save(QString::fromLocal8Bit(folder) + "/transmit_window.png");

    // The answer is set beforehand, because OnExit asks the question and acts on the reply within
    // the same call.
    boxes_.Answer(DialogResult::No);
    window->OnExit();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Are you sure you want to exit?");
    EXPECT_EQ(boxes_.Shown()[0].caption, "Warning");
    EXPECT_EQ(boxes_.Shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes_.Shown()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(window && window->isVisible());

    // Yes: the port is free at once, and nothing after the write in flight goes out.
    std::weak_ptr<SerialConnection> connection = window->Connection();
    boxes_.Answer(DialogResult::Yes);
    window->OnExit();
    // Checked before events are processed: the slot is free as soon as OnExit returns, while the
    // window object is deleted only when the events run.
    EXPECT_FALSE(table_.IsBusy(kPort));
    test::ProcessPendingEvents();
    EXPECT_FALSE(window);
    peer.PauseReading(false);
    const std::size_t received = peer.WaitForQuiet(100ms, test::kPeerWait);
    EXPECT_LT(received, program.size());
    // What did arrive must be the unbroken beginning of the program, wherever the transfer
    // stopped.
    EXPECT_EQ(peer.Received(), program.substr(0, received));
    const auto deadline = std::chrono::steady_clock::now() + test::kPeerWait;
    // The loop only sleeps, so the connection has to be released by another thread. The test holds
    // it weakly, since a shared pointer of its own would keep it alive and the wait could never
    // succeed.
    while (!connection.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(connection.expired());
    EXPECT_TRUE(Logs().empty());
}

TEST_F(TransmitWindowThreads, TwoPortsSendSideBySide)
{
    PtyPeer first(kPort);
    PtyPeer second(kOtherPort);
    // The shorter program alone would be the beginning of the longer one. The added B makes its
    // end its own, so it cannot be mistaken for a piece of the other.
    const std::string a = Program(30'000), b = Program(20'000) + "B";
    QPointer<CTransmit> one = Open(StandardSetup(kPort), dir_.WriteFile("a.nc", a));
    QPointer<CTransmit> two = Open(StandardSetup(kOtherPort), dir_.WriteFile("b.nc", b));
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(TickUntil([&] { return one->Percent() == 100 && two->Percent() == 100; }));
    EXPECT_NE(one->Connection(), two->Connection());
    EXPECT_TRUE(first.WaitForBytes(a.size(), test::kPeerWait));
    EXPECT_TRUE(second.WaitForBytes(b.size(), test::kPeerWait));
    EXPECT_EQ(first.Received(), a);
    EXPECT_EQ(second.Received(), b);
}

TEST_F(TransmitWindowThreads, APortThatCannotBeOpenedIsShownInTheStatusLine)
{
    // Points COM8, which is port index 7, at a path that does not exist, so opening it fails on
    // any machine.
    const test::ScopedEnvironment missing("OVRADNC_COM8", (dir_.Path() / "no-such-tty").string());
    QPointer<CTransmit> window = Open(StandardSetup(kPort), dir_.WriteFile("p.nc", "G0\n"));
    ASSERT_TRUE(window);
    // Opening fails after Start has already succeeded, so the message turns up in the status line
    // during the ticks and not in a message box.
    ASSERT_TRUE(TickUntil([&] { return !StatusText(*window).isEmpty(); }));
    EXPECT_TRUE(StatusText(*window).contains("COM8")) << StatusText(*window).toStdString();
    EXPECT_TRUE(StatusText(*window).contains("Could not open COM port")) << StatusText(*window).toStdString();
    EXPECT_EQ(window->Percent(), 0);
}

TEST_F(TransmitWindowThreads, ASetupWithoutAPort)
{
    // Standard modes: the window opens, says why nothing moves, and has no slot.
    QPointer<CTransmit> window = Open(StandardSetup(kNoSerialPort), dir_.WriteFile("p.nc", "G0\n"));
    ASSERT_TRUE(window);
    // This window has no slot and gets no ticks, so the text must be there as soon as Start
    // returns.
    EXPECT_EQ(StatusText(*window), "Could not open COM port");
    EXPECT_EQ(window->TablePort(), -1);
    // CloseAll in the fixture goes through the table and would not find this window.
    window->CloseWithoutAsking();

    // Block modes open the port themselves: the failure is shown and the window goes.
    SerialSetup heidenhain = StandardSetup(kNoSerialPort);
    heidenhain.XonMode = XonHeidenhain;
    // A block mode fails inside Start, so Open gives null and the reason comes in a message box
    // instead of the status line.
    EXPECT_FALSE(Open(heidenhain, dir_.WriteFile("p.nc", "G0\n")));
    EXPECT_EQ(boxes_.Texts(), std::vector<QString>{"Could not open COM port"});
    test::ProcessPendingEvents();
}

// ---- block modes: the peer plays the control ----------------------------------

std::string HeidenhainRequest(std::string_view name)
{
    std::string block{kHeidenhainSoh};
    block += name;
    block += kHeidenhainEtb;
    // The check character is computed over everything so far, from SOH through ETB, so it has to
    // be added last.
    block += static_cast<char>(HeidenhainBlockCheck(block));
    return block;
}

TEST_F(TransmitWindowThreads, HeidenhainAt300BaudEndsWithTheEtxOnTheLineAndTheWindowGoneAfterItsTick)
{
    PtyPeer peer(kPort);
    SerialSetup setup = StandardSetup(kPort);
    setup.XonMode = XonHeidenhain;
    setup.Baud = 300;
    QPointer<CTransmit> window = Open(setup, dir_.WriteFile("p.nc", "%45\r\nG1 X10\r\nM30\r\n"));
    ASSERT_TRUE(window);
    // The request names program 45, the number on the first line of the file.
    peer.Send(HeidenhainRequest("45"));

    // The control answers every block with ACK.
    std::size_t answered = 0;
    bool gone_inside_tick = false;
    ASSERT_TRUE(TickUntil(
        [&] {
            const std::string received = peer.Received();
            // A full block ends in ETB and one check character, so ETB is the last byte but one.
            // The length already answered is remembered, because this runs on each round and would
            // otherwise acknowledge the same block again and again.
            if (received.size() >= 2 && received.size() > answered && received[received.size() - 2] == kHeidenhainEtb) {
                answered = received.size();
                peer.Send("\x06");
            }
            return window.isNull();
        },
        [&] {
            // The tick that ended the transfer freed the port; the window
            // itself goes only after that tick.
            if (window && table_.At(kPort) == nullptr)
                gone_inside_tick = true;
        }));
    // Set only if some tick left the slot empty while the window still existed, which shows that a
    // window is not deleted while its own tick is running.
    EXPECT_TRUE(gone_inside_tick);
    // The ETX reaches the peer, and nothing follows it.
    EXPECT_TRUE(TickUntil([&] {
        const std::string received = peer.Received();
        return !received.empty() && received.back() == '\x03';
    }));
    const std::string received = peer.WaitForQuiet(50ms, test::kPeerWait) > 0 ? peer.Received() : "";
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), '\x03');
    // The last line of the program did go out as a block, so the ETX closes a full transfer and
    // not one that was broken off.
    EXPECT_NE(received.find(MakeHeidenhainBlock("M30")), std::string::npos);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(TransmitWindowThreads, MazakAnswersTheControlUntilTheLastLine)
{
    PtyPeer peer(kPort);
    SerialSetup setup = StandardSetup(kPort);
    setup.XonMode = XonMazak;
    QPointer<CTransmit> window = Open(setup, dir_.WriteFile("p.nc", "p2head_\r\np1abc_\r\n"));
    ASSERT_TRUE(window);
    // The literal is split because a hex escape takes in all hex digits that follow, and a, b and
    // c are such digits. The expected bytes carry the abc of p1abc_ and nothing of the p2head_
    // line.
    const std::string answer("p00\x02" "abc\x03\x04");
    peer.Send("p4\x04");
    ASSERT_TRUE(TickUntil([&] { return peer.ReceivedCount() >= answer.size(); }));
    // The only answer is out and the percentage is full, but the window stays until the control
    // asks again.
    EXPECT_EQ(window->Percent(), 100);
    // The next request finds no line left: the transfer is over.
    peer.Send("p4\x04");
    ASSERT_TRUE(TickUntil([&] { return window.isNull(); }));
    EXPECT_EQ(peer.Received(), answer);
    EXPECT_FALSE(table_.IsBusy(kPort));
}

TEST_F(TransmitWindowThreads, AHeidenhainControlThatNeverAnswersStillLetsTheUserLeave)
{
    PtyPeer peer(kPort);
    SerialSetup setup = StandardSetup(kPort);
    setup.XonMode = XonHeidenhain;
    QPointer<CTransmit> window = Open(setup, dir_.WriteFile("p.nc", "%1\r\nG0\r\n"));
    ASSERT_TRUE(window);
    // Each tick has to return although nothing was received. One that waited for the control would
    // hang here, and the user could not reach the exit.
    for (int i = 0; i < 5; ++i)
        table_.TickAll();
    boxes_.Answer(DialogResult::Yes);
    window->OnExit();
    EXPECT_FALSE(table_.IsBusy(kPort));
    test::ProcessPendingEvents();
    EXPECT_FALSE(window);
}

}  // namespace
}  // namespace ovra
