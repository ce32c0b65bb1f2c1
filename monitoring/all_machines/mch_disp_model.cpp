/*
 * Builds and lays out the tiles of server 0's machines and answers which one lies under a point.
 * RebuildTiles walks group by group, folds the machines' link states into a summary, and uses it
 * for the header and for deciding whether the group's machines show. Sorting runs over the
 * finished list and replaces the rectangles. Scrolling and pressing keep their own state, which
 * survives a rebuild.
 */
#include "monitoring/all_machines/mch_disp_model.h"

#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/registry/machine_specifier.h"

#include <QString>

#include <algorithm>
#include <fmt/format.h>

namespace ovra {

namespace {

constexpr std::uint16_t kShownServer = 0;

Rect TileAt(int left, int top)
{
    return {left, top, left + MchDispModel::kTileWidth, top + MchDispModel::kTileHeight};
}

bool LessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    const auto view = [](const std::u16string& s) {
        return QStringView(s.data(), static_cast<qsizetype>(s.size()));
    };
    return view(a).compare(view(b), Qt::CaseInsensitive) < 0;
}

}  // namespace

// Group 9 is column 1 of band 1: left 100, top 310.
Rect MchDispModel::HeaderRect(int group)
{
    return TileAt((group % 8) * kColumnStep + kMargin, (group / 8) * kBandStep + kMargin);
}

// Machines start 10 px below the header's bottom edge. Group 9, channel 2 has left 100 and top 300
// + 60 + 50 = 410.
Rect MchDispModel::MachineRect(int group, int channel)
{
    return TileAt((group % 8) * kColumnStep + kMargin, (group / 8) * kBandStep + channel * kTileHeight + 50);
}

// Fills a column of eight before moving right. Position 75 is row 3 of column 1 in band 1: left
// 100, top 300 + 90 + 50 = 440.
Rect MchDispModel::SortedRect(std::size_t position)
{
    const int i = static_cast<int>(position % 128);
    return TileAt(((i / 8) % 8) * kColumnStep + kMargin, ((i / 64) % 2) * kBandStep + (i % 8) * kTileHeight + 50);
}

void MchDispModel::RebuildTiles(MachineRegistry& machines)
{
    tiles_.clear();
    content_height_ = 0;
    for (int g = 0; g < kGroups; ++g) {
        group_tiles_.clear();
        GroupLinkSummary summary;
        for (int c = 0; c < kChannels; ++c) {
            MachineLinkTile tile;
            tile.group = g;
            tile.channel = c;
            tile.rect = MachineRect(g, c);
            {
                // The registry's look-up has released its own lock; one
                // machine's lock at a time.
                MachineEntry& entry = machines.GetMachine(
                    MachineSpecifier(kShownServer, static_cast<unsigned>(g), static_cast<unsigned>(c)));
                const LockedMachine machine(entry);
                tile.text = FromUtf8(machine.RawConfiguration().name);
                tile.link = DncLinkStateOf(machine);
            }
            summary.Add(tile.link);
            // Counted for hidden machines too, so the height does not jump as links come and go.
            // The lowest tile, channel 7 in the second band, ends at 590, giving 600 with the
            // margin.
            content_height_ = std::max(content_height_, tile.rect.bottom + kMargin);
            group_tiles_.push_back(std::move(tile));
        }
        MachineLinkTile header;
        header.group = g;
        header.channel = -1;
        header.rect = HeaderRect(g);
        header.text = FromUtf8(fmt::format("Group {}", g + 1));
        header.link = summary.State();
        content_height_ = std::max(content_height_, header.rect.bottom + kMargin);
        if (!sorted_) {
            tiles_.push_back(std::move(header));
        }
        // A group without any configured link keeps its header in the grouped layout but shows no
        // machines.
        if (summary.State().configured) {
            std::move(group_tiles_.begin(), group_tiles_.end(), std::back_inserter(tiles_));
        }
    }
    if (sorted_) {
        // A stable sort keeps machines with equal names in group and channel order, so they do not
        // swap places between rebuilds.
        std::stable_sort(tiles_.begin(), tiles_.end(),
                         [](const MachineLinkTile& a, const MachineLinkTile& b) { return LessIgnoringCase(a.text, b.text); });
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            tiles_[i].rect = SortedRect(i);
        }
    }
}

void MchDispModel::ToggleSort(MachineRegistry& machines)
{
    sorted_ = !sorted_;
    RebuildTiles(machines);
}

// A content height of 600 in a client of 450 gives maximum 150 and page 5. A client taller than
// the content gives maximum 0 and scrolls back to the top.
void MchDispModel::UpdateScrollBar(int client_height)
{
    const int maximum = std::max(0, content_height_ - std::max(0, client_height));
    scroll_position_ = std::clamp(scroll_position_, 0, maximum);
    scroll_bar_.Set(0, maximum, maximum / kLineStep, scroll_position_);
}

void MchDispModel::Wheel(int wheel_delta)
{
    scroll_position_ = WheelPositionInContent(scroll_position_, wheel_delta, content_height_);
}

// The pointer leads into tiles_ and is invalid after the next rebuild.
const MachineLinkTile* MchDispModel::HitTest(Point point) const
{
    for (const MachineLinkTile& tile : tiles_) {
        if (DrawnRect(tile).Contains(point)) {
            return &tile;
        }
    }
    return nullptr;
}

void MchDispModel::Press(Point point)
{
    if (const MachineLinkTile* tile = HitTest(point)) {
        // A copy, because the timer's rebuild replaces the tiles while the button may still be
        // down.
        pressed_ = *tile;
    } else {
        pressed_.reset();
    }
}

bool MchDispModel::IsPressed(const MachineLinkTile& tile) const
{
    // Compared by group and channel, since a rebuild may change the tile's text, link or
    // rectangle.
    return pressed_ && pressed_->group == tile.group && pressed_->channel == tile.channel;
}

}  // namespace ovra
