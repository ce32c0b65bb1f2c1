#include "editor/backplot/arc_move.h"

#include <array>
#include <cmath>
#include <numbers>

namespace ovra {

namespace {

enum Letter : unsigned { I = 1, J = 2, K = 4, R = 8, X = 16, Y = 32, Z = 64 };

enum class Plane { XY, ZX, YZ };
enum class Format { Centre, Radius };

// The first rule that holds decides the plane and how the arc is given: each
// of `anyOf1` and `anyOf2` needs one of its letters given, `allOf` all of
// its letters, `withoutR` no R given, `code` that G code in force.
struct ArcRule {
    unsigned anyOf1;
    unsigned anyOf2;
    unsigned allOf;
    bool withoutR;
    std::int32_t code;   // 0: any
    Plane plane;
    Format format;
};

constexpr std::array<ArcRule, 14> kRules{{
    {I | X, J | Y, 0, true, 0, Plane::XY, Format::Centre},
    {I | J, 0, 0, false, 17, Plane::XY, Format::Centre},
    {I | X, K | Z, 0, true, 0, Plane::ZX, Format::Centre},
    {I | K, 0, 0, false, 18, Plane::ZX, Format::Centre},
    {J | Y, K | Z, 0, true, 0, Plane::YZ, Format::Centre},
    {J | K, 0, 0, false, 19, Plane::YZ, Format::Centre},
    {0, 0, 0, false, 17, Plane::XY, Format::Radius},
    {0, 0, R | X | Y, false, 0, Plane::XY, Format::Radius},
    {0, 0, 0, false, 18, Plane::ZX, Format::Radius},
    {0, 0, R | X | Z, false, 0, Plane::ZX, Format::Radius},
    {0, 0, 0, false, 19, Plane::YZ, Format::Radius},
    {0, 0, R | Y | Z, false, 0, Plane::YZ, Format::Radius},
    {I | J | K, 0, 0, true, 0, Plane::XY, Format::Centre},
    {0, 0, 0, false, 0, Plane::XY, Format::Radius},
}};

bool Holds(const ArcRule& rule, unsigned given, const GCodeSet& modalCodes)
{
    return (rule.anyOf1 == 0 || (given & rule.anyOf1) != 0) && (rule.anyOf2 == 0 || (given & rule.anyOf2) != 0) &&
           (given & rule.allOf) == rule.allOf && (!rule.withoutR || (given & R) == 0) &&
           (rule.code == 0 || modalCodes.Contains(rule.code));
}

// A plane's two axes and the third one as indexes of x, y, z, with the
// letters of the centre offsets along the two.
struct PlaneAxes {
    int u;
    int v;
    int third;
    char offsetU;
    char offsetV;
};

PlaneAxes AxesOf(Plane plane)
{
    switch (plane) {
    case Plane::XY: return {0, 1, 2, 'I', 'J'};
    case Plane::ZX: return {0, 2, 1, 'I', 'K'};
    case Plane::YZ: return {1, 2, 0, 'J', 'K'};
    }
    return {0, 1, 2, 'I', 'J'};
}

unsigned GivenLetters(const BlockState& state)
{
    unsigned given = 0;
    const std::pair<char, Letter> letters[] = {{'I', I}, {'J', J}, {'K', K}, {'R', R}, {'X', X}, {'Y', Y}, {'Z', Z}};
    for (const auto& [letter, bit] : letters)
        if (state.IsGiven(letter))
            given |= bit;
    return given;
}

// Cosine and sine of every whole degree: the samples fall on whole degrees,
// and an arc of a thousand samples then costs no trigonometry.
struct UnitCircle {
    std::array<double, 360> cos{};
    std::array<double, 360> sin{};
    UnitCircle()
    {
        for (int degree = 0; degree < 360; ++degree) {
            const double radians = degree / 360.0 * 2 * std::numbers::pi;
            cos[static_cast<std::size_t>(degree)] = std::cos(radians);
            sin[static_cast<std::size_t>(degree)] = std::sin(radians);
        }
    }
};

const UnitCircle& Circle()
{
    static const UnitCircle circle;
    return circle;
}

std::size_t DegreeIndex(int degrees)
{
    return static_cast<std::size_t>(((degrees % 360) + 360) % 360);
}

}  // namespace

bool AddArcMove(const GCodeSet& modalCodes, BlockState& state, PathMotionSink& motion, SeriesKey tool,
                std::uint64_t line)
{
    bool clockwise = false;
    if (modalCodes.Contains(2))
        clockwise = true;
    else if (!modalCodes.Contains(3))
        return false;
    const unsigned given = GivenLetters(state);
    if ((given & (I | J | K | R)) == 0)
        return false;
    const ArcRule* rule = &kRules.back();
    for (const ArcRule& candidate : kRules) {
        if (Holds(candidate, given, modalCodes)) {
            rule = &candidate;
            break;
        }
    }
    const PlaneAxes axes = AxesOf(rule->plane);

    const PathPosition position = motion.Position();
    const std::array<float, 3> start{position.x, position.y, position.z};
    const std::array<float, 3> end{state.Number('X'), state.Number('Y'), state.Number('Z')};
    const double startU = start[static_cast<std::size_t>(axes.u)];
    const double startV = start[static_cast<std::size_t>(axes.v)];
    const double endU = end[static_cast<std::size_t>(axes.u)];
    const double endV = end[static_cast<std::size_t>(axes.v)];

    double offsetU = 0;
    double offsetV = 0;
    double radius = 0;
    if (rule->format == Format::Radius) {
        // The centre on the side of the chord the direction asks for; a
        // negative R puts it on the far side (the long arc). A radius below
        // half the chord has no centre: acos gives no number.
        const double r = state.Number('R');
        const double du = endU - startU;
        const double dv = endV - startV;
        const double toEnd = std::atan2(dv, du);
        const double chord = std::sqrt(du * du + dv * dv);
        const double half = std::acos(chord / 2 / r);
        const double toCentre = clockwise ? toEnd - half : toEnd + half;
        // The centre and the angles come from the offsets as stored, in float.
        const auto storedU = static_cast<float>(r * std::cos(toCentre));
        const auto storedV = static_cast<float>(r * std::sin(toCentre));
        state.SetFloat(axes.offsetU, storedU);
        state.SetFloat(axes.offsetV, storedV);
        offsetU = storedU;
        offsetV = storedV;
        radius = std::fabs(r);
    } else {
        const float ou = state.Number(axes.offsetU);
        const float ov = state.Number(axes.offsetV);
        offsetU = ou;
        offsetV = ov;
        radius = std::sqrt(ou * ou + ov * ov);
    }
    const double centreU = startU + offsetU;
    const double centreV = startV + offsetV;

    // The start seen from the centre, and the end. 0 - offset rather than
    // -offset, so a zero offset stays +0: G2 X10 I5 from the origin starts at
    // 180 degrees, not -180 (the same points either way). The angles are
    // floats: the samples fall on trunc(angle), and the float rounding is what
    // puts the start of G2 X10 R10 at 120 degrees rather than a hair below.
    constexpr double kDegrees = 360 / (2 * std::numbers::pi);
    const auto startAngle = static_cast<float>(std::atan2(0.0 - offsetV, 0.0 - offsetU) * kDegrees);
    auto endAngle = static_cast<float>(std::atan2(endV - centreV, endU - centreU) * kDegrees);
    if (!clockwise && startAngle > endAngle)
        endAngle += 360;
    else if (clockwise && endAngle > startAngle)
        endAngle -= 360;
    // Also false for angles that are no numbers.
    if (!(startAngle > -2000 && startAngle < 2000) || !(endAngle > -20000 && endAngle < 2000))
        return true;

    const auto first = static_cast<int>(std::trunc(startAngle));
    const auto last = static_cast<int>(std::trunc(endAngle));
    const int step = clockwise ? -15 : 15;
    const UnitCircle& circle = Circle();
    std::array<float, 3> point{};
    point[static_cast<std::size_t>(axes.third)] = end[static_cast<std::size_t>(axes.third)];
    for (int angle = first; clockwise ? angle >= last : angle <= last; angle += step) {
        point[static_cast<std::size_t>(axes.u)] =
            static_cast<float>(centreU + radius * circle.cos[DegreeIndex(angle)]);
        point[static_cast<std::size_t>(axes.v)] =
            static_cast<float>(centreV + radius * circle.sin[DegreeIndex(angle)]);
        motion.ArcPoint(tool, point[0], point[1], point[2], line);
    }
    motion.Feed(tool, end[0], end[1], end[2], line);
    return true;
}

}  // namespace ovra
