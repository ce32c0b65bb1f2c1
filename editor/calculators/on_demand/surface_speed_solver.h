#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// Spindle speed, diameter and surface speed from two of them. The fields
// in order: RPM, DIA [inch], surface speed [inch/sec], surface speed
// [feet/min]. An empty field is not given.
inline constexpr std::size_t kSurfaceFields = 4;

struct SurfaceSpeedResult {
    std::string message;  // the refusal; empty when solved
    // The computed fields, "{:.4f}"; the given ones (nullopt) keep their text.
    std::array<std::optional<std::string>, kSurfaceFields> fields;

    bool Solved() const { return message.empty(); }
};

// A given value below 0.001 is refused ("RPM value too small", "DIA value
// too small", "Surface Speed value too small" for either speed); any pair
// but RPM and DIA, or one of them with one speed, is "Incorrect data".
SurfaceSpeedResult SolveSurfaceSpeed(const std::array<std::string_view, kSurfaceFields>& texts);

}  // namespace ovra
