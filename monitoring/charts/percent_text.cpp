#include "monitoring/charts/percent_text.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovra {

int ClampDecimalPlaces(std::int64_t places)
{
    return static_cast<int>(std::clamp<std::int64_t>(places, 0, kMaxPercentDecimalPlaces));
}

std::u16string FormatPercent(double percent, std::int64_t decimal_places)
{
    const std::string text = fmt::format("{:.{}f}%", percent, ClampDecimalPlaces(decimal_places));
    return {text.begin(), text.end()};  // digits, sign, point, "inf", "nan" and '%': ASCII only
}

}  // namespace ovra
