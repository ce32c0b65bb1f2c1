#pragma once

#include "platform/core/log_font.h"

#include <QFont>

namespace ovra {

// The stored font record as a QFont, for drawing and for the font dialog.
// - height: positive = tenths of a point (100 is a 10-point font), negative =
//   a character height in pixels (-16 is a 16-pixel font), 0 = the default
//   size. Sizes are held to 1..16384 points or pixels, so a damaged file
//   cannot ask the rasteriser for a font of a million pixels.
// - weight: 0 shows as normal (400); other values as they are, held to 1..1000
//   (Qt 6 uses the same scale as the record).
// - italic, underline, strike-out: any non-zero byte sets them.
// - pitch and family: fixed pitch sets QFont::setFixedPitch, the family
//   nibble a style hint (roman → serif, swiss → sans serif, modern →
//   typewriter, script → cursive, decorative). They only matter when the
//   face is not installed.
// - face name: up to its first NUL; empty keeps Qt's default family.
// Width, escapement, orientation, character set, precisions and quality have
// no Qt counterpart and are not used.
QFont ToQFont(const LogFont& font);

// The record for a font that came back from Qt (the font dialog): starts from
// `base` and changes only what differs from ToQFont(base), so a value that
// maps to what the QFont holds keeps base's form (weight 0 stays 0, a default
// size stays 0, a face name of any length stays). Changed fields: height
// (point sizes in tenths of a point, pixel sizes negative), weight, italic,
// underline, strike-out, pitch and family, face name (cut to 31 UTF-16 code
// units, never inside a surrogate pair).
LogFont FromQFont(const QFont& font, const LogFont& base);

// The font as it will be drawn: the installed family that stands in for the
// asked one ("Liberation Mono" for "Courier New") and the size in points. A
// font dialog lists installed families and point sizes only, so this is what
// it can start on.
QFont InstalledFontFor(const QFont& font);

}  // namespace ovra
