/*
 * Tests the model behind a window of machine link tiles: which tiles exist, where they lie, what
 * they show, and how scrolling and pressing act on them. A registry is filled first, and
 * RebuildTiles or ToggleSort then turns it into a tile list, so registry changes show after the
 * next rebuild. The grouped layout has headers with machines below them; the sorted one has
 * machines alone. Tile rectangles are in content coordinates, and the scroll position links them
 * to points in the window.
 */
#include "monitoring/all_machines/mch_disp_model.h"

#include "tests/monitoring/all_machines/link_machines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::AddLinkedMachine;
using test::SetDeviceOnline;

// Copies the texts in tile order, so a list taken before a sort can still be compared after the
// tiles have been replaced.
std::vector<std::u16string> TextsOf(const MchDispModel& model)
{
    std::vector<std::u16string> texts;
    for (const MachineLinkTile& tile : model.Tiles()) {
        texts.push_back(tile.text);
    }
    return texts;
}

// Channel -1 finds a group's header. The result is null when there is no such tile, and otherwise
// points into the model's list, so it has to be looked up again after each rebuild or sort.
const MachineLinkTile* FindTile(const MchDispModel& model, int group, int channel)
{
    for (const MachineLinkTile& tile : model.Tiles()) {
        if (tile.group == group && tile.channel == channel) {
            return &tile;
        }
    }
    return nullptr;
}

TEST(MchDispModelTest, TileRectanglesOfBothLayouts)
{
    // Tiles are 80 by 30, columns start 90 apart and rows 30 apart, and the second band lies 300
    // lower. Sorted tiles run down a column before moving right: index 7 has its top at 50 + 7 *
    // 30 = 260, index 8 starts the next column at left 100, and index 64 starts the second band at
    // 350.
    const struct {
        Rect actual;
        Rect expected;
    } cases[] = {
        {MchDispModel::SortedRect(0), {10, 50, 90, 80}},
        {MchDispModel::SortedRect(7), {10, 260, 90, 290}},
        {MchDispModel::SortedRect(8), {100, 50, 180, 80}},
        {MchDispModel::SortedRect(63), {640, 260, 720, 290}},
        {MchDispModel::SortedRect(64), {10, 350, 90, 380}},
        {MchDispModel::HeaderRect(0), {10, 10, 90, 40}},
        {MchDispModel::HeaderRect(7), {640, 10, 720, 40}},
        {MchDispModel::HeaderRect(8), {10, 310, 90, 340}},
        {MchDispModel::HeaderRect(15), {640, 310, 720, 340}},
        {MchDispModel::MachineRect(0, 0), {10, 50, 90, 80}},
        {MchDispModel::MachineRect(7, 7), {640, 260, 720, 290}},
        {MchDispModel::MachineRect(8, 0), {10, 350, 90, 380}},
        {MchDispModel::MachineRect(15, 7), {640, 560, 720, 590}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(MchDispModelTest, WithoutAnyLinkOnlyTheUncolouredHeadersShow)
{
    MachineRegistry registry;
    test::AddLinkedMachine(registry, 0, 0, "No link", ConnectionKind::Serial, -1);
    MchDispModel model;
    model.RebuildTiles(registry);

    // All 16 group headers are there even when no machine has a link.
    ASSERT_EQ(model.Tiles().size(), 16u);
    for (int g = 0; g < 16; ++g) {
        const MachineLinkTile& header = model.Tiles()[static_cast<std::size_t>(g)];
        // Builds the group number in two parts, a leading 1 from g = 9 on and the last digit of g
        // + 1, so g = 9 gives "10" and g = 15 gives "16".
        EXPECT_EQ(header.text, u"Group " + std::u16string(g >= 9 ? u"1" : u"") +
                                   std::u16string(1, static_cast<char16_t>(u'0' + (g + 1) % 10)));
        EXPECT_EQ(header.channel, -1);
        EXPECT_FALSE(header.link.configured);
        EXPECT_EQ(header.rect, MchDispModel::HeaderRect(g));
    }
    EXPECT_EQ(model.ContentHeight(), 600);

    model.ToggleSort(registry);
    // The sorted layout has no headers, so without a configured machine nothing is left, yet the
    // content height stays at 600.
    EXPECT_TRUE(model.Tiles().empty());
    EXPECT_EQ(model.ContentHeight(), 600);
}

TEST(MchDispModelTest, OneConfiguredMachineShowsItsWholeGroup)
{
    MachineRegistry registry;
    AddLinkedMachine(registry, 9, 3, "Lathe", ConnectionKind::FTP);
    MchDispModel model;
    model.RebuildTiles(registry);

    // One linked machine brings in all eight channels of its group, on top of the 16 headers.
    ASSERT_EQ(model.Tiles().size(), 16u + 8u);
    // The header of group 10 is followed by its eight machines in channel order.
    const auto header = std::find_if(model.Tiles().begin(), model.Tiles().end(),
                                     [](const MachineLinkTile& t) { return t.group == 9; });
    // The loop below steps on from this tile, which works only if the first tile found for the
    // group is its header.
    ASSERT_EQ(header->channel, -1);
    // The seven unconfigured neighbours do not pull the header down; its state comes from the one
    // configured machine.
    EXPECT_EQ(header->link, (DncLinkState{true, true}));
    for (int c = 0; c < 8; ++c) {
        const MachineLinkTile& tile = header[c + 1];
        EXPECT_EQ(tile.channel, c);
        EXPECT_EQ(tile.rect, MchDispModel::MachineRect(9, c));
        EXPECT_EQ(tile.link.configured, c == 3);
    }
    // Channel 3 is four places after the header, as channel 0 comes at offset 1.
    EXPECT_EQ(header[4].text, u"Lathe");
}

TEST(MchDispModelTest, AHeaderTurnsGreenWhenTheOfflineSerialMachineComesOnline)
{
    MachineRegistry registry;
    AddLinkedMachine(registry, 2, 0, "Mill FTP", ConnectionKind::FTP);
    AddLinkedMachine(registry, 2, 1, "Mill RS", ConnectionKind::Serial, 1);
    AddLinkedMachine(registry, 2, 2, "No port", ConnectionKind::Serial, -1);
    SetDeviceOnline(registry, 2, 1, false);
    // This machine has no port, so its online device must not count: it stays unconfigured and has
    // no effect on the header.
    SetDeviceOnline(registry, 2, 2, true);
    MchDispModel model;
    model.RebuildTiles(registry);
    // The FTP machine is online by itself, so the offline serial machine alone keeps the header
    // from being online.
    EXPECT_EQ(FindTile(model, 2, -1)->link, (DncLinkState{false, true}));
    EXPECT_EQ(FindTile(model, 2, 1)->link, (DncLinkState{false, true}));
    EXPECT_FALSE(FindTile(model, 2, 2)->link.configured);

    SetDeviceOnline(registry, 2, 1, true);
    // The tiles keep the state of the last rebuild, so the device's new flag needs another one
    // before it can show.
    model.RebuildTiles(registry);
    EXPECT_EQ(FindTile(model, 2, -1)->link, (DncLinkState{true, true}));
    EXPECT_EQ(FindTile(model, 2, 1)->link, (DncLinkState{true, true}));

    // A configuration that changes between two rebuilds is taken as it stands.
    AddLinkedMachine(registry, 2, 0, "Mill FTP", ConnectionKind::Serial, -1);
    AddLinkedMachine(registry, 2, 1, "Mill RS", ConnectionKind::Serial, -1);
    model.RebuildTiles(registry);
    // None of the three machines has a link now, so the group's machine tiles are gone and just
    // the 16 headers remain.
    EXPECT_EQ(model.Tiles().size(), 16u);
}

TEST(MchDispModelTest, SortingOrdersByNameIgnoringCaseAndUnsortingRestoresTheHeaders)
{
    MachineRegistry registry;
    AddLinkedMachine(registry, 0, 0, "beta", ConnectionKind::FTP);
    AddLinkedMachine(registry, 0, 1, "Alpha", ConnectionKind::FTP);
    AddLinkedMachine(registry, 0, 2, "GAMMA", ConnectionKind::FTP);
    MchDispModel model;
    model.RebuildTiles(registry);
    // Taken before sorting, to prove later that a second toggle brings back the same texts in the
    // same order.
    const std::vector<std::u16string> grouped = TextsOf(model);

    model.ToggleSort(registry);
    EXPECT_TRUE(model.Sorted());
    // The five unnamed machines of the group sort first.
    const std::vector<std::u16string> sorted = TextsOf(model);
    // A case-sensitive sort would put "GAMMA" before "beta", because upper-case letters have lower
    // codes.
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"", u"", u"", u"", u"", u"Alpha", u"beta", u"GAMMA"}));
    for (std::size_t i = 0; i < model.Tiles().size(); ++i) {
        // The place follows the position in the sorted list and not the machine's group or
        // channel.
        EXPECT_EQ(model.Tiles()[i].rect, MchDispModel::SortedRect(i));
        EXPECT_NE(model.Tiles()[i].channel, -1);
    }

    model.ToggleSort(registry);
    EXPECT_FALSE(model.Sorted());
    EXPECT_EQ(TextsOf(model), grouped);
}

TEST(MchDispModelTest, OnlyServerZeroIsShownAndOddNamesAreKept)
{
    MachineRegistry registry;
    // Each server's machines carry the server's number in their name, so a tile from any server
    // but 0 would show up by its text.
    for (unsigned server = 0; server < 16; ++server) {
        for (int g = 0; g < 16; ++g) {
            for (int c = 0; c < 8; ++c) {
                AddLinkedMachine(registry, g, c, "S" + std::to_string(server), ConnectionKind::TROV, 0, server);
            }
        }
    }
    // These three calls replace the names of machines already added, so the machine count stays at
    // 128.
    AddLinkedMachine(registry, 0, 0, std::string(300, 'x'), ConnectionKind::FTP);
    AddLinkedMachine(registry, 0, 1, "\xff\xfe bad \xc3", ConnectionKind::FTP);
    AddLinkedMachine(registry, 0, 2, "", ConnectionKind::FTP);
    MchDispModel model;
    model.RebuildTiles(registry);
    ASSERT_EQ(model.Tiles().size(), 16u + 128u);
    for (const MachineLinkTile& tile : model.Tiles()) {
        // Headers and the three renamed machines are left out; every other tile must read "S0".
        if (tile.channel >= 0 && !(tile.group == 0 && tile.channel < 3)) {
            EXPECT_EQ(tile.text, u"S0");
        }
    }
    EXPECT_EQ(FindTile(model, 0, 0)->text.size(), 300u);
    // The bytes are not valid UTF-8. The test asks just for some text to remain and leaves open
    // how the bad bytes are shown.
    EXPECT_FALSE(FindTile(model, 0, 1)->text.empty());

    // All 128 machines fill both bands of the sorted layout.
    model.ToggleSort(registry);
    ASSERT_EQ(model.Tiles().size(), 128u);
    // Index 127 is the last place of the second band, column 7 and row 7, which gives left 640 and
    // top 560.
    EXPECT_EQ(model.Tiles().back().rect, MchDispModel::SortedRect(127));
    EXPECT_EQ(model.Tiles().back().rect, (Rect{640, 560, 720, 590}));
}

TEST(MchDispModelTest, TheBarFollowsTheClientAndTheWheelTheContent)
{
    MachineRegistry registry;
    MchDispModel model;
    model.RebuildTiles(registry);

    model.UpdateScrollBar(200);
    // The furthest position is the content height less the client height, 600 - 200 = 400.
    EXPECT_EQ(model.ScrollBar().Maximum(), 400);
    EXPECT_EQ(model.ScrollBar().Page(), 13);
    EXPECT_TRUE(model.ScrollBar().Visible());

    // The wheel holds to the content height; the next paint to the bar.
    model.Wheel(INT_MIN);
    EXPECT_EQ(model.ScrollPosition(), 600);
    // Fitting the bar pulls the position back from 600 to the 400 that a client of 200 allows.
    model.UpdateScrollBar(200);
    EXPECT_EQ(model.ScrollPosition(), 400);
    model.Wheel(INT_MAX);
    EXPECT_EQ(model.ScrollPosition(), 0);
    model.Wheel(-120);
    EXPECT_EQ(model.ScrollPosition(), 120);

    // A client taller than the content: nothing to scroll, position 0.
    model.UpdateScrollBar(700);
    EXPECT_EQ(model.ScrollBar().Maximum(), 0);
    EXPECT_FALSE(model.ScrollBar().Visible());
    EXPECT_EQ(model.ScrollPosition(), 0);

    // The bar's requests move the window.
    model.UpdateScrollBar(200);
    // The request acts on the bar, and TakeScrollBarPosition then brings the result into the
    // model; one line down from 0 gives 30.
    model.ScrollBar().Apply(ScrollRequest::kLineDown, MchDispModel::kLineStep);
    model.TakeScrollBarPosition();
    EXPECT_EQ(model.ScrollPosition(), 30);
}

TEST(MchDispModelTest, APressAfterScrollingTakesTheTileUnderThePointer)
{
    MachineRegistry registry;
    AddLinkedMachine(registry, 8, 0, "Lower", ConnectionKind::FTP);
    MchDispModel model;
    model.RebuildTiles(registry);
    model.UpdateScrollBar(200);
    model.Wheel(-300);
    // The position of 300 is within the bar's maximum of 400, so this second update leaves it as
    // it is.
    model.UpdateScrollBar(200);
    ASSERT_EQ(model.ScrollPosition(), 300);

    // Group 9's header (content 310..340) is drawn at 10..40 now.
    model.Press({20, 15});
    ASSERT_TRUE(model.PressedTile().has_value());
    EXPECT_EQ(model.PressedTile()->group, 8);
    EXPECT_EQ(model.PressedTile()->channel, -1);
    EXPECT_TRUE(model.IsPressed(*FindTile(model, 8, -1)));
    EXPECT_FALSE(model.IsPressed(*FindTile(model, 8, 0)));
    // The press survives a rebuild; a release or a press beside every tile ends it.
    model.RebuildTiles(registry);
    // The tile is looked up anew after the rebuild and must still match the press, so a redraw
    // while the button is down does not lose it.
    EXPECT_TRUE(model.IsPressed(*FindTile(model, 8, -1)));
    model.Release();
    EXPECT_FALSE(model.PressedTile().has_value());
    // y = 60 becomes 360, inside the 350 to 380 of the group's first machine.
    model.Press({20, 60});
    EXPECT_EQ(model.PressedTile()->channel, 0);
    // x = 5 lies left of the first column, which starts at 10. The press of channel 0 is still
    // held at this point, so a miss has to clear it.
    model.Press({5, 5});
    EXPECT_FALSE(model.PressedTile().has_value());
    // The columns end at 90 and start again at 100, so x = 95 hits nothing although y is on the
    // header row.
    EXPECT_EQ(model.HitTest({95, 15}), nullptr);  // between two columns
}

}  // namespace
}  // namespace ovra
