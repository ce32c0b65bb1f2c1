#pragma once

#include "foundation/color_text.h"

#include <QColor>

namespace ovra {

// A stored colour (0x00BBGGRR) for painting. The high byte, which Windows
// used for palette flags, is ignored: the colour is always opaque RGB.
inline QColor ToQColor(ColorRef color)
{
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

// A chosen colour for storing: its RGB value, alpha dropped. An invalid
// QColor gives black.
inline ColorRef FromQColor(const QColor& color)
{
    if (!color.isValid())
        return 0;
    const QColor rgb = color.toRgb();
    return MakeColorRef(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                        static_cast<std::uint8_t>(rgb.blue()));
}

}  // namespace ovra
