#pragma once

#include "foundation/color_text.h"

#include <optional>

namespace ovra {

// Colours of the monitoring cells, as ColorRef (0x00BBGGRR).
inline constexpr ColorRef kCellGreen = 0x00FF00;
inline constexpr ColorRef kCellYellow = 0x00FFFF;
inline constexpr ColorRef kCellOrange = 0x0080FF;
inline constexpr ColorRef kCellRed = 0x0000FF;
inline constexpr ColorRef kCellSilver = 0xC0C0C0;
inline constexpr ColorRef kCellDarkRed = 0x0000C0;
inline constexpr ColorRef kCellWhite = 0xFFFFFF;
inline constexpr ColorRef kCellBlack = 0x000000;
inline constexpr ColorRef kCycleMarkerBlue = 0xFF0000;

// A colour a caller may leave out (the routine then picks one).
using OptionalColor = std::optional<ColorRef>;

// The text colour for a filled background: white when R / 6 + G / 2 + B / 3
// (each division truncated) is below 120, black otherwise. Every routine that
// writes on a fill of a colour it does not know uses this rule, so texts on
// the same colour look the same on every display.
constexpr ColorRef ContrastTextColor(ColorRef fill)
{
    const unsigned red = fill & 0xFFu;
    const unsigned green = (fill >> 8) & 0xFFu;
    const unsigned blue = (fill >> 16) & 0xFFu;
    return red / 6 + green / 2 + blue / 3 < 120 ? kCellWhite : kCellBlack;
}

// The text colour of a cell from its optional fill and text colours: the
// given text colour, else the fill's contrast colour when there is a fill,
// else none (the canvas's current text colour).
constexpr OptionalColor CellTextColor(OptionalColor fill, OptionalColor text)
{
    if (text)
        return text;
    if (fill)
        return ContrastTextColor(*fill);
    return std::nullopt;
}

}  // namespace ovra
