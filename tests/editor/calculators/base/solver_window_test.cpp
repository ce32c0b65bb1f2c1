/*
 * Tests the calculator window and its pin button as live widgets, using CSolverRPM as the concrete
 * window. Clicks go to the pin, which toggles itself and notifies the window; the window then
 * changes its on-top state and lets the watch timer roll it up and down. The tests call OnTimer
 * themselves and replace the pointer source, so a roll needs no waiting and no real mouse. Later
 * tests use CPushPinButton alone, with a parent that records commands, to check where clicks go
 * and how the button sizes itself.
 */
#include "editor/calculators/base/solver.h"

#include "editor/calculators/base/command_target.h"
#include "editor/calculators/base/push_pin_button.h"
#include "editor/calculators/live/live_calculators.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

using test::ProcessPendingEvents;

class SolverWindow : public test::UiTest {
protected:
    SolverWindow()
    {
        window_.Create();
        window_.show();
        ProcessPendingEvents();
    }

    CPushPinButton& Pin() { return window_.PinButton(); }

    // A press and release with the mouse inside the pin.
    void ClickPin()
    {
        // (10, 9) is about the middle of the 20 by 19 pin.
        QTest::mouseClick(&Pin(), Qt::LeftButton, {}, QPoint(10, 9));
        ProcessPendingEvents();
    }

    // Puts the pointer `offset` from the window's client origin.
    void PointerAt(QPoint offset)
    {
        // The offset is mapped when the window asks, not when it is set, so the pointer keeps its
        // place relative to the window if that moves. Negative y values lie above the client area,
        // where the caption is.
        window_.SetPointerSource([this, offset] { return window_.mapToGlobal(offset); });
    }

    void Watch(int sightings)
    {
        for (int i = 0; i < sightings; ++i)
            window_.OnTimer(SolverRoll::kWatchTimer);
    }

    // Runs a roll timer's ticks as the timer would, until it stops.
    void RunRollTimer(int timer)
    {
        // The roll ends by stopping its own timer, which ends this loop. After ten ticks the loop
        // gives up and the check below fails instead of hanging.
        for (int i = 0; i < 10 && window_.IsTimerRunning(timer); ++i)
            window_.OnTimer(timer);
        EXPECT_FALSE(window_.IsTimerRunning(timer));
    }

    CSolverRPM window_;
};

TEST_F(SolverWindow, StartsOnTopUnpinnedWithThePinInTheTopRightCorner)
{
    EXPECT_TRUE(window_.StaysOnTop());
    EXPECT_FALSE(Pin().IsPinned());
    EXPECT_EQ(Pin().State().Image(), 0);
    EXPECT_EQ(FindControl(&window_, CSolver::kPinId), &Pin());
    EXPECT_EQ(Pin().size(), QSize(20, 19));
    // The exact position depends on the layout, so only the right half and the top ten pixels are
    // required.
    EXPECT_GT(Pin().x(), window_.width() / 2);
    EXPECT_LT(Pin().y(), 10);
    EXPECT_TRUE(window_.IsTimerRunning(SolverRoll::kWatchTimer));
    // Having no parent makes it a top-level window of its own.
    EXPECT_EQ(window_.parentWidget(), nullptr);
}

TEST_F(SolverWindow, TwoClicksOnThePinPinAndUnpinIt)
{
    ClickPin();
    EXPECT_TRUE(Pin().IsPinned());
    EXPECT_EQ(Pin().State().Image(), 3);
    // The window is on top from the start, so the first click leaves that as it is. Only
    // unpinning, the second click, takes it off top.
    EXPECT_TRUE(window_.StaysOnTop());
    EXPECT_TRUE(window_.isVisible());

    ClickPin();
    EXPECT_FALSE(Pin().IsPinned());
    EXPECT_EQ(Pin().State().Image(), 0);
    EXPECT_FALSE(window_.StaysOnTop());
    // Qt hides a widget when its window flags change, so without a new show() the window would
    // vanish on unpinning.
    EXPECT_TRUE(window_.isVisible());  // shown again after the flag change
}

TEST_F(SolverWindow, AClickEndingOutsideThePinChangesNothing)
{
    QTest::mousePress(&Pin(), Qt::LeftButton, {}, QPoint(10, 9));
    // (60, 40) is outside the 20 by 19 pin. The release is still delivered to the pin, as it would
    // be with the mouse captured, and must cancel the click.
    QTest::mouseMove(&Pin(), QPoint(60, 40));
    QTest::mouseRelease(&Pin(), Qt::LeftButton, {}, QPoint(60, 40));
    ProcessPendingEvents();
    EXPECT_FALSE(Pin().IsPinned());
    EXPECT_FALSE(Pin().State().IsDown());
    EXPECT_TRUE(window_.StaysOnTop());
}

TEST_F(SolverWindow, AHundredClicksLeaveItUnpinnedAndOffTop)
{
    for (int i = 0; i < 100; ++i)
        QTest::mouseClick(&Pin(), Qt::LeftButton, {}, QPoint(10, 9));
    ProcessPendingEvents();
    // An even number of clicks ends unpinned. Events are processed only once, after the loop, so
    // the many flag changes must also leave the window visible.
    EXPECT_FALSE(Pin().IsPinned());
    EXPECT_FALSE(window_.StaysOnTop());
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(SolverWindow, APinnedWindowRollsUpToItsCaptionAndBackToItsFullSize)
{
    const QSize full = window_.size();
    ClickPin();
    // Measured from the client origin, this is 200 pixels past the bottom right corner, well
    // outside the watch area.
    PointerAt(QPoint(full.width() + 200, full.height() + 200));
    // One sighting only arms the roll; the second, below, starts its timer.
    Watch(1);
    EXPECT_FALSE(window_.IsTimerRunning(SolverRoll::kRollUpTimer));
    Watch(1);
    ASSERT_TRUE(window_.IsTimerRunning(SolverRoll::kRollUpTimer));
    RunRollTimer(SolverRoll::kRollUpTimer);
    EXPECT_TRUE(window_.IsRolledUp());
    // size() leaves out the window frame, so the caption's own height is not in this number and
    // only the 5 remain.
    EXPECT_EQ(window_.size(), QSize(full.width(), 5));  // the caption and 5 pixels

    // The pointer over the caption brings it back.
    PointerAt(QPoint(20, -5));
    Watch(1);
    ASSERT_TRUE(window_.IsTimerRunning(SolverRoll::kRollDownTimer));
    // A single tick is run by hand to catch the moment the window is too tall. The remaining ticks
    // then put back the exact size saved at the start.
    window_.OnTimer(SolverRoll::kRollDownTimer);
    EXPECT_GT(window_.height(), full.height());  // one tick taller than full, as the roll goes
    RunRollTimer(SolverRoll::kRollDownTimer);
    EXPECT_FALSE(window_.IsRolledUp());
    EXPECT_EQ(window_.size(), full);
}

TEST_F(SolverWindow, AnUnpinnedWindowNeverShrinks)
{
    const QSize full = window_.size();
    PointerAt(QPoint(-500, -500));
    // Two sightings would be enough to roll up a pinned window, so five leave no doubt that the
    // pin is what matters.
    Watch(5);
    EXPECT_FALSE(window_.IsTimerRunning(SolverRoll::kRollUpTimer));
    EXPECT_EQ(window_.size(), full);
}

TEST_F(SolverWindow, ARolledUpWindowShownAgainStaysRolledUpUntilThePointerComesBack)
{
    const QSize full = window_.size();
    ClickPin();
    PointerAt(QPoint(-500, -500));
    Watch(2);
    RunRollTimer(SolverRoll::kRollUpTimer);
    // Hiding and showing must not restore the size, or the roll state and the real height would
    // disagree.
    window_.hide();
    window_.show();
    ProcessPendingEvents();
    EXPECT_TRUE(window_.IsRolledUp());
    EXPECT_EQ(window_.height(), 5);
    // y = 2 lies within the 5 pixels still showing, so one sighting there starts the roll down.
    PointerAt(QPoint(10, 2));
    Watch(1);
    RunRollTimer(SolverRoll::kRollDownTimer);
    EXPECT_EQ(window_.size(), full);
}

TEST_F(SolverWindow, EnterKeepsItOpenEscapeAndCloseHideIt)
{
    auto* speed = FindControl<QLineEdit>(&window_, 1885);
    ASSERT_NE(speed, nullptr);
    test::TypeText(window_, 1885, QStringLiteral("100"));
    // A dialog normally takes Enter as its default action and may close. Both the main and the
    // keypad key are tried, as Qt reports them as different keys.
    QTest::keyClick(speed, Qt::Key_Return);
    QTest::keyClick(speed, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window_.isVisible());

    QTest::keyClick(speed, Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible());
    window_.show();
    // The typed text surviving shows that the same window was hidden and shown again, not rebuilt.
    EXPECT_EQ(speed->text(), QStringLiteral("100"));

    window_.close();  // the close button: hidden, not destroyed
    EXPECT_FALSE(window_.isVisible());
    window_.show();
    EXPECT_EQ(speed->text(), QStringLiteral("100"));
    EXPECT_TRUE(window_.IsTimerRunning(SolverRoll::kWatchTimer));
}

TEST_F(SolverWindow, TheWatchKeepsRunningWhileHidden)
{
    window_.hide();
    // Since hiding does not stop the timer, showing the window again need not restart it.
    EXPECT_TRUE(window_.IsTimerRunning(SolverRoll::kWatchTimer));
}

// A window that records the commands its children send.
class RecordingTarget : public QWidget, public CommandTarget {
public:
    // Keeps every command in order of arrival, so a test sees both a missing and a doubled click.
    void OnCommand(int control_id) override { commands.push_back(control_id); }
    std::vector<int> commands;
};

// Adds nothing of its own; it gives the button tests their own name on the shared UI fixture.
class PushPinButton : public test::UiTest {};

TEST_F(PushPinButton, SendsItsClickToTheNotifyWindowOrElseToItsParent)
{
    // The parent is declared before the buttons so that they are destroyed first. A QWidget
    // deletes the children it still has, which would be fatal for objects on the stack.
    RecordingTarget parent;
    RecordingTarget notify;
    parent.resize(100, 100);
    CPushPinButton to_parent;
    to_parent.SetBitmap(231, true, nullptr);
    to_parent.Create(QRect(0, 0, 40, 40), &parent, 77);
    CPushPinButton to_notify;
    to_notify.SetBitmap(231, true, &notify);
    to_notify.Create(QRect(50, 0, 40, 40), &parent, 78);
    parent.show();

    QTest::mouseClick(&to_parent, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&to_notify, Qt::LeftButton, {}, QPoint(5, 5));
    // Each list holds exactly one id: a click goes to the notify window or to the parent, not to
    // both, even though both buttons sit in the same parent.
    EXPECT_EQ(parent.commands, std::vector<int>{77});
    EXPECT_EQ(notify.commands, std::vector<int>{78});
}

TEST_F(PushPinButton, SizesItselfToOneCellWhateverItWasGiven)
{
    QWidget parent;
    CPushPinButton pin;
    pin.SetBitmap(231, true, nullptr);
    pin.Create(QRect(30, 10, 60, 45), &parent, 1883);
    EXPECT_EQ(pin.size(), QSize(20, 19));
    EXPECT_EQ(pin.pos(), QPoint(30, 10));
    // The button shrank from 60 by 45 to 20 by 19 at the same corner, so the union of both areas
    // equals the rectangle it was given.
    EXPECT_EQ(pin.RectInParent(), QRect(30, 10, 60, 45));  // old and new area together
    pin.resize(50, 50);
    ProcessPendingEvents();
    // Reloading measures the cell again and undoes the resize to 50 by 50.
    pin.ReloadBitmap();
    EXPECT_EQ(pin.size(), QSize(20, 19));

    // Three images of 20 from the same strip in plain mode: cells of 40.
    pin.SetBitmap(231, false, nullptr);
    pin.ReloadBitmap();
    // Six cells of 20 make a strip 120 wide, and 120 over the three frames of plain mode is 40.
    // The new mode reaches the size through ReloadBitmap.
    EXPECT_EQ(pin.size(), QSize(40, 19));
}

TEST_F(PushPinButton, APlainButtonClicksWithoutToggling)
{
    RecordingTarget parent;
    CPushPinButton button;
    button.SetBitmap(231, false, nullptr);
    button.Create(QRect(0, 0, 40, 19), &parent, 5);
    parent.show();
    // Has no effect on a plain button, so the check below would also catch a pin set from code.
    // Both clicks still send the button's id, 5.
    button.SetPinned(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.IsPinned());
    EXPECT_EQ(parent.commands, (std::vector<int>{5, 5}));
}

}  // namespace
}  // namespace ovra
