#include "editor/tools/cycle_time_estimate.h"
#include "nc/text_edit_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

namespace ovra {
namespace {

constexpr double kPi = std::numbers::pi;

std::uint64_t Estimate(std::u16string_view text, const CycleTimeSettings& settings, bool block_skip = true)
{
    TextEditDocument document;
    document.InsertText(text, false);
    return EstimateCycleTime(document, block_skip, settings);
}

constexpr CycleTimeSettings kMill{1000.0, 30.0, false};
constexpr CycleTimeSettings kMill600{600.0, 30.0, false};
constexpr CycleTimeSettings kLathe{1000.0, 30.0, true};

// A digit 1 and `zeros` zeros: 10^zeros as the program writes it.
std::u16string PowerOfTen(int zeros) { return u"1" + std::u16string(static_cast<std::size_t>(zeros), u'0'); }

TEST(CycleTimeEstimate, SecondsOfPrograms)
{
    const struct {
        const char* name;
        std::u16string text;
        CycleTimeSettings settings;
        std::uint64_t expected;
    } cases[] = {
        {"empty program", u"", kMill, 0},
        {"only comments", u"(SETUP SHEET)\n(NO MOVES)\n%", kMill, 0},
        {"two 10-unit rapids at 10 per second", u"G0 X10\nX20", kMill600, 2},
        {"feed 60 per minute", u"G1 X60 F60", kMill, 60},
        {"incremental the same", u"G91 G1 X60 F60", kMill, 60},
        {"a following Y moves only Y", u"G1 X60 F60\nY60", kMill, 120},
        {"incremental adds to the position", u"G91 G0 X10\nX10", kMill600, 2},
        {"absolute after incremental", u"G91 G0 X10\nG90 X10", kMill600, 1},
        {"lathe halves X", u"G1 X20 F60", kLathe, 10},
        {"lathe leaves Z", u"G1 Z20 F60", kLathe, 20},
        {"feed before any F runs at 60 per minute", u"G1 X60", kMill, 60},
        {"no motion yet times at the feed", u"X60", kMill, 60},
        {"tool change once for T and M6", u"T1 M6", kMill, 30},
        {"tool change once for two T", u"T1 T2 M06", kMill, 30},
        {"M6 alone changes the tool", u"M6", kMill, 30},
        {"a tool change per block", u"T1 M6\nT2 M6", kMill, 60},
        {"other M codes", u"M3 M8", kMill, 0},
        {"half circle clockwise", u"G2 X10 Y0 I5 J0 F60", kMill, 18},        // 5 pi x 1.15 = 18.06
        {"half circle counter-clockwise", u"G3 X10 Y0 I5 J0 F60", kMill, 18},
        {"lathe halves I", u"G18 G2 X20 Z0 I10 K0 F60", kLathe, 18},
        {"arc without centre or radius", u"G2 X10 Y0 F60", kMill, 0},
        {"arc with three axes", u"G2 X10 Y0 Z0 I5 F60", kMill, 0},
        {"arc in the selected plane with one axis", u"G17 G3 X0 I-5 F60", kMill, 36},   // full circle, r 5
        {"one-axis arc without a plane", u"G3 X0 I-5 F60", kMill, 0},
        {"per revolution", u"G95 G1 X60 F60 S2", kMill, 30},
        {"per revolution back to per minute", u"G95 S2\nG94 G1 X60 F60", kMill, 60},
        {"drilling cycle per revolution", u"G81 X60 F60 S2", kMill, 30},
        {"threading cycle per revolution", u"G76 X60 F60 S3", kMill, 20},
        {"cycle only in its own block", u"G76 X60 F60 S3\nX120", kMill, 80},
        {"G92 is a feed move", u"G92 X60 F60", kMill, 60},
        {"F0 reads as 0.0001", u"G1 X1 F0", kMill, 600000},
        {"negative F reads as 0.0001", u"G1 X1 F-5", kMill, 600000},
        {"S0 reads as 1", u"G95 G1 X60 F60 S0", kMill, 60},
        {"negative S reads as 1", u"G95 G1 X60 F60 S-5", kMill, 60},
        {"G100 and G-1 ignored", u"G0\nG100 X10\nG-1 X20", kMill600, 2},
        {"words without values", u"G1 X F60\nX60 Y\nG F", kMill, 60},
        {"block skip hides the block", u"/G1 X60 F60", kMill, 0},
        {"half a second rounds up", u"G1 X0.5 F60", kMill, 1},
        {"less than half rounds down", u"G1 X0.49 F60", kMill, 0},
        // c = (10 + 10) / 2 x 2 pi; rpm = 10 x 12 / c; 100 / rpm = 52.36 after 10 s.
        {"constant surface speed", u"X10\nG96 S10 G1 Z100 F60", kMill, 62},
        // At negative X the rpm is negative: the time counts by its size.
        {"constant surface speed at negative X", u"X-10\nG96 S10 G1 Z100 F60", kMill, 62},
        // c = 0 reads as 0.001: rpm = 12000.
        {"constant surface speed at X0", u"G96 G1 Z100000000 F60", kMill, 8333},
        {"rapid is not slowed by constant surface speed", u"G96\nG0 Z60", kMill, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Estimate(c.text, c.settings), c.expected) << c.name;
}

TEST(CycleTimeEstimate, BlockSkipOffCountsSkippedBlocks)
{
    EXPECT_EQ(Estimate(u"/G1 X60 F60", kMill, false), 60u);
}

TEST(CycleTimeEstimate, TimesNoFiniteNumberCountZeroAndTheSumSaturates)
{
    // Moves of 10^308 square to infinity: those blocks count 0, the rapid
    // after them still counts.
    EXPECT_EQ(Estimate(u"G0 X" + PowerOfTen(308) + u"\nX-" + PowerOfTen(308) + u"\nX0\nZ60", kMill), 4u);
    // The circumference at X 10^308 overflows too: the rpm is 0.
    EXPECT_EQ(Estimate(u"G96 G1 F60 X" + PowerOfTen(308) + u"\nX0\nG0 Z60", kMill), 4u);
    // 10^38 units at 1000 per minute are far past 2^64 seconds; so are the
    // sums of moves of 10^150.
    EXPECT_EQ(Estimate(u"G0 X" + PowerOfTen(38), kMill), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Estimate(u"G0 X" + PowerOfTen(150) + u"\nX-" + PowerOfTen(150) + u"\nX" + PowerOfTen(150), kMill),
              std::numeric_limits<std::uint64_t>::max());
    // A rapid rate of 0 makes every rapid infinite.
    EXPECT_EQ(Estimate(u"G0 X10\nG1 X70 F60", CycleTimeSettings{0.0, 0.0, false}), 60u);
}

TEST(CycleTimeEstimate, MillionLineProgramInOnePass)
{
    std::u16string text;
    for (int i = 0; i < 1000; ++i)
        text += u"G1 X60 F60\nX0\n";
    TextEditDocument document;
    for (int i = 0; i < 500; ++i)
        document.InsertText(text, false);
    EXPECT_EQ(document.LineCount(), 1'000'001u);
    EXPECT_EQ(EstimateCycleTime(document, true, kMill), 1'000'000u * 60u);
}

TEST(CycleTimeFormat, HoursMinutesSecondsWithUnwrappedHours)
{
    const struct {
        std::uint64_t seconds;
        const char* expected;
    } cases[] = {
        {0, "Cycle time: 0:00:00"},
        {59, "Cycle time: 0:00:59"},
        {3725, "Cycle time: 1:02:05"},
        {360000, "Cycle time: 100:00:00"},
        {std::numeric_limits<std::uint64_t>::max(), "Cycle time: 5124095576030431:00:15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCycleTime(c.seconds), c.expected) << c.seconds;
}

// A quarter circle of radius 10 from (10, 0) to (0, 10) about the origin in
// the plane's own coordinates; the short way is 5 pi, the long way 15 pi.
TEST(ArcLength, PlanesDirectionsRadiusSignsAndFullCircles)
{
    constexpr double kShort = 5 * kPi;
    constexpr double kLong = 15 * kPi;
    constexpr double kFull = 20 * kPi;
    const auto in_plane = [](ArcPlane plane, double first, double second) {
        switch (plane) {
        case ArcPlane::XY: return Point3D{first, second, 7};
        case ArcPlane::XZ: return Point3D{first, 7, second};
        case ArcPlane::YZ: return Point3D{7, first, second};
        }
        return Point3D{};
    };
    const struct {
        const char* name;
        ArcDirection direction;
        double radius;   // 0: the centre given
        bool full;
        double expected;
    } cases[] = {
        {"centre, counter-clockwise", ArcDirection::CounterClockwise, 0, false, kShort},
        {"centre, clockwise", ArcDirection::Clockwise, 0, false, kLong},
        {"positive R, counter-clockwise", ArcDirection::CounterClockwise, 10, false, kShort},
        {"positive R, clockwise", ArcDirection::Clockwise, 10, false, kShort},
        {"negative R, counter-clockwise", ArcDirection::CounterClockwise, -10, false, kLong},
        {"negative R, clockwise", ArcDirection::Clockwise, -10, false, kLong},
        {"full circle, counter-clockwise", ArcDirection::CounterClockwise, 0, true, kFull},
        {"full circle, clockwise", ArcDirection::Clockwise, 0, true, kFull},
    };
    for (const ArcPlane plane : {ArcPlane::XY, ArcPlane::XZ, ArcPlane::YZ}) {
        for (const auto& c : cases) {
            const Point3D start = in_plane(plane, 10, 0);
            const Point3D end = c.full ? start : in_plane(plane, 0, 10);
            EXPECT_NEAR(ArcLength(plane, c.direction, start, in_plane(plane, 0, 0), end, c.radius), c.expected, 1e-5)
                << c.name << " in plane " << static_cast<int>(plane);
        }
    }
}

TEST(ArcLength, DegenerateArcs)
{
    // The centre on the start point: no radius, no length.
    EXPECT_EQ(ArcLength(ArcPlane::XY, ArcDirection::Clockwise, {1, 1, 0}, {1, 1, 0}, {5, 1, 0}, 0), 0.0);
    // A radius below half the chord still gives a finite length.
    const double length = ArcLength(ArcPlane::XY, ArcDirection::Clockwise, {0, 0, 0}, {}, {10, 0, 0}, 2);
    EXPECT_TRUE(std::isfinite(length));
}

TEST(ArcCentreFromRadius, FractionalPartOfTheChordRatio)
{
    // m = 0.5: an ordinary centre, R from both ends.
    const Point2D centre = ArcCentreFromRadius({0, 0}, {5, 0}, 5);
    EXPECT_NEAR(centre.first, 2.5, 1e-9);
    EXPECT_NEAR(centre.second, -5 * std::sqrt(3.0) / 2, 1e-9);
    // A chord of exactly 2R: m = 1 has no fractional part, acos(0) puts the
    // centre a radius away from the start at a right angle to the chord.
    const Point2D half = ArcCentreFromRadius({0, 0}, {10, 0}, 5);
    EXPECT_NEAR(half.first, 0, 1e-9);
    EXPECT_NEAR(half.second, -5, 1e-9);
}

}  // namespace
}  // namespace ovra
