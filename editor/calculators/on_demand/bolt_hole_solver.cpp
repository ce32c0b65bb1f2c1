/*
 * Turns the five texts of a bolt circle into printable coordinate lines, or into the first refusal
 * that applies. Checking comes first and stops at the first failure, so a result carries either a
 * message or lines, not both. The functions share no state.
 */
#include "editor/calculators/on_demand/bolt_hole_solver.h"

#include "editor/calculators/base/solver_text.h"

#include <fmt/format.h>

#include <cmath>

namespace ovra {
namespace {

constexpr double kPi = 3.141592653589793;

// Keeps a coordinate that is zero in all its printed places from losing or
// gaining a sign by chance: it is moved away from zero before rounding.
double AwayFromZero(double value)
{
    // The shift also settles near ties outward: 1.23454995 becomes 1.23455005 and prints as
    // 1.2346, not 1.2345.
    if (value > 0.0)
        return value + 0.0000001;
    if (value < 0.0)
        return value - 0.0000001;
    return value;
}

}  // namespace

std::string BoltHoleNumber(double value)
{
    std::string text = FormatFourDecimals(value);
    // The test for a point ends the loop once the point itself is removed; without it "10.0000"
    // would shrink past "10" to "1".
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))
        text.pop_back();
    return text;
}

BoltHoleResult ListBoltHoles(const BoltHoleTexts& texts)
{
    if (texts.x.empty())
        return {"Specify X centerpoint", {}};
    if (texts.y.empty())
        return {"Specify Y centerpoint", {}};
    if (texts.radius.empty())
        return {"Specify radius", {}};
    const double radius = ReadLeadingDouble(texts.radius);
    if (radius < 0.01)
        return {"Radius is too small", {}};
    if (texts.holes.empty())
        return {"Specify number of holes", {}};
    const int holes = ReadLeadingInt(texts.holes);
    if (holes < 2)
        return {"Number of holes is too small", {}};
    if (holes > 360)
        return {"Number of holes are too large", {}};
    if (texts.first.empty())
        return {"Specify first hole position", {}};
    const double first = ReadLeadingDouble(texts.first);
    if (first < -360.0)
        return {"First hole position is too small", {}};
    if (first > 360.0)
        return {"First hole position is too large", {}};

    // The centre has no range limit, so it is converted only once the checks are over.
    const double centre_x = ReadLeadingDouble(texts.x);
    const double centre_y = ReadLeadingDouble(texts.y);
    BoltHoleResult result;
    result.lines.reserve(static_cast<std::size_t>(holes));
    for (int i = 0; i < holes; ++i) {
        // Each angle comes from the index, not from adding a step, so rounding errors do not build
        // up. Four holes of radius 10 about 0, 0 with first 0 give X10 Y0 at i = 1 and X-10 Y-0 at
        // i = 3.
        const double angle = i * 2.0 * kPi / holes + first * 2.0 * kPi / 360.0;
        // Sine for X and cosine for Y put angle zero on +Y and make growing angles run clockwise.
        const double x = AwayFromZero(std::sin(angle) * radius + centre_x);
        const double y = AwayFromZero(std::cos(angle) * radius + centre_y);
        result.lines.push_back(fmt::format("X{}   Y{}", BoltHoleNumber(x), BoltHoleNumber(y)));
    }
    return result;
}

std::string JoinBoltHoleLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace ovra
