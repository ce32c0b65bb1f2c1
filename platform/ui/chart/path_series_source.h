#pragma once

// What a path chart reads from one series of a tool path: the points are
// never copied into the chart. Qt-free, so models that fill a chart need no
// widget to be tested, and the chart never includes the model's headers.

#include <cstdint>

namespace ovra::platform {

// One point of a series in model units, with the 0-based program line that
// produced it (what a click on the point leads back to).
struct PathSeriesPoint {
    float x = 0;
    float y = 0;
    float z = 0;
    std::uint64_t line = 0;
};

// One series of a path. Every series of one path has the same point count:
// index i is the same step of the path in each, and a series holds a gap
// wherever another series moved. A gap breaks the drawn line.
class PathSeriesSource {
public:
    virtual ~PathSeriesSource() = default;

    // Points in the series, gaps included.
    virtual std::uint64_t PointCount() const = 0;

    // Point `index` into `point`; false (and `point` untouched) for a gap or an
    // index past the end.
    virtual bool PointAt(std::uint64_t index, PathSeriesPoint& point) const = 0;

    // The first index at or after `from` that holds a point, PointCount() when
    // none does: a reader steps over runs of gaps without visiting them, so
    // drawing a series costs its points, not the whole path.
    virtual std::uint64_t NextPointIndex(std::uint64_t from) const = 0;
};

}  // namespace ovra::platform
