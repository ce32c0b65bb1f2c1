#pragma once

// The cycle-time estimate of an NC program: a small per-block state machine
// over the address words (feed per minute or per revolution, constant surface
// speed, absolute or incremental, the arc planes) that sums the time of every
// rapid, feed and arc move and of every tool change. Qt-free.
//
// It does not share the backplot's interpreter: the backplot takes every
// coordinate as absolute and follows the drawing cycles, while the estimate
// follows G90/G91, halves X and I on a lathe and times the cycles as one
// straight move of their block.

#include <cstdint>
#include <string>

namespace ovra {

class TextEditDocument;

enum class ArcPlane { XY, XZ, YZ };
enum class ArcDirection { Clockwise, CounterClockwise };

struct Point2D {
    double first = 0;
    double second = 0;
};

struct Point3D {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The centre of the arc from `start` to `end` with radius `radius` (> 0).
// The ratio chord / (2 R) is taken by its fractional part, so a radius
// shorter than half the chord still gives a centre (not on the arc's ends).
Point2D ArcCentreFromRadius(Point2D start, Point2D end, double radius);

// Path length of an arc in `plane`. With |radius| > 0.0001 the centre comes
// from the radius (a negative radius: the longer way round) and `centre` is
// ignored. Equal start and end angles are a full circle. A radius below
// 0.001 gives 0.
double ArcLength(ArcPlane plane, ArcDirection direction, const Point3D& start, const Point3D& centre,
                 const Point3D& end, double radius);

struct CycleTimeSettings {
    double rapid_rate = 1000.0;          // units per minute of G00
    double tool_change_seconds = 0.0;    // added once per block with T or M6
    bool lathe = false;                  // X and I are diameters: halved
};

// Seconds the program takes, rounded to the nearest second. Each time of a
// block counts by its absolute value; a time that is no finite number (a
// coordinate of 10^38 in a formula, a division by a zero radius) counts 0,
// and the sum saturates at the largest 64-bit value.
std::uint64_t EstimateCycleTime(const TextEditDocument& document, bool blockSkip,
                                const CycleTimeSettings& settings);

// "Cycle time: h:mm:ss"; hours are not wrapped.
std::string FormatCycleTime(std::uint64_t seconds);

}  // namespace ovra
