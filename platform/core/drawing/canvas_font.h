#pragma once

#include "platform/core/log_font.h"

#include <memory>

namespace ovra {

// How a Font's height is meant: the two ways the windows create fonts.
enum class FontSizing {
    // CreateFontIndirect: a negative height is the character (em) height in
    // pixels, a positive height the cell height (ascent + descent) in pixels,
    // 0 the default size.
    kPixels,
    // CreatePointFontIndirect: the height is in tenths of a point (the form
    // the settings file keeps), turned into pixels at the resolution of the
    // canvas that draws with it.
    kTenthsOfPoint,
};

// A font as the windows create it: a LogFont record and how its height is
// meant, resolved to a real font only by the canvas that draws with it
// (platform/ui/drawing/font_maker.h), so fonts are made and compared without
// Qt. Copies are cheap and share one record; a window makes its fonts when
// its layout changes and selects them at every paint, and a canvas keeps the
// resolved font of each record it has seen for as long as it lives.
//
// What the canvas makes of a record:
// - heights: see FontSizing; 0 gives a 12-pixel character height, and any
//   height is held to 1..1000 pixels, so a damaged settings file never asks
//   for an unusable size;
// - face: "Arial" and "MS Sans Serif" become an installed sans-serif family,
//   "Courier New" and "Fixedsys" an installed fixed-pitch one; any other
//   face is asked for as named, the pitch and family byte choosing the
//   fallback;
// - weight (0 = normal), italic, underline, strike-out as ToQFont reads them.
class Font {
public:
    // The canvas's default font: the default size, the default sans-serif face.
    Font() = default;

    static Font FromLogFont(const LogFont& font);       // FontSizing::kPixels
    static Font FromPointLogFont(const LogFont& font);  // FontSizing::kTenthsOfPoint

    // `font` with its height replaced by a character height of `pixels`
    // (the dashboards' scaled fonts: LOGFONT height -pixels). 0 or less gives
    // the default size.
    static Font WithCharacterHeight(const LogFont& font, int pixels);
    // `font` with its height replaced by a cell height of `pixels` (LOGFONT
    // height +pixels). 0 or less gives the default size.
    static Font WithCellHeight(const LogFont& font, int pixels);

    const LogFont& Log() const;
    FontSizing Sizing() const;
    bool IsDefault() const { return data_ == nullptr; }

    // Identifies the shared record: two copies of one Font have the same
    // identity. Canvases key their resolved fonts on it.
    const void* Identity() const { return data_.get(); }

    // Same record, or records with equal fields.
    friend bool operator==(const Font& a, const Font& b);

private:
    struct Data {
        LogFont log;
        FontSizing sizing = FontSizing::kPixels;
    };
    explicit Font(Data data);

    std::shared_ptr<const Data> data_;
};

}  // namespace ovra
