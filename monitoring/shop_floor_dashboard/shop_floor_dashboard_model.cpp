/*
 * Computes where the shop-floor picture and its machine icons lie, and turns mouse input into icon
 * moves or machine requests. FitPicture gives the picture's rectangle, which the model keeps
 * through SetImageRect; IconSquare maps a placement's fractions onto it, and DragPlacement maps a
 * pointer back to fractions. The rectangle therefore has to be current before any hit test or
 * drag. A click runs Press, Move and Release around the shared selected slot, and edit mode
 * decides whether it ends as a new placement or as a request.
 */
#include "monitoring/shop_floor_dashboard/shop_floor_dashboard_model.h"

#include "monitoring/charts/legend_drawing.h"
#include "monitoring/table_dashboard/monitoring_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

// trunc(value) held to the range of int; value is never NaN here (the layout
// keeps finite fractions and a drag over an empty picture is refused).
int SaturatedTrunc(double value)
{
    // Converting a double outside the range of int is undefined behaviour, so both limits are
    // tested before the cast.
    if (!(value > std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (!(value < std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

int SaturatedInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// `extent` must be above 0: it is both the upper bound of the clamp and the divisor. An offset of
// 250 over 200 pixels gives 1.0, one of -5 gives 0.0.
double HeldFraction(int offset, int extent)
{
    return static_cast<double>(std::clamp(offset, 0, extent)) / extent;
}

}  // namespace

int ShopFloorLegendHeight(int letter_height, std::size_t entries)
{
    // Rounds up: with five columns, 6 entries give (6 + 4) / 5 = 2 rows, and 0 entries give 4 / 5
    // = 0. Two rows of a 12-pixel letter make a band of 48.
    const auto rows = static_cast<std::int64_t>((entries + kLegendColumns - 1) / kLegendColumns);
    return SaturatedInt(std::int64_t{letter_height} * rows * 2);
}

Rect FitPicture(const Rect& client, int legend_height, std::optional<Size> picture)
{
    // 64 bits keep the cross products below from overflowing; a negative extent counts as 0.
    const std::int64_t width = std::max(0, client.Width());
    const std::int64_t height = std::max(0, SaturatingSub(client.Height(), legend_height));
    const int top = SaturatingAdd(client.top, legend_height);
    if (!picture || picture->width <= 0 || picture->height <= 0 || width == 0 || height == 0) {
        return Rect::FromSize(client.left, top, static_cast<int>(width), static_cast<int>(height));
    }
    const std::int64_t picture_width = picture->width;
    const std::int64_t picture_height = picture->height;
    std::int64_t drawn_width = width;
    std::int64_t drawn_height = height;
    // width / picture_width > height / picture_height, without rounding.
    if (width * picture_height > height * picture_width) {
        // The area is relatively wider than the picture, so the height is filled. An 800 x 552
        // area and a 400 x 300 picture compare 240000 > 220800: the width becomes 400 * 552 / 300
        // = 736, with 32 pixels left free on each side. A very narrow picture can truncate to
        // width 0, which DragPlacement refuses.
        drawn_width = picture_width * height / picture_height;
    } else {
        drawn_height = picture_height * width / picture_width;
    }
    return Rect::FromSize(client.left + static_cast<int>((width - drawn_width) / 2),
                          SaturatingAdd(top, static_cast<int>((height - drawn_height) / 2)),
                          static_cast<int>(drawn_width), static_cast<int>(drawn_height));
}

std::string ShopFloorScaleText(int multiplier)
{
    return fmt::format("{}.{}", multiplier / 10, multiplier % 10);
}

Rect IconSquare(const Rect& image, const IconPlacement& placement, int multiplier)
{
    // Both divisions truncate: scale 10 gives side 33 and half 16, scale 15 gives 49 and 24. The
    // right and bottom edges are derived from `side`, so the size stays the same wherever the icon
    // lies.
    const int side = multiplier * 33 / 10;
    const int half = multiplier * 33 / 20;
    const int left = SaturatingSub(SaturatingAdd(image.left, SaturatedTrunc(image.Width() * placement.x)), half);
    const int top = SaturatingSub(SaturatingAdd(image.top, SaturatedTrunc(image.Height() * placement.y)), half);
    return {left, top, SaturatingAdd(left, side), SaturatingAdd(top, side)};
}

std::optional<IconPlacement> DragPlacement(Point pointer, const Rect& image)
{
    // The grab offset within the icon is not kept, so the icon's centre jumps to the pointer.
    const int width = image.Width();
    const int height = image.Height();
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    IconPlacement placement;
    placement.x = HeldFraction(SaturatingSub(pointer.x, image.left), width);
    placement.y = HeldFraction(SaturatingSub(pointer.y, image.top), height);
    return placement;
}

// Copies field by field because assigning the whole struct would overwrite the shown flags. That
// lets SetLayout and SetShown run in either order.
void ShopFloorDashboardModel::SetLayout(const ShopFloorLayout& layout)
{
    for (std::size_t slot = 0; slot < kNoIcon; ++slot) {
        layout_.placements[slot].x = layout.placements[slot].x;
        layout_.placements[slot].y = layout.placements[slot].y;
    }
    layout_.multiplier = std::clamp(layout.multiplier, kSmallestIconScale, kLargestIconScale);
    layout_.left = layout.left;
    layout_.top = layout.top;
    layout_.right = layout.right;
    layout_.bottom = layout.bottom;
}

void ShopFloorDashboardModel::SetShown(const std::array<bool, ShopFloorLayout::kSlotCount>& shown)
{
    for (std::size_t slot = 0; slot < kNoIcon; ++slot) {
        layout_.placements[slot].shown = shown[slot];
    }
}

bool ShopFloorDashboardModel::Smaller()
{
    if (layout_.multiplier <= kSmallestIconScale) {
        return false;
    }
    --layout_.multiplier;
    return true;
}

bool ShopFloorDashboardModel::Larger()
{
    if (layout_.multiplier >= kLargestIconScale) {
        return false;
    }
    ++layout_.multiplier;
    return true;
}

// Where icons overlap, the lowest slot wins.
std::size_t ShopFloorDashboardModel::HitTest(Point point) const
{
    for (std::size_t slot = 0; slot < kNoIcon; ++slot) {
        if (layout_.placements[slot].shown && IconSquareOf(slot).Contains(point)) {
            return slot;
        }
    }
    return kNoIcon;
}

void ShopFloorDashboardModel::Press(Point point)
{
    if (const std::size_t hit = HitTest(point); hit != kNoIcon) {
        selected_ = hit;
    }
}

// `selected_` must be a real slot, since kNoIcon would index past the array; both callers test
// IsShown first. Without a usable picture rectangle the old placement stays.
bool ShopFloorDashboardModel::MoveSelected(Point point)
{
    const std::optional<IconPlacement> moved = DragPlacement(point, image_);
    if (!moved) {
        return false;
    }
    layout_.placements[selected_].x = moved->x;
    layout_.placements[selected_].y = moved->y;
    return true;
}

bool ShopFloorDashboardModel::Move(Point point)
{
    if (!IsShown(selected_) || !edit_mode_) {
        return false;
    }
    return MoveSelected(point);
}

std::optional<DashboardRequest> ShopFloorDashboardModel::Release(Point point, bool ctrl, bool shift)
{
    std::optional<DashboardRequest> request;
    // The press alone picks the machine: `point` is not tested against the icon again, so a click
    // released elsewhere still asks for the pressed machine. IsShown also rejects kNoIcon, the
    // state after a press that hit nothing.
    if (IsShown(selected_)) {
        if (edit_mode_) {
            MoveSelected(point);
        } else {
            const DashboardMessage message =
                ctrl && !shift ? DashboardMessage::kOpenMonitoringFile : DashboardMessage::kShowShiftGraph;
            request = DashboardRequest{message, MachineIndexOf(SlotMachine(selected_))};
        }
    }
    // Cleared only after the request has been built from it; a later Move then does nothing until
    // the next Press.
    selected_ = kNoIcon;
    return request;
}

}  // namespace ovra
