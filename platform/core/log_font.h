#pragma once

#include <cstdint>
#include <string>

namespace ovra {

// A font as the settings file "C2Fonts.sys" keeps it, field for field the
// Windows record; it becomes a QFont only where text is drawn (ToQFont and
// FromQFont, platform/ui/font_conversion.h). The height of the editor, printer
// and RS232 window fonts holds tenths of a point; a negative height is a
// character height in pixels (the dashboards' scaled fonts); 0 is the
// default size.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;  // 400 normal, 0 the font's own
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strike_out = 0;
    std::uint8_t char_set = 0;
    std::uint8_t out_precision = 0;
    std::uint8_t clip_precision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitch_and_family = 0;
    std::u16string face_name;  // at most 31 code units

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

}  // namespace ovra
