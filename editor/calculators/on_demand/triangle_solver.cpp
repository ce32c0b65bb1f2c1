/*
 * Completes a right-angled triangle from two of its five values. Each filled field is parsed, held
 * against a lower bound and recorded as one bit of a mask, and the mask then picks the set of
 * formulas. Angles become radians on entry and degrees again only when the results are formatted,
 * so the formulas between work in radians throughout.
 */
#include "editor/calculators/on_demand/triangle_solver.h"

#include "editor/calculators/base/solver_text.h"

#include <bit>
#include <cmath>

namespace ovra {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

// The bit of each field in the mask of given values.
enum : unsigned { kA = 1, kB = 2, kC = 4, kAngleA = 8, kAngleB = 16 };

constexpr const char* kTooSmall[kTriangleFields] = {
    "'A' value too small", "'B' value too small", "'C' value too small",
    "'a' value too small", "'b' value too small",
};

}  // namespace

TriangleResult SolveTriangle(const std::array<std::string_view, kTriangleFields>& texts)
{
    double value[kTriangleFields] = {};
    unsigned mask = 0;
    for (std::size_t i = 0; i < kTriangleFields; ++i) {
        if (texts[i].empty())
            continue;
        value[i] = ReadLeadingDouble(texts[i]);
        // The bound also turns away zero, negative numbers and text without a number, which reads
        // as 0.
        const double smallest = i < 3 ? 0.0001 : 0.001;
        if (value[i] < smallest)
            return {kTooSmall[i], {}};
        // Bit i stands for field i, matching the enum above: A and C filled give 1 | 4 = 5.
        mask |= 1u << i;
    }

    double A = value[0];
    double B = value[1];
    double C = value[2];
    double a = value[3] * kDegreesToRadians;
    double b = value[4] * kDegreesToRadians;
    const double right = 90.0 * kDegreesToRadians;
    switch (mask) {
    case kA | kB:
        // A = 3 and B = 4 give C = 5, a = atan(0.75) = 36.8699 degrees and b = 53.1301.
        C = std::sqrt(A * A + B * B);
        a = std::atan(A / B);
        b = std::atan(B / A);
        break;
    case kA | kC:
        B = std::sqrt(C * C - A * A);
        a = std::atan(A / B);
        b = std::atan(B / A);
        break;
    case kB | kC:
        A = std::sqrt(C * C - B * B);
        a = std::atan(A / B);
        b = std::atan(B / A);
        break;
    case kA | kAngleA:
        // A = 1 with a = 30 degrees gives C = 1 / 0.5 = 2, B = 1.7321 and b = 60.
        C = A / std::sin(a);
        B = std::sqrt(C * C - A * A);
        b = std::atan(B / A);
        break;
    case kB | kAngleA:
        C = B / std::cos(a);
        A = std::sqrt(C * C - B * B);
        b = right - a;
        break;
    case kC | kAngleA:
        A = C * std::sin(a);
        B = std::sqrt(C * C - A * A);
        b = right - a;
        break;
    case kA | kAngleB:
        C = A / std::cos(b);
        B = std::sqrt(C * C - A * A);
        a = right - b;
        break;
    case kB | kAngleB:
        C = B / std::sin(b);
        A = std::sqrt(C * C - B * B);
        a = right - b;
        break;
    case kC | kAngleB:
        A = C * std::cos(b);
        B = std::sqrt(C * C - A * A);
        a = right - b;
        break;
    case kAngleA | kAngleB:
        return {"Undefined triangle", {}};
    default:
        // Each of the ten possible pairs has its own case above, so a mask arriving here has no
        // bit, one bit or at least three.
        return {std::popcount(mask) < 2 ? "Too few data" : "Too many data", {}};
    }

    return {{},
            {FormatFourDecimals(A), FormatFourDecimals(B), FormatFourDecimals(C),
             FormatFourDecimals(a * kRadiansToDegrees), FormatFourDecimals(b * kRadiansToDegrees)}};
}

}  // namespace ovra
