/*
 * Checks the mouse state machine of a pin button without any window, plus the arithmetic that cuts
 * its bitmap strip into cells. Play feeds a string of one-letter events to a PushPinState and
 * counts the releases that count as clicks. The table then compares the final image and that
 * count. The remaining tests cover leave tracking, setting the pin from code, long click runs and
 * cell sizes.
 */
#include "editor/calculators/base/push_pin_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

// A script of mouse events: P press, I move inside, O move outside, R release
// inside, X release outside, C capture lost, L leave.
struct PinCase {
    const char* name;
    bool push_pin;
    bool start_pinned;
    const char* events;
    // As the cases below show, 0 is flat, 1 hot, 2 pressed, 3 pinned and 4 pinned hot. A plain
    // button has three frames, so its images stop at 2.
    int image;          // the image shown at the end
    int commands_sent;  // clicks that reached the notify window
};

// The state carries over from one call to the next, so a long sequence can be played in pieces.
// Move's result is dropped here; it matters only for leave tracking, which has its own test.
int Play(PushPinState& pin, const std::string& events)
{
    int sent = 0;
    for (const char event : events) {
        switch (event) {
        case 'P': pin.Press(); break;
        case 'I': pin.Move(true); break;
        case 'O': pin.Move(false); break;
        // Release returns true when the click should be sent. Releasing inside is not enough by
        // itself to describe a click: the script also has a press before it.
        case 'R': sent += pin.Release(true) ? 1 : 0; break;
        case 'X': sent += pin.Release(false) ? 1 : 0; break;
        case 'C': pin.CaptureLost(); break;
        case 'L': pin.Leave(); break;
        default: ADD_FAILURE() << "unknown event " << event;
        }
    }
    return sent;
}

TEST(PushPinState, FollowsTheMouse)
{
    // In "IPIR" the press shows 2 and the release inside toggles the pin, giving image 3 and one
    // command. A further "I" makes it 4. In "IPOX" the release is outside, so nothing is sent and
    // the pin state stays as it was.
    const PinCase cases[] = {
        {"hover shows hot", true, false, "I", 1, 0},
        {"press shows pressed", true, false, "IP", 2, 0},
        {"a click pins", true, false, "IPIR", 3, 1},
        {"the hot pinned image once the mouse moves again", true, false, "IPIRI", 4, 1},
        {"two clicks unpin", true, false, "IPIRIPIR", 0, 2},
        {"pressed, dragged out and released outside: nothing", true, false, "IPOX", 0, 0},
        {"pinned, dragged out and released outside: still pinned", true, true, "IPOX", 3, 0},
        {"dragged out and back in before the release still clicks", true, false, "IPOIR", 3, 1},
        {"a pinned pin does not show pressed", true, true, "IP", 4, 0},
        {"leaving drops the hot image", true, false, "IL", 0, 0},
        {"leaving a pinned pin shows it flat pinned", true, true, "IL", 3, 0},
        {"capture lost keeps the image, the next move is hot", true, false, "IPCI", 1, 0},
        {"plain button: a click keeps its state", false, false, "IPIR", 2, 1},
        {"plain button: release outside keeps its state", false, false, "IPOX", 1, 0},
    };
    for (const auto& c : cases) {
        PushPinState pin(c.push_pin);
        if (c.start_pinned)
            pin.SetPinned(true);
        const int sent = Play(pin, c.events);
        EXPECT_EQ(pin.Image(), c.image) << c.name;
        EXPECT_EQ(sent, c.commands_sent) << c.name;
        // The button may still be down only when the script ends with a press; a release, a lost
        // capture or a leave must not leave it stuck.
        EXPECT_FALSE(pin.IsDown() && std::string(c.events).back() != 'P') << c.name;
    }
}

TEST(PushPinState, AsksForOneLeaveNotificationUntilItArrives)
{
    PushPinState pin;
    // True tells the caller to request a leave notification. Later moves return false while that
    // request is pending, and Leave() ends it, so the next move asks again even when it is
    // outside.
    EXPECT_TRUE(pin.Move(true));
    EXPECT_FALSE(pin.Move(true));
    EXPECT_TRUE(pin.IsTracking());
    pin.Leave();
    EXPECT_FALSE(pin.IsTracking());
    EXPECT_TRUE(pin.Move(false));
}

TEST(PushPinState, SetPinnedWorksInPushPinModeOnly)
{
    PushPinState pin(true);
    pin.SetPinned(true);
    EXPECT_TRUE(pin.IsPinned());
    EXPECT_EQ(pin.Image(), 3);
    pin.SetPinned(false);
    EXPECT_EQ(pin.Image(), 0);

    PushPinState plain(false);
    plain.SetPinned(true);
    EXPECT_FALSE(plain.IsPinned());
    EXPECT_EQ(plain.Frames(), 3);
}

TEST(PushPinState, AHundredClicksEndWhereTheyStarted)
{
    PushPinState pin;
    int sent = 0;
    // No move comes before the press, so a click does not depend on a hover. An even number of
    // toggles ends unpinned, and the 101st click below pins.
    for (int i = 0; i < 100; ++i)
        sent += Play(pin, "PR");
    EXPECT_EQ(sent, 100);
    EXPECT_FALSE(pin.IsPinned());
    sent += Play(pin, "PR");
    EXPECT_TRUE(pin.IsPinned());
}

TEST(PushPinState, CellIsTheStripWidthOverItsFrames)
{
    // 120 pixels over 6 frames gives 20, and 60 over 3 gives the same; the height passes through
    // unchanged.
    EXPECT_EQ(PushPinCellSize(120, 19, 6, true).width, 20);
    EXPECT_EQ(PushPinCellSize(120, 19, 6, true).height, 19);
    EXPECT_EQ(PushPinCellSize(60, 19, 3, true).width, 20);
    EXPECT_EQ(PushPinCellSize(120, 19, 6, false).width, 120);  // no bitmap id: the whole strip
}

}  // namespace
}  // namespace ovra
