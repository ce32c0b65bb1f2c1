#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// The frame's window rectangle in screen coordinates, as "MwndPos.txt" keeps
// it: left, top, right, bottom (right and bottom exclusive).
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The default: the top-left quarter of a screen of this size (integer halves).
WindowPlacement DefaultWindowPlacement(int screen_width, int screen_height);

// The first four numbers of the file; nullopt when it cannot be read, holds
// fewer than four decimal integers, a number out of range, or a width or
// height that is not positive.
std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file);
// The same from the file's text (its first 256 bytes count).
std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text);
// The text WriteWindowPlacement writes.
std::string FormatWindowPlacement(const WindowPlacement& placement);

// Writes the four numbers, each followed by a line feed; false when the file
// cannot be written.
bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace ovra
