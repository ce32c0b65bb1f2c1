/*
 * Checks how icon positions, scale and window rectangle travel to and from the layout file, and
 * how the machine list decides which slots are shown. Writing is compared byte for byte, so key
 * order and number format are part of what is fixed. Reading has two levels of tolerance: text
 * that fails to parse gives all defaults, while in parsed text each bad value falls back alone.
 * The shown flags never come from the layout; they are derived from the list lines and the
 * registry.
 */
#include "monitoring/shop_floor_dashboard/shop_floor_layout.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

constexpr std::size_t Slot(unsigned group, unsigned channel)
{
    return group * 8 + channel;
}

// The compact text of a layout whose slots are all at the centre except
// those given.
std::string ExpectedText(const std::vector<std::pair<std::size_t, std::string>>& positions, int multiplier,
                         const std::string& window)
{
    // Keys appear in alphabetical order at both levels, and the caller passes the window object in
    // that order too. The loops always write all 16 groups of 8 channels, whether or not a slot
    // was given a position.
    std::string text = "{\"machines\":[";
    for (std::size_t group = 0; group < 16; ++group) {
        text += group == 0 ? "[" : ",[";
        for (std::size_t channel = 0; channel < 8; ++channel) {
            std::string position = "0.5,0.5";
            for (const auto& [slot, given] : positions) {
                if (slot == Slot(group, channel)) {
                    position = given;
                }
            }
            text += (channel == 0 ? "{\"position\":[" : ",{\"position\":[") + position + "]}";
        }
        text += "]";
    }
    return text + "],\"multiplier\":" + std::to_string(multiplier) + ",\"window\":" + window + "}";
}

TEST(ShopFloorLayoutFile, WritesTheKnownLayoutByteForByteAndReadsItBack)
{
    test::TempDir dir;
    ShopFloorLayout layout;
    layout.multiplier = 17;
    layout.left = -20;
    layout.top = 15;
    layout.right = 1200;
    layout.bottom = 815;
    // Whole numbers lose their fraction in the text: 0.0 becomes 0 and 2.0 becomes 2. Values
    // outside 0 to 1 are neither clamped on writing nor on reading; only a drag holds them to the
    // picture.
    layout.placements[Slot(0, 0)] = {0.0, 1.0, true};  // dragged onto the edges: integers
    layout.placements[Slot(2, 3)] = {0.25, 0.75, true};
    layout.placements[Slot(15, 7)] = {-1.5, 2.0, false};  // hand-edited, unclamped

    const std::filesystem::path file = dir.Path() / "mgpos.json";
    ASSERT_TRUE(WriteShopFloorLayout(file, layout));
    EXPECT_EQ(test::TempDir::ReadFile(file),
              ExpectedText({{Slot(0, 0), "0,1"}, {Slot(2, 3), "0.25,0.75"}, {Slot(15, 7), "-1.5,2"}}, 17,
                           R"({"bottom":815,"left":-20,"right":1200,"top":15})"));

    const ShopFloorLayout read = ReadShopFloorLayout(file);
    EXPECT_EQ(read.multiplier, 17);
    EXPECT_EQ((std::array{read.left, read.top, read.right, read.bottom}), (std::array{-20, 15, 1200, 815}));
    for (std::size_t slot = 0; slot < ShopFloorLayout::kSlotCount; ++slot) {
        EXPECT_EQ(read.placements[slot].x, layout.placements[slot].x) << slot;
        EXPECT_EQ(read.placements[slot].y, layout.placements[slot].y) << slot;
        EXPECT_FALSE(read.placements[slot].shown) << "shown comes from the list, never from the file";
    }
}

TEST(ShopFloorLayoutFile, DamagedFilesGiveTheDefaults)
{
    // Correct JSON apart from its size: 10 << 20 is 10,485,760 blanks between the brackets.
    const std::string ten_megabytes = "[" + std::string(10 << 20, ' ') + "]";
    // The text cut short has a good multiplier of 20 before the break, yet 10 is expected, so
    // nothing is salvaged from a failed parse. The strings case does parse, but "20" is not
    // converted to a number.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "mgpos"},
        {"an array", "[1,2,3]"},
        {"cut short", R"({"multiplier":20,"window":{"left":5)"},
        {"nested past 512", std::string(600, '[') + std::string(600, ']')},
        {"ten megabytes", ten_megabytes},
        {"strings for numbers", R"({"multiplier":"20","window":{"left":"5","right":"9"},"machines":"x"})"},
        {"empty", ""},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.WriteFile("mgpos.json", c.text);
        const ShopFloorLayout layout = ReadShopFloorLayout(file);
        EXPECT_EQ(layout.multiplier, 10) << c.name;
        EXPECT_EQ((std::array{layout.left, layout.top, layout.right, layout.bottom}), (std::array{0, 0, 600, 400}))
            << c.name;
        // No case names this slot, so it must hold the default, the centre.
        EXPECT_EQ(layout.placements[Slot(3, 4)], IconPlacement{}) << c.name;
    }
    EXPECT_EQ(ReadShopFloorLayout(dir.Path() / "missing.json").multiplier, 10);
}

TEST(ShopFloorLayoutFile, EachValueFallsBackOnItsOwn)
{
    // Multipliers are clamped to 10 to 30, and 1e12 shows that this has to happen before the
    // conversion to int, which cannot hold it. 23.9 is truncated, not rounded. In a position each
    // coordinate is judged alone: [0.2] keeps its x and takes 0.5 for y. A value beyond double's
    // range, 1e999, counts as missing, while 1e300 is finite and is kept.
    const struct {
        const char* text;
        int multiplier;
        IconPlacement first;
    } cases[] = {
        {R"({"multiplier":5})", 10, {}},
        {R"({"multiplier":50})", 30, {}},
        {R"({"multiplier":1e12})", 30, {}},
        {R"({"multiplier":-7})", 10, {}},
        {R"({"multiplier":23.9})", 23, {}},
        // One element missing, a string, a 3-element position, NaN's stand-in.
        {R"({"machines":[[{"position":[0.2]}]]})", 10, {0.2, 0.5}},
        {R"({"machines":[[{"position":["0.2",0.3]}]]})", 10, {0.5, 0.3}},
        {R"({"machines":[[{"position":[0.1,0.2,0.3]}]]})", 10, {0.1, 0.2}},
        {R"({"machines":[[{"position":[1e999,-1e999]}]]})", 10, {0.5, 0.5}},
        {R"({"machines":[[{"position":[1e300,-3]}]]})", 10, {1e300, -3}},
        {R"({"machines":[[{"position":{"0":1}}]]})", 10, {}},
    };
    for (const auto& c : cases) {
        const JsonParseResult parsed = ParseJson(c.text);
        // The parser must accept every text here, otherwise the defaults would come from a failed
        // parse and prove nothing about the single values.
        ASSERT_EQ(parsed.error, 0) << c.text;
        const ShopFloorLayout layout = ShopFloorLayoutFromJson(parsed.value);
        EXPECT_EQ(layout.multiplier, c.multiplier) << c.text;
        EXPECT_EQ(layout.placements[0], c.first) << c.text;
        // The neighbouring slot shows that neither a bad value nor a surplus third element spills
        // over.
        EXPECT_EQ(layout.placements[1], IconPlacement{}) << c.text;
    }
}

TEST(ShopFloorLayoutFile, TwentyGroupsReadTheFirstSixteen)
{
    std::string text = R"({"machines":[)";
    for (int group = 0; group < 20; ++group) {
        // Each group holds one channel whose x is the group's own number, so a value read into the
        // wrong group would be recognised.
        text += (group == 0 ? "" : ",") + std::string(R"([{"position":[)") + std::to_string(group) + ",0]}]";
    }
    text += "]}";
    const ShopFloorLayout layout = ShopFloorLayoutFromJson(ParseJson(text).value);
    // Group 15 is the last one kept; 16 to 19 are ignored. Its channel 1 was not given and stays
    // at the centre.
    EXPECT_EQ(layout.placements[Slot(15, 0)].x, 15.0);
    EXPECT_EQ(layout.placements[Slot(15, 1)].x, 0.5);
}

class ShopFloorListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One machine that can be found by name, one that is not monitored, and one of server 1,
        // whose group and channel would fit a slot if the server were ignored.
        test::AddMachine(registry_, {0, 1, 0}, "MILL 10");
        test::AddMachine(registry_, {0, 1, 1}, "IDLE 11", /*monitored=*/false);
        test::AddMachine(registry_, {1, 4, 4}, "OTHER SERVER");
    }

    MachineRegistry registry_;
};

TEST_F(ShopFloorListTest, LinesShowTheSlotsTheyName)
{
    // A comma decides how a line is read. With one, the numbers give the slot and the name is not
    // looked up, so ANY NAME,2,3 shows slot 19 although no such machine exists. Without one, the
    // whole line must equal the name of a monitored machine of server 0.
    const struct {
        const char* line;
        std::vector<std::size_t> shown;
    } cases[] = {
        {"ANY NAME,2,3", {Slot(2, 3)}},
        {"ANY NAME, 2, 3", {Slot(2, 3)}},
        {"ANY NAME,2", {}},   // no channel
        {"ANY NAME,16,3", {}},  // group beyond 15
        {"ANY NAME,2,8", {}},   // channel beyond 7
        {"MILL 10", {Slot(1, 0)}},
        {"mill 10", {}},         // names are exact
        {"MILL", {}},            // and whole
        {"IDLE 11", {}},         // not monitored
        {"OTHER SERVER", {}},    // another server's machine has no slot
        {"_MT_MILL 10", {}},     // a title is looked up as a name
        {"_ST_Cell,4,5", {Slot(4, 5)}},  // with a comma it is a machine whatever its name
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto shown = ShownSlots({c.line}, registry_);
        std::vector<std::size_t> listed;
        for (std::size_t slot = 0; slot < shown.size(); ++slot) {
            if (shown[slot]) {
                listed.push_back(slot);
            }
        }
        EXPECT_EQ(listed, c.shown) << c.line;
    }
}

TEST_F(ShopFloorListTest, TheFileIsReadInTextMode)
{
    test::TempDir dir;
    const auto file = dir.WriteFile("MonList.sys", "MILL 10\r\nX,0,7\r\n");
    const auto shown = ReadShownSlots(file, registry_);
    // A carriage return left at the end of the line would spoil the exact match of the name.
    EXPECT_TRUE(shown[Slot(1, 0)]);
    EXPECT_TRUE(shown[Slot(0, 7)]);
    // The total rules out slots switched on by accident, which the two checks above would miss.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 2);
    const auto none = ReadShownSlots(dir.Path() / "missing.sys", registry_);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

}  // namespace
}  // namespace ovra
