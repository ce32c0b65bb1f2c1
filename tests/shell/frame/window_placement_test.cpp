/*
 * Checks reading, writing and the default of a window place kept as text: left, top, right and
 * bottom, one number to a line. Reading yields either a complete, plausible rectangle or nothing,
 * so a damaged file never gives a partly filled place.
 */
#include "shell/frame/window_placement.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace ovra {
namespace {

struct PlacementCase {
    const char* name;
    const char* contents;
    std::optional<WindowPlacement> expected;
};

TEST(WindowPlacementFile, ReadsFourNumbersOrNothing)
{
    // The rows fix the limits: signs, blanks and CR LF are accepted and text after the fourth
    // number is ignored, while a right edge left of the left one, or a bottom equal to the top, is
    // refused.
    const PlacementCase cases[] = {
        {"as written", "10\n20\n810\n620\n", WindowPlacement{10, 20, 810, 620}},
        {"blanks and CR LF", "  -5\r\n0\r\n+700 \r\n500", WindowPlacement{-5, 0, 700, 500}},
        {"more after the fourth", "0\n0\n100\n100\nrest\n", WindowPlacement{0, 0, 100, 100}},
        {"three numbers", "10\n20\n810\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"letters", "10\nabc\n810\n620\n", std::nullopt},
        {"digits then letters", "10\n20x\n810\n620\n", std::nullopt},
        {"overflow", "0\n0\n99999999999999999999\n600\n", std::nullopt},
        {"beyond any screen", "0\n0\n5000000\n600\n", std::nullopt},
        {"negative width", "800\n0\n100\n600\n", std::nullopt},
        {"zero height", "0\n600\n800\n600\n", std::nullopt},
        {"sign alone", "-\n0\n800\n600\n", std::nullopt},
    };
    test::TempDir dir;
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadWindowPlacement(dir.WriteFile("MwndPos.txt", c.contents)), c.expected);
    }
    // A missing file reads the same as a malformed one.
    EXPECT_EQ(ReadWindowPlacement(dir.Path() / "missing.txt"), std::nullopt);
}

TEST(WindowPlacementFile, WritesWhatItReads)
{
    test::TempDir dir;
    const std::filesystem::path file = dir.Path() / "MwndPos.txt";
    ASSERT_TRUE(WriteWindowPlacement(file, WindowPlacement{-8, 12, 1016, 780}));
    EXPECT_EQ(ReadWindowPlacement(file), (WindowPlacement{-8, 12, 1016, 780}));
    // The parent folder does not exist: writing reports failure.
    EXPECT_FALSE(WriteWindowPlacement(dir.Path() / "no" / "folder.txt", WindowPlacement{0, 0, 1, 1}));
    // Half the screen in each direction, rounded down: 1081 / 2 = 540.
    EXPECT_EQ(DefaultWindowPlacement(1920, 1081), (WindowPlacement{0, 0, 960, 540}));
}

}  // namespace
}  // namespace ovra
