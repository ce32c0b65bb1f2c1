/*
 * Checks the two halves of remembering the pie window's place: fitting a stored rectangle to the
 * screen, and keeping it in a small text file. The halves are independent: writing and reading
 * leave the numbers as they are, even negative ones, and only FitShiftPiePlacement changes or
 * refuses them. An empty optional means in both that the window has no stored place to use.
 */
#include "monitoring/shift_pie/shift_pie_placement.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace ovra {
namespace {

// The extreme ints guard the arithmetic: kMax - kMin is 2^32 - 1, so a width worked out in a
// 32-bit int would overflow.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(ShiftPiePlacement, FittedToTheScreen)
{
    struct Case {
        const char* name;
        Rect stored;
        Size screen;
        std::optional<Rect> placed;
    };
    // Rectangles are left, top, right, bottom. A move keeps the size: a bottom of 1400 is 320 past
    // 1080, so top 900 becomes 580. Clamping a negative left or top to 0 shrinks the rectangle
    // instead.
    const Case cases[] = {
        {"inside stays", {100, 50, 600, 450}, {1920, 1080}, Rect{100, 50, 600, 450}},
        {"past the right edge moves left", {1800, 100, 2300, 600}, {1920, 1080}, Rect{1420, 100, 1920, 600}},
        {"past the bottom edge moves up", {10, 900, 510, 1400}, {1920, 1080}, Rect{10, 580, 510, 1080}},
        {"a negative left or top becomes 0, right and bottom kept", {-40, -7, 400, 300}, {1920, 1080},
         Rect{0, 0, 400, 300}},
        {"larger than the screen: the whole screen", {-100, 0, 3000, 2000}, {1920, 1080}, Rect{0, 0, 1920, 1080}},
        {"no area: the window keeps its place", {500, 500, 500, 900}, {1920, 1080}, std::nullopt},
        {"inverted", {600, 500, 100, 900}, {1920, 1080}, std::nullopt},
        {"right of the screen by a whole screen", {3000, 0, 3000, 100}, {1920, 1080}, std::nullopt},
        {"int limits", {kMin, kMin, kMax, kMax}, {1920, 1080}, Rect{0, 0, 1920, 1080}},
        {"int limits inverted", {kMax, kMax, kMin, kMin}, {1920, 1080}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Rect> placed = FitShiftPiePlacement(c.stored, c.screen);
        // Must be an ASSERT: it leaves the test on a mismatch, so the empty optional of a case is
        // not dereferenced below.
        ASSERT_EQ(placed.has_value(), c.placed.has_value());
        if (placed) {
            EXPECT_EQ(*placed, *c.placed);
        }
    }
}

TEST(ShiftPiePlacement, FileHoldsFourLinesAndOnlyAllFourCount)
{
    test::TempDir dir;
    const std::filesystem::path file = dir.Path() / kShiftPiePlacementFile;
    WriteShiftPiePlacement(file, {-5, 10, 300, 400});
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "-5\n10\n300\n400\n");
    EXPECT_EQ(ReadShiftPiePlacement(file), (Rect{-5, 10, 300, 400}));

    struct Case {
        const char* text;
        std::optional<Rect> read;
    };
    // Any white space separates the numbers. One that does not fit an int voids the whole place,
    // just as a missing one does.
    const Case cases[] = {
        {"1 2\t3\r\n4", Rect{1, 2, 3, 4}},
        {"1\n2\n3\n", std::nullopt},
        {"", std::nullopt},
        {"1\n2\nthree\n4\n", std::nullopt},
        {"1\n2\n3\n99999999999\n", std::nullopt},
        {"\x01\xFF\x00garbage", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(ReadShiftPiePlacement(file), c.read) << c.text;
    }
    EXPECT_EQ(ReadShiftPiePlacement(dir.Path() / "missing"), std::nullopt);
    // A folder in the file's place: nothing read, nothing thrown on writing.
    std::filesystem::create_directory(dir.Path() / "folder");
    WriteShiftPiePlacement(dir.Path() / "folder", {1, 2, 3, 4});
    EXPECT_EQ(ReadShiftPiePlacement(dir.Path() / "folder"), std::nullopt);
}

}  // namespace
}  // namespace ovra
