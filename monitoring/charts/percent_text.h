#pragma once

#include <cstdint>
#include <string>

namespace ovra {

// The most decimal places a percentage is shown with. The setting comes from
// "Dashboard.json" or a server's "options" with no upper bound; a huge value
// would build a huge text at every paint, and no screen shows more digits.
inline constexpr int kMaxPercentDecimalPlaces = 20;

// `places` held to 0..kMaxPercentDecimalPlaces.
int ClampDecimalPlaces(std::int64_t places);

// "{:.{}f}%" of `percent` with the decimal places clamped: every percentage
// of the monitoring displays (OEE figures, override labels) is written here.
// A value that is not a number is written as fmt writes it ("nan%").
std::u16string FormatPercent(double percent, std::int64_t decimal_places);

}  // namespace ovra
