#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ovra {

// The right-angle triangle from two of its values. C is the hypotenuse, the
// right angle lies opposite it; A and B are the legs, angle a lies opposite
// A and angle b opposite B, in degrees.
//
// The fields in order A, B, C, a, b. An empty field is not given; any other
// reads its leading number (0 when there is none). Values are not checked
// against each other: a leg longer than the hypotenuse gives not-a-number
// results without a message.
inline constexpr std::size_t kTriangleFields = 5;
using TriangleTexts = std::array<std::string, kTriangleFields>;

struct TriangleResult {
    std::string message;  // the refusal; empty when solved
    TriangleTexts fields; // all five, the given ones included, "{:.4f}"; empty on a refusal

    bool Solved() const { return message.empty(); }
};

// A side below 0.0001 or an angle below 0.001 is refused ("'A' value too
// small" ... "'b' value too small", the first in field order); two angles
// are "Undefined triangle", fewer than two values "Too few data", more than
// two "Too many data".
TriangleResult SolveTriangle(const std::array<std::string_view, kTriangleFields>& texts);

}  // namespace ovra
