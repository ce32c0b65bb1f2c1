#pragma once

// The speed list of the "Plotting" toolbar: points a tick while playing.

#include <array>
#include <optional>
#include <string_view>

namespace ovra {

inline constexpr std::array<std::string_view, 20> kPlotSpeedEntries{
    "1", "10", "20", "30", "40", "50", "60", "70", "80", "90",
    "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"};
inline constexpr int kMaxPlotSpeed = 1000;

// The speed an entry or a typed text asks for: a decimal number, blanks
// around it allowed, held to 1..1000; nothing for any other text.
std::optional<int> ParsePlotSpeed(std::string_view text);

}  // namespace ovra
