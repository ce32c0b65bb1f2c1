/*
 * Checks the reading and writing of a dashboard's saved window position, a plain text file with
 * eight whole numbers, one per line. Reading goes through the values in order and stops at the
 * first that is missing or unusable; the complete flag tells whether all eight were read. What was
 * read before the stop is kept, so callers get a partly filled position.
 */
#include "monitoring/table_dashboard/dashboard_position_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>

namespace ovra {
namespace {

TEST(DashboardPositionFile, ValuesAreReadInOrderUntilOneIsNoNumber)
{
    // The value at which reading stops becomes 0, and later ones keep their defaults. A bad fifth
    // value therefore gives a multiplier of 0, while an empty file stops at the first value and
    // leaves the multiplier at 100. 2^40 does not fit an int and counts as unreadable, so the good
    // 7 and 9 after it are not taken.
    const struct {
        const char* name;
        const char* text;
        bool complete;
        DashboardPosition expected;
    } cases[] = {
        {"all eight", "10\n410\n20\n320\n150\n6\n90\n1\n", true, {10, 410, 20, 320, 150, 6, 90, 1}},
        {"CR LF and blanks", " 10\r\n410\r\n20\r\n320\r\n150\r\n6\r\n90\r\n0", true, {10, 410, 20, 320, 150, 6, 90, 0}},
        {"negative numbers", "-5\n-1\n-7\n-2\n100\n0\n0\n0\n", true, {-5, -1, -7, -2, 100, 0, 0, 0}},
        {"letters in the multiplier", "100\n200\n50\n300\nx", false, {100, 200, 50, 300, 0, 0, 0, 0}},
        {"seven values", "1\n2\n3\n4\n250\n7\n9\n", false, {1, 2, 3, 4, 250, 7, 9, 0}},
        {"2^40", "1\n2\n3\n4\n1099511627776\n7\n9\n0\n", false, {1, 2, 3, 4, 0, 0, 0, 0}},
        {"empty", "", false, {0, 0, 0, 0, 100, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const DashboardPositionRead read = ReadDashboardPosition(dir.WriteFile("mdpos.sys", c.text));
        EXPECT_EQ(read.complete, c.complete) << c.name;
        const DashboardPosition& p = read.position;
        const DashboardPosition& e = c.expected;
        EXPECT_EQ((std::array{p.left, p.right, p.top, p.bottom, p.font_multiplier, p.item_count, p.scroll_position,
                              p.maximized}),
                  (std::array{e.left, e.right, e.top, e.bottom, e.font_multiplier, e.item_count, e.scroll_position,
                              e.maximized}))
            << c.name;
    }
}

TEST(DashboardPositionFile, AMissingFileGivesTheDefaultsAndWritingReadsBack)
{
    test::TempDir dir;
    // Same result as for an empty file: not complete, with the multiplier at its default.
    const DashboardPositionRead missing = ReadDashboardPosition(dir.Path() / "mdpos.sys");
    EXPECT_FALSE(missing.complete);
    EXPECT_EQ(missing.position.font_multiplier, 100);

    const auto file = dir.Path() / "mdpos.sys";
    WriteDashboardPosition(file, {10, 410, 20, 320, 150, 6, 90, 1});
    EXPECT_EQ(test::TempDir::ReadFile(file), "10\n410\n20\n320\n150\n6\n90\n1\n");
    EXPECT_TRUE(ReadDashboardPosition(file).complete);

    WriteDashboardPosition(dir.Path() / "no such folder" / "mdpos.sys", {});  // not reported
}

}  // namespace
}  // namespace ovra
