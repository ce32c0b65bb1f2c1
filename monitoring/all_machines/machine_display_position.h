#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// The all-machines display's place on screen in "mcdpos.sys" (in "_TMP"):
// four signed decimal integers, each on its own line, in the order left,
// right, top, bottom of the outer window rectangle in screen coordinates.
struct MachineDisplayRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const MachineDisplayRect&, const MachineDisplayRect&) = default;
};

inline constexpr const char* kMachineDisplayPositionFile = "mcdpos.sys";

// The four numbers, or nothing when the file is missing, unreadable, holds
// fewer than four integers or one beyond the int range (such a file is
// damaged: the window then stays where its opener put it).
std::optional<MachineDisplayRect> ReadMachineDisplayPosition(const std::filesystem::path& path);
// The same from the file's text.
std::optional<MachineDisplayRect> ParseMachineDisplayPosition(std::string_view text);
// The text WriteMachineDisplayPosition writes.
std::string FormatMachineDisplayPosition(const MachineDisplayRect& rect);

// Creates or truncates the file; a failure is not reported.
void WriteMachineDisplayPosition(const std::filesystem::path& path, const MachineDisplayRect& rect);

// Where the window goes for a saved rectangle: a negative left or top moves to
// 0 with the width and height kept. Nothing for a rectangle without area
// (the opener's placement stays).
struct MachineDisplayPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const MachineDisplayPlacement&, const MachineDisplayPlacement&) = default;
};
std::optional<MachineDisplayPlacement> PlacementFromSaved(const MachineDisplayRect& rect);

}  // namespace ovra
