#pragma once

#include "platform/core/drawing/text_format.h"

#include <string_view>

namespace ovra {

class Canvas;
struct Rect;

// The DrawText flag words of the monitoring cells. Without DT_SINGLELINE the
// vertical flags have no effect (GDI's rule, kept by the canvas), so the
// DT_BOTTOM words put their text at the top of its rectangle.
inline constexpr TextFormat kCellTextCentered = DT_CENTER | DT_NOPREFIX;                           // 2049
inline constexpr TextFormat kCellLineLeft = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;             // 2084
inline constexpr TextFormat kCellLineCentered = kCellLineLeft | DT_CENTER;                        // 2085
inline constexpr TextFormat kCellLineRight = kCellLineLeft | DT_RIGHT;                            // 2086
inline constexpr TextFormat kCellLabelLeft = DT_BOTTOM | DT_NOPREFIX;                             // 2056
inline constexpr TextFormat kCellLabelCentered = kCellLabelLeft | DT_CENTER;                      // 2057
inline constexpr TextFormat kCellLabelRight = kCellLabelLeft | DT_RIGHT;                          // 2058

// One line of text in the cell, vertically centred, left-aligned, in the
// canvas's current font and colours.
void DrawTextLeft(Canvas& canvas, const Rect& rect, std::u16string_view text);
// The same, horizontally centred.
void DrawTextCentered(Canvas& canvas, const Rect& rect, std::u16string_view text);

}  // namespace ovra
