#pragma once

#include "monitoring/shop_floor_dashboard/shop_floor_layout.h"
#include "monitoring/table_dashboard/dashboard_messages.h"
#include "platform/core/drawing/rect.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ovra {

// The legend band above the picture: ceil(entries / 5) rows, each two
// heights of "H" tall; no entries, no band.
int ShopFloorLegendHeight(int letter_height, std::size_t entries);

// Where the picture goes in `client` below a legend band of `legend_height`:
// without a picture the whole area below the band; with one, the picture
// scaled to fit with its aspect ratio kept, truncated to whole pixels and
// centred in that area. An area without room (a window smaller than its
// legend) gives a rectangle without width or height.
Rect FitPicture(const Rect& client, int legend_height, std::optional<Size> picture);

// The label font's cell height at a scale: 10 at 1.0, 14 at 3.0.
constexpr int ShopFloorFontHeight(int multiplier)
{
    return multiplier / 5 + 8;
}
// The scale as the menu shows it: "1.0" to "3.0".
std::string ShopFloorScaleText(int multiplier);

// The icon's square: side multiplier x 33 / 10 (33 pixels at 1.0), centred on
// the placement's point of `image`. A fraction far outside 0-1 (a hand-edited
// file) saturates at the limits of int instead of overflowing.
Rect IconSquare(const Rect& image, const IconPlacement& placement, int multiplier);

// The fractions of the pointer over `image`, held to its edges (0 to 1);
// nullopt while the image has no width or no height, where the fraction has
// no meaning and could not be saved.
std::optional<IconPlacement> DragPlacement(Point pointer, const Rect& image);

// What the shop-floor window computes: the layout with the icons' places,
// the icon under the left button, edit mode and the blink phase, and the
// picture's rectangle of the last paint, which the mouse maps onto.
class ShopFloorDashboardModel {
public:
    static constexpr std::size_t kNoIcon = ShopFloorLayout::kSlotCount;

    const ShopFloorLayout& Layout() const { return layout_; }
    // Takes the saved layout; the shown flags stay as they are.
    void SetLayout(const ShopFloorLayout& layout);
    void SetShown(const std::array<bool, ShopFloorLayout::kSlotCount>& shown);
    bool IsShown(std::size_t slot) const { return slot < kNoIcon && layout_.placements[slot].shown; }

    int Multiplier() const { return layout_.multiplier; }
    // Each changes the scale by one tenth within 1.0-3.0; false at the limit.
    bool Smaller();
    bool Larger();

    bool EditMode() const { return edit_mode_; }
    void ToggleEditMode() { edit_mode_ = !edit_mode_; }
    bool BlinkPhase() const { return blink_phase_; }
    void FlipBlinkPhase() { blink_phase_ = !blink_phase_; }

    const Rect& ImageRect() const { return image_; }
    void SetImageRect(const Rect& image) { image_ = image; }
    Rect IconSquareOf(std::size_t slot) const { return IconSquare(image_, layout_.placements[slot], Multiplier()); }

    // The first shown icon (group, then channel order) whose square holds the point.
    std::size_t HitTest(Point point) const;
    std::size_t Selected() const { return selected_; }

    // The left button went down: the icon under it, if any, is selected.
    void Press(Point point);
    // In edit mode the selected icon follows the pointer; true when it moved.
    bool Move(Point point);
    // The left button came up: in edit mode the icon is placed, otherwise the
    // click asks the frame for the machine's file (Ctrl without Shift) or its
    // shift graph. The selection ends in every case.
    std::optional<DashboardRequest> Release(Point point, bool ctrl, bool shift);

private:
    bool MoveSelected(Point point);

    ShopFloorLayout layout_;
    Rect image_;
    std::size_t selected_ = kNoIcon;
    bool edit_mode_ = false;
    bool blink_phase_ = false;
};

}  // namespace ovra
