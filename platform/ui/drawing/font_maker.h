#pragma once

#include "platform/core/drawing/canvas_font.h"
#include "platform/core/drawing/text_format.h"

#include <QFont>

namespace ovra {

// The limits of the sizes MakeQFont asks for, in pixels.
constexpr int kMinFontPixels = 1;
constexpr int kMaxFontPixels = 1000;
// The character height of a font whose height is 0 (GDI's "default height").
constexpr int kDefaultFontCharacterPixels = 12;

// The real font for a canvas Font at `dpi` pixels per inch (the resolution
// that point fonts are made at), as the comment of Font describes: the size
// is always set in pixels, held to kMinFontPixels..kMaxFontPixels:
// - pixel fonts: a negative height is the pixel size (em), a positive height
//   the cell height: the pixel size whose ascent + descent comes nearest to
//   it without passing it (one pixel at least);
// - point fonts: |tenths| x dpi / 720 pixels, rounded (CreatePointFontIndirect
//   makes a character height of it);
// - a height of 0: kDefaultFontCharacterPixels.
// Faces: "Arial" and "MS Sans Serif" (and an empty face) try the face, then
// "Liberation Sans" and "DejaVu Sans", as sans serif; "Courier New" and
// "Fixedsys" the face, then "Liberation Mono" and "DejaVu Sans Mono", as fixed
// pitch; other faces go through ToQFont (platform/ui/font_conversion.h), whose
// style hint picks the fallback. Face names compare without regard to case.
QFont MakeQFont(const Font& font, double dpi);

// The font's measures as GDI's TEXTMETRIC gives them (see TextMetrics):
// height = ascent + descent, internal leading = height - pixel size,
// average character width, widest character, fixed pitch from the font
// actually matched.
TextMetrics MeasureFont(const QFont& font);

}  // namespace ovra
