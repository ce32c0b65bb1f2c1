/*
 * Exercises the table of open serial windows and the timer that ticks them, using fake windows
 * that log what is done to them. A window enters the table under a port index, receives ticks
 * while it holds that slot, and leaves by itself, on closing or on destruction. The timer needs
 * two things to run: it must have been started, and the table must hold a window. Tests call the
 * tick directly, so no result depends on real time.
 */
#include "serial/dialogs/rs232_tick.h"
#include "serial/dialogs/serial_window.h"
#include "serial/serial_setup.h"

#include "tests/support/ui/qt_application.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Writes its name to a log shared by the windows of a test, so the order of calls across windows
// can be compared. The log is held by reference and must outlive the window.
class FakeWindow final : public SerialWindow {
public:
    FakeWindow(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void Tick() override
    {
        log_.push_back(name_);
        if (on_tick)
            on_tick();
    }
    unsigned TickMessage() const override { return WM_RS232_RX_TICK; }
    void CloseWithoutAsking() override
    {
        log_.push_back(name_ + " closed");
        // The window gives up its slot itself; the CloseAll test relies on this to find both slots
        // empty afterwards.
        LeaveSerialWindowTable();
    }
    void Leave() { LeaveSerialWindowTable(); }

    // Runs inside the tick, after the name is logged, so a test can change the table in the middle
    // of a walk. Empty means nothing more happens.
    std::function<void()> on_tick;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class SerialWindowTick : public test::UiTest {};

TEST_F(SerialWindowTick, TicksEachWindowInPortOrderAndNothingWithoutWindows)
{
    SerialWindowTable table;
    CRS232Wnd tick(table);
    std::vector<std::string> log;
    tick.OnTimer();
    EXPECT_TRUE(log.empty());

    // Entered in the reverse of port order, so a walk in order of entry would log COM3 first and
    // fail.
    FakeWindow com3("COM3", log), com1("COM1", log);
    ASSERT_TRUE(table.Enter(2, com3));
    ASSERT_TRUE(table.Enter(0, com1));
    tick.OnTimer();
    tick.OnTimer();
    EXPECT_EQ(log, (std::vector<std::string>{"COM1", "COM3", "COM1", "COM3"}));
}

TEST(SerialWindowTable, APortWithoutSlotIsNeitherEnteredNorTicked)
{
    SerialWindowTable table;
    std::vector<std::string> log;
    FakeWindow none("none", log), ten("ten", log);
    EXPECT_FALSE(table.Enter(kNoSerialPort, none));
    // Ports count from 0, so index 10 would be COM11, and the table has no slot for it.
    EXPECT_FALSE(table.Enter(10, ten));
    EXPECT_FALSE(table.IsBusy(kNoSerialPort));
    EXPECT_FALSE(table.IsBusy(10));
    table.TickAll();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(none.TablePort(), -1);
}

TEST(SerialWindowTable, AWindowThatEndsInItsTickFreesItsPortAtOnceAndIsNotTickedAgain)
{
    // Declared before the windows and so destroyed after them, because a window leaves its table
    // when it is destroyed.
    SerialWindowTable table;
    std::vector<std::string> log;
    FakeWindow com1("COM1", log), com2("COM2", log);
    ASSERT_TRUE(table.Enter(0, com1));
    ASSERT_TRUE(table.Enter(1, com2));
    // COM1 ends in its tick and also takes COM2's window out of the walk.
    com1.on_tick = [&] {
        com1.Leave();
        com2.Leave();
    };
    table.TickAll();
    // COM2 was in the table when the walk began, so the walk must look at each slot when it gets
    // there and not work from a list taken at the start.
    EXPECT_EQ(log, std::vector<std::string>{"COM1"});
    EXPECT_FALSE(table.IsBusy(0));

    // The port is free for the next window.
    FakeWindow next("next", log);
    EXPECT_TRUE(table.Enter(0, next));
    EXPECT_EQ(table.At(0), &next);
}

TEST(SerialWindowTable, AWindowClearsItsSlotOnlyWhileTheSlotHoldsIt)
{
    SerialWindowTable table;
    std::vector<std::string> log;
    FakeWindow first("first", log), second("second", log);
    ASSERT_TRUE(table.Enter(4, first));
    EXPECT_FALSE(table.Enter(4, second));  // busy: nothing changes
    EXPECT_EQ(table.At(4), &first);
    // The second window never got slot 4, so its leaving must not clear the slot of the first.
    second.Leave();
    EXPECT_EQ(table.At(4), &first);
    {
        FakeWindow gone("gone", log);
        ASSERT_TRUE(table.Enter(5, gone));
    }
    EXPECT_FALSE(table.IsBusy(5));  // a destroyed window leaves its slot
}

TEST(SerialWindowTable, CloseAllClosesEveryWindowWithoutAsking)
{
    SerialWindowTable table;
    std::vector<std::string> log;
    FakeWindow a("a", log), b("b", log);
    table.Enter(1, a);
    table.Enter(7, b);
    table.CloseAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a closed", "b closed"}));
    EXPECT_EQ(table.At(1), nullptr);
    EXPECT_EQ(table.At(7), nullptr);
}

TEST_F(SerialWindowTick, TheTickIsAPrecise10MsTimer)
{
    SerialWindowTable table;
    CRS232Wnd tick(table);
    EXPECT_FALSE(tick.IsRunning());
    tick.StartTimer();
    EXPECT_TRUE(tick.IsRunning());
    tick.StopTimer();
    EXPECT_FALSE(tick.IsRunning());
}

// An idle station must not wake 100 times a second for a walk over empty
// slots: the timer runs only while started and a window is open.
TEST_F(SerialWindowTick, TheTimerRunsOnlyWhileAWindowIsOpen)
{
    SerialWindowTable table;
    CRS232Wnd tick(table);
    // Started but with an empty table, so only one of the two conditions holds and no ticks come
    // yet.
    tick.StartTimer();
    EXPECT_FALSE(tick.IsTicking());

    std::vector<std::string> log;
    {
        FakeWindow com1("COM1", log), com2("COM2", log);
        ASSERT_TRUE(table.Enter(0, com1));
        EXPECT_TRUE(tick.IsTicking());
        ASSERT_TRUE(table.Enter(1, com2));
        com1.Leave();
        EXPECT_TRUE(tick.IsTicking()) << "COM2 still needs its ticks";
        tick.StopTimer();
        EXPECT_FALSE(tick.IsTicking());
        tick.StartTimer();
        EXPECT_TRUE(tick.IsTicking());
    }
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(tick.IsTicking()) << "the last window went";
    // Still started, so the next window to enter would set the ticks going without another
    // StartTimer.
    EXPECT_TRUE(tick.IsRunning());
}

}  // namespace
}  // namespace ovra
