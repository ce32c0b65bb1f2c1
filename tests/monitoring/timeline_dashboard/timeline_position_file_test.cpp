/*
 * Checks how the seven numbers of the window's position file are read and written, one to a line.
 * A short or garbled file counts as incomplete and falls back to multiplier 100 and item count 0,
 * but a maximised flag read before the fault is still reported.
 */
#include "monitoring/timeline_dashboard/timeline_position_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ovra {
namespace {

TEST(TimelinePositionFileTest, ReadsSevenValuesAndFallsBackOnAShortOrGarbledFile)
{
    test::TempDir dir;
    // Reading stops at the first bad value. The number beyond int is on line three, so the flag on
    // line five stays unknown, while a bad multiplier on line six leaves the flag known.
    const struct {
        const char* name;
        std::optional<std::string> text;  // none: no file
        bool complete;
        std::optional<int> maximized;
        int multiplier;
        int item_count;
    } cases[] = {
        {"no file", std::nullopt, false, std::nullopt, 100, 0},
        {"all seven", "10\n20\n610\n420\n1\n150\n3\n", true, 1, 150, 3},
        {"CR LF lines and a plus sign", "10\r\n20\r\n610\r\n420\r\n+0\r\n75\r\n0\r\n", true, 0, 75, 0},
        {"the flag read, the rest missing", "10\n20\n610\n420\n1\n", false, 1, 100, 0},
        {"a letter for the multiplier", "10\n20\n610\n420\n0\nbig\n3\n", false, 0, 100, 0},
        {"a value beyond int", "10\n20\n99999999999\n420\n1\n150\n3\n", false, std::nullopt, 100, 0},
        {"empty", "", false, std::nullopt, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Path() / "mtpos.SYS";
        // The cases share one path, so the file of the case before has to go first.
        std::filesystem::remove(file);
        if (c.text) {
            dir.WriteFile("mtpos.SYS", *c.text);
        }
        const TimelinePositionRead read = ReadTimelinePosition(file);
        EXPECT_EQ(read.complete, c.complete);
        EXPECT_EQ(read.maximized, c.maximized);
        EXPECT_EQ(read.position.font_multiplier, c.multiplier);
        EXPECT_EQ(read.position.item_count, c.item_count);
    }
}

TEST(TimelinePositionFileTest, WritesTheSevenValuesInTheirOrder)
{
    test::TempDir dir;
    const auto file = dir.Path() / "mtpos.SYS";
    dir.WriteFile("mtpos.SYS", "an older and much longer content that must go\n");
    WriteTimelinePosition(file, {-4, 20, 610, 420, 1, 150, 3});
    // The shorter text must replace the old content entirely, and a negative left edge must
    // survive.
    EXPECT_EQ(test::TempDir::ReadFile(file), "-4\n20\n610\n420\n1\n150\n3\n");
    const TimelinePositionRead read = ReadTimelinePosition(file);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.position.left, -4);
    EXPECT_EQ(read.position.bottom, 420);
}

}  // namespace
}  // namespace ovra
