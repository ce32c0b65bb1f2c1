/*
 * Tests reading and writing the saved display rectangle, and turning it into a window position and
 * size. The file holds four integers in the order left, right, top, bottom. Bad input gives no
 * value instead of an error, both in the file and in the rectangle.
 */
#include "monitoring/all_machines/machine_display_position.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ovra {
namespace {

TEST(MachineDisplayPositionTest, ReadsFourIntegersOrNothing)
{
    test::TempDir dir;
    // One bad number spoils the whole file, as no partly filled rectangle is returned.
    // 1099511627776 is 2 to the power 40 and does not fit an int. The binary row passes its length
    // of 4, since the string would otherwise end at its leading zero byte.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<MachineDisplayRect> expected;
    } cases[] = {
        {"as written", "-20\n780\n-5\n595\n", MachineDisplayRect{-20, 780, -5, 595}},
        {"on one line, no last line feed", "1 2 3 4", MachineDisplayRect{1, 2, 3, 4}},
        {"empty", "", std::nullopt},
        {"short", "1\n2\n3\n", std::nullopt},
        {"garbled", "1\nzz\n3\n4\n", std::nullopt},
        {"beyond int", "1099511627776\n2\n3\n4\n", std::nullopt},
        {"binary", std::string("\0\xff\x01\x02", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto path = dir.WriteFile("mcdpos.sys", c.bytes);
        EXPECT_EQ(ReadMachineDisplayPosition(path), c.expected) << c.what;
    }
    EXPECT_EQ(ReadMachineDisplayPosition(dir.Path() / "missing.sys"), std::nullopt);
}

TEST(MachineDisplayPositionTest, WritesWhatItReadsAndFailsQuietly)
{
    test::TempDir dir;
    const auto path = dir.Path() / "mcdpos.sys";
    WriteMachineDisplayPosition(path, {-20, 780, -5, 595});
    EXPECT_EQ(test::TempDir::ReadFile(path), "-20\n780\n-5\n595\n");
    WriteMachineDisplayPosition(path, {1, 2, 3, 4});  // truncates
    EXPECT_EQ(test::TempDir::ReadFile(path), "1\n2\n3\n4\n");
    // The parent folders do not exist, so nothing can be written; the test passes as long as the
    // call returns without throwing.
    WriteMachineDisplayPosition(dir.Path() / "no" / "such" / "folder.sys", {1, 2, 3, 4});
}

TEST(MachineDisplayPositionTest, NegativeCornersMoveToZeroKeepingTheSize)
{
    using P = MachineDisplayPlacement;
    // The size comes from the saved corners before they are moved: 780 - (-20) is 800 and 595 -
    // (-5) is 600. A width of zero or less gives no placement. From INT_MIN to INT_MAX the width
    // exceeds an int, so it is held at INT_MAX.
    const struct {
        MachineDisplayRect saved;
        std::optional<P> expected;
    } cases[] = {
        {{-20, 780, -5, 595}, P{0, 0, 800, 600}},
        {{100, 500, 50, 350}, P{100, 50, 400, 300}},
        {{100, 100, 0, 10}, std::nullopt},
        {{100, 50, 0, 10}, std::nullopt},
        {{INT_MIN, INT_MAX, 0, 10}, P{0, 0, INT_MAX, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlacementFromSaved(c.saved), c.expected) << c.saved.left << " " << c.saved.right;
    }
}

}  // namespace
}  // namespace ovra
