#pragma once

#include "foundation/color_text.h"

#include <algorithm>

namespace ovra {

// What a canvas draws with, as the windows choose it: GDI's background modes,
// pens and brushes reduced to the forms the windows use. Colours are ColorRef
// (0x00BBGGRR, foundation/color_text.h; only the alias and MakeColorRef are
// used here, both header-only, so platform/core links nothing of foundation).
// The high byte of a ColorRef is ignored when painting.

// How text and dotted pens treat what lies under them. The values are GDI's.
enum class BackgroundMode {
    kTransparent = 1,  // only the glyphs (and the pen's dots) are painted
    kOpaque = 2,       // each text line's box is first filled with the background colour
};

enum class PenStyle {
    kSolid,
    kDot,   // one pixel on, one off; always 1 px wide, as GDI's dotted pens are
    kNull,  // draws no line (outlines left out)
};

// A pen. Width 0 and 1 both draw one-pixel lines; 2 and 3 draw lines of that
// width centred on the path. Wider or negative widths are held to 0..3 when
// the pen is selected.
struct Pen {
    PenStyle style = PenStyle::kSolid;
    int width = 1;
    ColorRef color = 0;

    static constexpr Pen Solid(ColorRef color, int width = 1) { return {PenStyle::kSolid, width, color}; }
    static constexpr Pen Dotted(ColorRef color) { return {PenStyle::kDot, 1, color}; }
    static constexpr Pen None() { return {PenStyle::kNull, 0, 0}; }

    // The pen as a canvas uses it: width within 0..3, 1 for dotted pens, the
    // colour's high byte cleared, and a null pen always equal to None().
    constexpr Pen Normalized() const
    {
        if (style == PenStyle::kNull)
            return None();
        return {style, style == PenStyle::kDot ? 1 : std::clamp(width, 0, 3), color & 0xFFFFFFu};
    }

    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle {
    kSolid,
    kNull,  // fills nothing
};

struct Brush {
    BrushStyle style = BrushStyle::kSolid;
    ColorRef color = 0xFFFFFF;

    static constexpr Brush Solid(ColorRef color) { return {BrushStyle::kSolid, color}; }
    static constexpr Brush None() { return {BrushStyle::kNull, 0}; }

    constexpr Brush Normalized() const
    {
        return style == BrushStyle::kNull ? None() : Solid(color & 0xFFFFFFu);
    }

    friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

// DrawEdge's two edge kinds with BF_RECT: a 2-pixel bevel around the
// rectangle, inside it. The values are GDI's EDGE_RAISED and EDGE_SUNKEN.
enum class EdgeKind {
    kRaised = 5,
    kSunken = 10,
};

// The system colours the windows name, with GDI's indexes.
enum class SystemColor {
    kMenu = 4,
    kWindow = 5,
    kWindowText = 8,
    k3dFace = 15,
    k3dShadow = 16,
    k3dHighlight = 20,
    k3dDarkShadow = 21,
    k3dLight = 22,
};

// One set of system colours. At run time they come from the application's
// palette (platform/ui/drawing/system_colors_service.h); Classic() holds
// fixed values for tests and for code that runs without an application.
struct SystemColors {
    ColorRef menu = 0xF0F0F0;
    ColorRef window = 0xFFFFFF;
    ColorRef window_text = 0x000000;
    ColorRef face = 0xF0F0F0;
    ColorRef shadow = 0xA0A0A0;
    ColorRef highlight = 0xFFFFFF;
    ColorRef dark_shadow = 0x696969;
    ColorRef light = 0xE3E3E3;

    static constexpr SystemColors Classic() { return {}; }

    constexpr ColorRef Get(SystemColor which) const
    {
        switch (which) {
        case SystemColor::kMenu:
            return menu;
        case SystemColor::kWindow:
            return window;
        case SystemColor::kWindowText:
            return window_text;
        case SystemColor::k3dFace:
            return face;
        case SystemColor::k3dShadow:
            return shadow;
        case SystemColor::k3dHighlight:
            return highlight;
        case SystemColor::k3dDarkShadow:
            return dark_shadow;
        case SystemColor::k3dLight:
            return light;
        }
        return 0;
    }

    friend constexpr bool operator==(const SystemColors&, const SystemColors&) = default;
};

}  // namespace ovra
