#include "shell/dialogs/margin_text.h"

#include "shell/settings/settings_text.h"

#include <charconv>
#include <cmath>

namespace ovra {

std::string FormatMarginText(float margin)
{
    if (!std::isfinite(margin) || margin == 0.0f)
        return "0";
    char text[32];
    // The plain overload gives the shortest form that reads back exactly.
    const auto [end, error] = std::to_chars(text, text + sizeof text, margin);
    if (error != std::errc())
        return "0";
    return std::string(text, end);
}

float ReadMarginText(std::string_view text)
{
    // The settings files' number reader takes the same leading-number form
    // and refuses what is not finite; a failed read leaves 0.
    float margin = 0.0f;
    SettingsTextReader(text).ReadFloat(margin);
    return margin == 0.0f ? 0.0f : margin;
}

}  // namespace ovra
