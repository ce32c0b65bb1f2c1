#pragma once

#include "monitoring/all_machines/dnc_link_state.h"
#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/scroll_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ovra {

class MachineRegistry;

// One tile of the all-machines display: a machine, or a group's header
// (channel -1). The rectangle is in content coordinates: y counts from the
// top of the scrollable content.
struct MachineLinkTile {
    int group = 0;
    int channel = -1;
    Rect rect;
    std::u16string text;
    DncLinkState link;
};

// What the all-machines display (CMchDisp) shows and how it scrolls, apart
// from the window: the tiles of the 128 machines of server 0 in the grouped
// or the sorted layout, the scroll position and the pressed tile. UI thread.
//
// Grouped: a header "Group N" per group in two bands of eight columns, 90 px
// apart, the second band 300 px lower; each group's machines under its header
// (30 px a machine), shown only when one of them has a link configured.
// Sorted: the headers dropped, the shown machines by name without regard to
// case in columns of eight, eight columns to a band.
class MchDispModel {
public:
    static constexpr int kGroups = 16;
    static constexpr int kChannels = 8;
    static constexpr int kTileWidth = 80;
    static constexpr int kTileHeight = 30;
    static constexpr int kColumnStep = 90;
    static constexpr int kBandStep = 300;
    static constexpr int kMargin = 10;
    static constexpr int kLineStep = 30;  // a scroll-bar line, and the page's divisor

    static Rect HeaderRect(int group);
    static Rect MachineRect(int group, int channel);
    // The rectangle of the tile at `position` of the sorted layout.
    static Rect SortedRect(std::size_t position);

    // Looks up the 128 machines of server 0 (making empty entries for the
    // missing ones), one machine's lock at a time, and lays the tiles out
    // anew. The pressed tile and the scroll position stay.
    void RebuildTiles(MachineRegistry& machines);

    const std::vector<MachineLinkTile>& Tiles() const { return tiles_; }
    // Over every position, shown or not: always 600.
    int ContentHeight() const { return content_height_; }

    bool Sorted() const { return sorted_; }
    // Flips the layout and rebuilds the tiles.
    void ToggleSort(MachineRegistry& machines);

    // --- scrolling ---
    int ScrollPosition() const { return scroll_position_; }
    ScrollModel& ScrollBar() { return scroll_bar_; }
    const ScrollModel& ScrollBar() const { return scroll_bar_; }
    // The paint's first step: the bar's range 0..max(0, content - client
    // height), page = maximum / 30, and the scroll position held to it.
    void UpdateScrollBar(int client_height);
    // After a bar request: the window scrolls to the bar's position.
    void TakeScrollBarPosition() { scroll_position_ = scroll_bar_.Position(); }
    // Position - delta within 0..content height; the next paint holds it to
    // the bar.
    void Wheel(int wheel_delta);

    // --- the mouse ---
    // The tile drawn at `point` of the client (its rectangle moved up by the
    // scroll position); null when none.
    const MachineLinkTile* HitTest(Point point) const;
    Rect DrawnRect(const MachineLinkTile& tile) const { return tile.rect.Offset(0, -scroll_position_); }
    void Press(Point point);
    void Release() { pressed_.reset(); }
    const std::optional<MachineLinkTile>& PressedTile() const { return pressed_; }
    // Drawn sunken: the pressed tile has the same group and channel.
    bool IsPressed(const MachineLinkTile& tile) const;

private:
    std::vector<MachineLinkTile> tiles_;
    std::vector<MachineLinkTile> group_tiles_;  // reused by every rebuild
    int content_height_ = 0;
    bool sorted_ = false;
    int scroll_position_ = 0;
    ScrollModel scroll_bar_;
    std::optional<MachineLinkTile> pressed_;
};

}  // namespace ovra
