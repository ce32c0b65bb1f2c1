#pragma once

#include "machines/registry/machine_specifier.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class JsonValue;
class MachineRegistry;

// Where one machine's icon sits: its centre as fractions of the picture's
// width and height (0 the left or top edge, 1 the right or bottom edge).
// Fractions outside 0-1 are kept as read: the icon then lies off the picture.
struct IconPlacement {
    double x = 0.5;
    double y = 0.5;
    bool shown = false;  // listed in "MonList.sys"; never written

    friend bool operator==(const IconPlacement&, const IconPlacement&) = default;
};

// The icon scale in tenths ("1.0" to "3.0").
inline constexpr int kSmallestIconScale = 10;
inline constexpr int kLargestIconScale = 30;

// The shop-floor dashboard's saved layout, as "mgpos.json" holds it: one
// placement for every machine slot of server 0 (index group x 8 + channel),
// the icon scale and the window's outer frame in screen coordinates.
struct ShopFloorLayout {
    static constexpr std::size_t kSlotCount = MachineSpecifier::kMachinesPerServer;

    std::array<IconPlacement, kSlotCount> placements{};
    int multiplier = kSmallestIconScale;
    int left = 0;
    int top = 0;
    int right = 600;
    int bottom = 400;
};

// Reads the layout from a parsed file: any value may be given, and what is
// missing or of the wrong kind takes its default (a fraction 0.5, the
// rectangle 0, 0, 600, 400). The scale is held to 10-30. A fraction that is
// not a finite number (the reader turns 1e999 into infinity) reads as 0.5:
// it could never be written back.
ShopFloorLayout ShopFloorLayoutFromJson(const JsonValue& root);
// The file's object: "machines" (16 groups of 8 {"position": [x, y]}, a
// whole-number fraction as an integer), "multiplier", "window".
JsonValue ShopFloorLayoutToJson(const ShopFloorLayout& layout);

// "mgpos.json": a file that is missing, unreadable, not JSON, nested past 512
// levels or not an object reads as an empty object.
ShopFloorLayout ReadShopFloorLayout(const std::filesystem::path& file);
// The same from the file's text.
ShopFloorLayout ParseShopFloorLayout(std::string_view text);
// Creates or empties the file and writes the compact JSON text. Returns
// false when the file cannot be written (the window reports nothing).
bool WriteShopFloorLayout(const std::filesystem::path& file, const ShopFloorLayout& layout);

// The slots the lines of "MonList.sys" show: "name,group,channel" shows that
// slot of server 0 whatever the name (group above 15, channel above 7 or no
// second comma: none); a line without a comma is a machine's exact name,
// shown only when the machine is of server 0 and has a monitoring source set.
// Titles are looked up as names like any other line.
std::array<bool, ShopFloorLayout::kSlotCount> ShownSlots(const std::vector<std::string>& lines,
                                                          MachineRegistry& registry);
// The same from the file ("MonList.sys" in text mode); a missing file shows nothing.
std::array<bool, ShopFloorLayout::kSlotCount> ReadShownSlots(const std::filesystem::path& file,
                                                              MachineRegistry& registry);

}  // namespace ovra
