#pragma once

// The pieces of a backplot path: series keys, stored points and the bounds
// of everything plotted.

#include <cstdint>
#include <limits>

namespace ovra {

// A series is named by a tool number from a T word or by one of the three
// reserved keys below, the three smallest 32-bit values.
using SeriesKey = std::int32_t;

inline constexpr SeriesKey NoToolSeries = std::numeric_limits<std::int32_t>::min();  // feed moves before the first T word
inline constexpr SeriesKey RapidSeries = NoToolSeries + 1;                           // rapid moves of every tool
inline constexpr SeriesKey MirrorSeries = NoToolSeries + 2;                          // lathe view: feed points with x negated

constexpr bool IsReservedSeriesKey(std::int64_t value)
{
    return value >= NoToolSeries && value <= MirrorSeries;
}

// The coordinate of a missing point; the chart treats it as missing data.
inline constexpr float GapValue = -10000000.0F;

struct PathPoint {
    float x = GapValue;
    float y = GapValue;
    float z = GapValue;
    std::uint64_t line = 0;   // 0-based document line of the block that produced it

    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// A gap is the gap point itself, or any point with a coordinate at the gap
// value (a replayed contour copies its gaps as such points).
constexpr bool IsGapPoint(const PathPoint& point)
{
    return point.x == GapValue || point.y == GapValue || point.z == GapValue;
}

// The extent of every non-gap coordinate plotted. Starting at 0, it always
// holds the origin; only the plot's view changes clear it.
struct PathBounds {
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    double ZMin = 0;
    double ZMax = 0;

    void Clear() { *this = PathBounds{}; }

    friend bool operator==(const PathBounds&, const PathBounds&) = default;
};

}  // namespace ovra
