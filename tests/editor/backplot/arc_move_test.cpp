/*
 * Tests how AddArcMove turns the words of a block into arc samples followed by a feed move. Block
 * and Codes build its input, the register state and the G codes in force, and RecordingMotion
 * stands in for the real path and keeps whatever is sent to it. The tests then examine the
 * recorded moves: the angles of the samples around the expected centre, their number, or the axes
 * along which they vary. The state is examined too, because the handler writes computed centre
 * offsets back into it.
 */
#include "editor/backplot/arc_move.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Records the moves a handler makes, from a given position.
class RecordingMotion final : public PathMotionSink {
public:
    struct Move {
        char kind;   // 'r' rapid, 'f' feed, 'a' arc sample
        float x, y, z;
    };
    explicit RecordingMotion(PathPosition start) : m_Position(start) {}

    void Rapid(float x, float y, float z, std::uint64_t) override { Add('r', x, y, z); }
    void Feed(SeriesKey, float x, float y, float z, std::uint64_t) override { Add('f', x, y, z); }
    void ArcPoint(SeriesKey, float x, float y, float z, std::uint64_t) override { Add('a', x, y, z); }
    PathPosition Position() const override { return m_Position; }
    std::optional<float> Height() const override { return m_Position.z; }

    std::vector<Move> moves;

private:
    void Add(char kind, float x, float y, float z)
    {
        moves.push_back({kind, x, y, z});
        // The position follows each recorded move, so a handler that asks for Position() halfway
        // sees its own last point and not the start.
        m_Position = {x, y, z};
    }
    PathPosition m_Position;
};

using Words = std::initializer_list<std::pair<char, float>>;

// A block's words into a state, as the interpreter stores them, after the
// words of an earlier block.
BlockState Block(Words words, Words earlier = {})
{
    BlockState state;
    for (const auto& [letter, value] : earlier)
        state.StoreFloat(letter, value);
    // Ends the earlier block: its values stay in the registers, but its letters no longer count as
    // given. The plane tests rely on that difference.
    state.BeginBlock();
    for (const auto& [letter, value] : words)
        state.StoreFloat(letter, value);
    return state;
}

GCodeSet Codes(std::initializer_list<std::int32_t> codes)
{
    GCodeSet set;
    for (std::int32_t code : codes)
        set.Insert(code);
    return set;
}

// The whole-degree angles of the samples seen from the centre, in the plane
// of the first two coordinates, counted from the first sample's angle on.
std::vector<int> SampleAngles(const std::vector<RecordingMotion::Move>& moves, double cu, double cv, int first)
{
    std::vector<int> angles;
    for (const auto& move : moves) {
        if (move.kind != 'a')
            continue;
        double angle = std::atan2(move.y - cv, move.x - cu) * 180 / std::numbers::pi;
        // atan2 yields only -180 to 180, so each angle is shifted by full turns until it lies
        // within 180 of the one before. A counterclockwise arc leaving 180 reads -165 next, which
        // becomes 195. The first sample is matched to the expected first angle, which settles
        // which turn the list starts in.
        const double reference = angles.empty() ? first : angles.back();
        while (angle - reference > 180)
            angle -= 360;
        while (angle - reference < -180)
            angle += 360;
        angles.push_back(static_cast<int>(std::lround(angle)));
    }
    return angles;
}

std::vector<int> Range(int from, int to, int step)
{
    std::vector<int> values;
    // The sign of the step selects the comparison, and the end value is included: 180 down to 0 by
    // 15 gives 13 angles.
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.push_back(v);
    return values;
}

TEST(AddArcMove, SamplesEveryFifteenDegreesFromTheStartAngle)
{
    // For the R cases the chord from (0, 0) to (10, 0) is 10 and the radius 10, so the centre lies
    // sqrt(100 - 25) = 8.660254 to one side of (5, 0). A positive R takes the 60 degree arc and a
    // negative one the 300 degree arc, which is why the latter runs from -120 to -420 in 21
    // samples. In the full circle case start and end angle coincide, leaving a single sample.
    const struct {
        const char* name;
        std::int32_t code;
        std::initializer_list<std::pair<char, float>> words;
        double centreU, centreV;
        std::vector<int> angles;
    } cases[] = {
        {"G2 I5 over the top", 2, {{'X', 10}, {'Y', 0}, {'I', 5}, {'J', 0}}, 5, 0, Range(180, 0, -15)},
        {"G3 I5 under", 3, {{'X', 10}, {'Y', 0}, {'I', 5}, {'J', 0}}, 5, 0, Range(180, 360, 15)},
        {"G2 R10 short arc", 2, {{'X', 10}, {'Y', 0}, {'R', 10}}, 5, -8.660254, Range(120, 60, -15)},
        {"G2 R-10 long arc", 2, {{'X', 10}, {'Y', 0}, {'R', -10}}, 5, 8.660254, Range(-120, -420, -15)},
        {"G3 R10 short arc", 3, {{'X', 10}, {'Y', 0}, {'R', 10}}, 5, 8.660254, Range(-120, -60, 15)},
        {"G2 a full circle sweeps nothing", 2, {{'X', 0}, {'Y', 0}, {'I', 5}}, 5, 0, {180}},
        {"G3 a quarter from 12 to 9", 3, {{'X', -10}, {'Y', 0}, {'J', -10}}, 0, 0, Range(90, 180, 15)},
    };
    for (const auto& c : cases) {
        BlockState state = Block(c.words);
        RecordingMotion motion({0, 0, 0});
        // The quarter circle is the one case centred on the origin; with J-10 that requires a
        // start at (0, 10).
        if (c.centreU == 0 && c.centreV == 0)
            motion = RecordingMotion({0, 10, 0});
        ASSERT_TRUE(AddArcMove(Codes({c.code, 17}), state, motion, 1, 0)) << c.name;
        EXPECT_EQ(SampleAngles(motion.moves, c.centreU, c.centreV, c.angles.front()), c.angles) << c.name;
        ASSERT_FALSE(motion.moves.empty());
        const auto& end = motion.moves.back();
        // The arc closes with a feed to the programmed end. It is compared exactly, since the end
        // must come from the registers and not from the sine and cosine of the last sample.
        EXPECT_EQ(end.kind, 'f') << c.name;
        EXPECT_EQ(end.x, state.Number('X')) << c.name;
        EXPECT_EQ(end.y, state.Number('Y')) << c.name;
    }
}

TEST(AddArcMove, RadiusFormatStoresItsCentreOffsets)
{
    BlockState state = Block({{'X', 10}, {'Y', 0}, {'R', 10}});
    RecordingMotion motion({0, 0, 0});
    ASSERT_TRUE(AddArcMove(Codes({2}), state, motion, 1, 0));
    // The centre is (5, -8.66) and the start the origin, so the offsets equal the centre's
    // coordinates.
    EXPECT_FLOAT_EQ(state.Number('I'), 5);
    EXPECT_NEAR(state.Number('J'), -8.660, 0.001);
    EXPECT_TRUE(state.IsGiven('I'));
    EXPECT_FALSE(state.Previous['I'].Known);   // computed, not a word: Previous untouched
}

TEST(AddArcMove, DeclinesOrDrawsNothing)
{
    // A false result means the block is no arc for this handler, a true one that it was taken even
    // though nothing could be drawn. With R4 half the chord is 5, so no circle of that radius
    // passes through both ends. The last chord is about 4.2e38 long, above the float maximum of
    // about 3.4e38.
    const struct {
        const char* name;
        GCodeSet codes;
        Words words;
        bool handled;
    } cases[] = {
        {"no arc in force", Codes({1}), {{'X', 10}, {'I', 5}}, false},
        {"no I, J, K or R", Codes({2}), {{'X', 10}, {'Y', 0}}, false},
        {"R below half the chord", Codes({3}), {{'X', 10}, {'Y', 0}, {'R', 4}}, true},
        {"zero radius", Codes({2}), {{'X', 10}, {'Y', 0}, {'R', 0}}, true},
        {"a chord beyond float", Codes({2}), {{'X', 3e38F}, {'Y', -3e38F}, {'R', 1}}, true},
    };
    for (const auto& c : cases) {
        BlockState state = Block(c.words);
        RecordingMotion motion({0, 0, 0});
        EXPECT_EQ(AddArcMove(c.codes, state, motion, 1, 0), c.handled) << c.name;
        EXPECT_TRUE(motion.moves.empty()) << c.name;
    }
}

TEST(AddArcMove, HugeValuesStayWithinTheSampleBound)
{
    // Whatever the values, an arc is at most (2000 + 20000) / 15 samples.
    const Words cases[] = {
        {{'X', 3e38F}, {'Y', -3e38F}, {'R', 3e38F}},
        {{'X', 1e38F}, {'I', 3e38F}, {'J', 3e38F}},
        {{'X', 1e-38F}, {'I', 1e-38F}},
        {{'X', 10}, {'Y', 0}, {'R', 1e30F}},
    };
    for (const Words& words : cases) {
        BlockState state = Block(words);
        RecordingMotion motion({0, 0, 0});
        EXPECT_TRUE(AddArcMove(Codes({2}), state, motion, 1, 0));
        // 22,000 / 15 is 1466.67, so at most 1,467 samples counting the one at the start, plus the
        // closing feed.
        EXPECT_LE(motion.moves.size(), 1468U);
    }
}

TEST(AddArcMove, PlaneRulesPickTheAxes)
{
    // Each arc is a half circle of radius 5 from the origin; its samples lie
    // in the plane the rules choose, the third axis at its register's value
    // (set by an earlier block, so not given in this one).
    const struct {
        const char* name;
        GCodeSet codes;
        Words words;
        int u, v, third;   // 0 x, 1 y, 2 z
    } cases[] = {
        {"I and X with J: XY", Codes({2}), {{'X', 10}, {'I', 5}, {'J', 0}}, 0, 1, 2},
        {"X and Z with K: ZX", Codes({2}), {{'X', 0}, {'Z', 10}, {'K', 5}}, 0, 2, 1},
        {"Y and Z with K: YZ", Codes({2}), {{'Y', 0}, {'Z', 10}, {'K', 5}}, 1, 2, 0},
        {"G18 and I alone: ZX", Codes({2, 18}), {{'I', 5}}, 0, 2, 1},
        {"G19 and J alone: YZ", Codes({2, 19}), {{'J', 5}}, 1, 2, 0},
        {"G17 and I with Z: XY", Codes({2, 17}), {{'I', 5}, {'Z', 0}}, 0, 1, 2},
        {"R with X and Z: ZX", Codes({2}), {{'X', 10}, {'Z', 0}, {'R', 5}}, 0, 2, 1},
        {"R with Y and Z: YZ", Codes({2}), {{'Y', 10}, {'Z', 0}, {'R', 5}}, 1, 2, 0},
        {"I alone, no plane code: XY", Codes({2}), {{'I', 5}}, 0, 1, 2},
    };
    for (const auto& c : cases) {
        // Three different leftovers let the constant coordinate of the samples reveal which axis
        // was taken as the third: 7 is X, 8 is Y and 9 is Z, unless the block itself gives that
        // word.
        BlockState state = Block(c.words, {{'X', 7}, {'Y', 8}, {'Z', 9}});
        RecordingMotion motion({0, 0, 0});
        ASSERT_TRUE(AddArcMove(c.codes, state, motion, 1, 0)) << c.name;
        std::vector<std::array<float, 3>> samples;
        // The closing feed is left out because it goes to the programmed end, which may lie off
        // the sampled circle and would fake movement along an axis.
        for (const auto& move : motion.moves)
            if (move.kind == 'a')
                samples.push_back({move.x, move.y, move.z});
        // Stops the case here when there are too few samples, which also keeps the front() calls
        // below valid.
        ASSERT_GT(samples.size(), 2U) << c.name;
        bool movesU = false;
        bool movesV = false;
        for (const auto& sample : samples) {
            // The index picks the register letter, so a third axis of 1 reads 'Y'.
            EXPECT_FLOAT_EQ(sample[c.third], state.Number("XYZ"[c.third])) << c.name;
            // Both expected axes must stray more than 1 from the first sample. Had the handler
            // drawn in another plane, one of the two would be its constant third axis and would
            // never move.
            movesU = movesU || std::fabs(sample[c.u] - samples.front()[c.u]) > 1;
            movesV = movesV || std::fabs(sample[c.v] - samples.front()[c.v]) > 1;
        }
        EXPECT_TRUE(movesU && movesV) << c.name;
    }
}

}  // namespace
}  // namespace ovra
