#pragma once

#include "platform/core/drawing/rect.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// Where the shift pie windows open: "ViewDetailPie.SYS" in "_TMP", the outer
// window rectangle of the last pie closed as four decimal integers left,
// top, right, bottom, each followed by LF. One file serves every pie.
inline constexpr const char* kShiftPiePlacementFile = "ViewDetailPie.SYS";

// The stored rectangle, only when all four numbers were read (separated by
// any white space); a missing, short or garbled file gives nothing.
std::optional<Rect> ReadShiftPiePlacement(const std::filesystem::path& file);
// The same from the file's text.
std::optional<Rect> ParseShiftPiePlacement(std::string_view text);
// The text WriteShiftPiePlacement writes.
std::string FormatShiftPiePlacement(const Rect& window);

// Replaces the file; a file that cannot be written is not reported.
void WriteShiftPiePlacement(const std::filesystem::path& file, const Rect& window);

// The stored rectangle fitted to a screen of `screen` size: moved left (up)
// by what it passes the right (bottom) edge, which then is the screen's;
// then a negative left or top becomes 0 with the right and bottom kept.
// 1800, 100, 2300, 600 on 1920 x 1080 gives 1420, 100, 1920, 600. Nothing
// for a rectangle left without area (the window keeps its place). Computed
// in 64 bits, so numbers near the int limits cannot overflow.
std::optional<Rect> FitShiftPiePlacement(const Rect& stored, Size screen);

}  // namespace ovra
