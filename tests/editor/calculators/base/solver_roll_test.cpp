/*
 * Checks the logic that rolls a pinned window up to its caption when the mouse stays away and down
 * again when it returns. Watch takes whether the mouse is inside and whether the window is pinned,
 * and says which roll to start. The caller then repeats the matching tick function, applying any
 * height it returns, until a tick says stop. The last tests cover the height formula and the area
 * that counts as inside.
 */
#include "editor/calculators/base/solver_roll.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

constexpr int kCaptionExtra = 23;  // a caption button of 18 plus 5
constexpr int kFullHeight = 150;   // whole window, caption included

using Start = SolverRoll::Start;

// Runs a roll timer until it stops; the heights it resized to.
std::vector<int> RunUp(SolverRoll& roll)
{
    // A tick may carry a height, a stop, both or neither, so the two are checked separately. The
    // limit of ten keeps a roll that never stops from hanging the test.
    std::vector<int> heights;
    for (int tick = 0; tick < 10; ++tick) {
        const SolverRoll::Tick t = roll.RollUpTick();
        if (t.height)
            heights.push_back(*t.height);
        if (t.stop)
            return heights;
    }
    ADD_FAILURE() << "the roll-up never stopped";
    return heights;
}

TEST(SolverRoll, APinnedWindowRollsUpToItsCaptionOnTheSecondSightingOutside)
{
    SolverRoll roll(kCaptionExtra, kFullHeight);
    // The first outside sighting only arms the roll and the second starts it, which also disarms
    // it. A sighting inside does not disarm, so the two need not be consecutive.
    EXPECT_EQ(roll.Watch(false, true), Start::none);
    EXPECT_TRUE(roll.IsLeaveArmed());
    EXPECT_EQ(roll.Watch(true, true), Start::none);  // inside in between: still armed
    EXPECT_TRUE(roll.IsLeaveArmed());
    EXPECT_EQ(roll.Watch(false, true), Start::roll_up);
    EXPECT_FALSE(roll.IsLeaveArmed());

    // Two ticks: the first shrinks to the caption, the second marks it rolled up.
    EXPECT_EQ(RunUp(roll), std::vector<int>{kCaptionExtra});
    EXPECT_TRUE(roll.IsRolledUp());
    EXPECT_EQ(roll.Percent(), 0);

    // Rolled up, outside sightings start nothing.
    EXPECT_EQ(roll.Watch(false, true), Start::none);
    EXPECT_EQ(roll.Watch(false, true), Start::none);
}

TEST(SolverRoll, RollsDownOverTheFullHeightForOneTickThenToTheFullSize)
{
    SolverRoll roll(kCaptionExtra, kFullHeight);
    // Two outside sightings and a finished roll-up bring the window to the rolled-up state that
    // roll-down starts from.
    roll.Watch(false, true);
    roll.Watch(false, true);
    RunUp(roll);

    EXPECT_EQ(roll.Watch(true, true), Start::roll_down);
    const SolverRoll::Tick first = roll.RollDownTick();
    ASSERT_TRUE(first.height);
    // 23 + 150 = 173, taller than the real window because the full height already includes the
    // caption. The second tick therefore carries no height and asks for the full size to be
    // restored instead.
    EXPECT_EQ(*first.height, kCaptionExtra + kFullHeight);
    EXPECT_FALSE(first.stop);
    const SolverRoll::Tick second = roll.RollDownTick();
    EXPECT_FALSE(second.height);
    EXPECT_TRUE(second.stop);
    EXPECT_TRUE(second.restore_full_size);
    EXPECT_FALSE(roll.IsRolledUp());
    EXPECT_EQ(roll.Percent(), 100);
}

TEST(SolverRoll, AnUnpinnedWindowNeverRolls)
{
    SolverRoll roll(kCaptionExtra, kFullHeight);
    // Without the pin, outside sightings do not even arm the roll, so pinning later starts from a
    // clean count.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(roll.Watch(false, false), Start::none);
    EXPECT_FALSE(roll.IsLeaveArmed());
}

TEST(SolverRoll, UnpinningARolledUpWindowLeavesItRolledUpUntilPinnedAgain)
{
    SolverRoll roll(kCaptionExtra, kFullHeight);
    roll.Watch(false, true);
    roll.Watch(false, true);
    RunUp(roll);
    // The mouse is inside but the window is unpinned, so it stays rolled up. Once pinned again,
    // one inside sighting is enough, with no arming as on the way up.
    EXPECT_EQ(roll.Watch(true, false), Start::none);
    EXPECT_TRUE(roll.IsRolledUp());
    EXPECT_EQ(roll.Watch(true, true), Start::roll_down);
}

TEST(SolverRoll, HeightTruncatesTheSinglePrecisionProduct)
{
    SolverRoll roll(10, 333);
    EXPECT_EQ(roll.HeightAt(0), 10);
    // Half of 333 is 166.5, cut to 166 before the caption's 10 is added.
    EXPECT_EQ(roll.HeightAt(50), 10 + 166);
    EXPECT_EQ(roll.HeightAt(100), 10 + 333);
}

TEST(SolverRoll, WatchAreaTakesTheCaptionAboveTheClientArea)
{
    // With a client area of 100 by 50 and a caption of 23, x runs from 0 to 99 and y from -23 to
    // 49; the right and bottom edges are already outside.
    struct Case {
        int x, y;
        bool inside;
    } const cases[] = {
        {0, 0, true},      {99, 49, true},   {100, 10, false}, {10, 50, false},
        {-1, 10, false},   {10, -23, true},  {10, -24, false}, {50, -10, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseInsideWatchArea(c.x, c.y, 100, 50, 23), c.inside) << c.x << ',' << c.y;
}

}  // namespace
}  // namespace ovra
