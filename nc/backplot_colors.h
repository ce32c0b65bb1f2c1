#pragma once

#include "foundation/color_text.h"

#include <cstddef>
#include <vector>

namespace ovra {

// The backplot's colour set. The settings keep it in "PColors.sys", the
// backplot colour dialog edits a copy, and every plot view holds one.
struct BackplotColors {
    // One colour per tool in tool order. Empty when "PColors.sys" names no
    // tool colour: users of the list cope with that.
    std::vector<ColorRef> ToolColors = DefaultToolColors();
    // The first tool draws white, so the upper background is dark: a dark
    // blue above a grey lower half, red rapids, white text.
    ColorRef UpperBackground = 0x663300;
    ColorRef LowerBackground = 0x7D7D7D;
    ColorRef Rapid = 0x0000FF;  // G00 moves
    ColorRef Text = 0xFFFFFF;

    // The fifteen colours a fresh set starts with, the first white.
    static std::vector<ColorRef> DefaultToolColors()
    {
        return {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0x008080, 0x800080, 0x000080, 0x808000,
                0x808080, 0x00FF80, 0x8000FF, 0x0080FF, 0x80FF00, 0xFF8000, 0xFF0080};
    }

    friend bool operator==(const BackplotColors&, const BackplotColors&) = default;
};

// The colour of tool `index` (0 the first tool); white for a tool the list
// does not reach yet.
inline ColorRef ToolColorOrWhite(const BackplotColors& colors, std::size_t index)
{
    return index < colors.ToolColors.size() ? colors.ToolColors[index] : ColorRef{0xFFFFFF};
}

// Stores the colour of tool `index`, the list first growing with white up to it.
inline void SetToolColor(BackplotColors& colors, std::size_t index, ColorRef color)
{
    if (colors.ToolColors.size() <= index)
        colors.ToolColors.resize(index + 1, ColorRef{0xFFFFFF});
    colors.ToolColors[index] = color;
}

}  // namespace ovra
