#pragma once

namespace ovra {

// DrawText's format flags, with GDI's names and values, so that the flag words
// the windows use (2049 = DT_CENTER | DT_NOPREFIX, 2085 = DT_CENTER |
// DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 37, ...) read as they are written.
using TextFormat = unsigned;

constexpr TextFormat DT_TOP = 0x0000;
constexpr TextFormat DT_LEFT = 0x0000;
constexpr TextFormat DT_CENTER = 0x0001;
constexpr TextFormat DT_RIGHT = 0x0002;
constexpr TextFormat DT_VCENTER = 0x0004;  // with DT_SINGLELINE only
constexpr TextFormat DT_BOTTOM = 0x0008;   // with DT_SINGLELINE only
constexpr TextFormat DT_WORDBREAK = 0x0010;
constexpr TextFormat DT_SINGLELINE = 0x0020;
constexpr TextFormat DT_NOCLIP = 0x0100;
constexpr TextFormat DT_CALCRECT = 0x0400;
// Accepted and without effect: '&' is never a prefix here (see Canvas::DrawText).
constexpr TextFormat DT_NOPREFIX = 0x0800;

// A font's measures in device pixels, GDI's TEXTMETRIC reduced to what the
// windows read.
struct TextMetrics {
    int height = 0;              // tmHeight: ascent + descent, the line height
    int ascent = 0;              // from the top of a line to the baseline
    int descent = 0;             // from the baseline to the bottom of a line
    int internal_leading = 0;    // height minus the character (em) height
    int external_leading = 0;    // gap the font suggests between lines
    int average_char_width = 0;  // tmAveCharWidth
    int max_char_width = 0;      // tmMaxCharWidth
    bool fixed_pitch = false;    // every character has the same advance

    // The character height: what a negative font height asks for.
    constexpr int CharacterHeight() const { return height - internal_leading; }

    friend constexpr bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

}  // namespace ovra
