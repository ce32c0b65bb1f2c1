#pragma once

// A series held in a vector, for the chart's tests: a point or a gap at each
// index, and a count of the reads so a test can see what a reader visited.

#include "platform/ui/chart/path_series_source.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace ovra::test {

class VectorPathSource final : public platform::PathSeriesSource {
public:
    using Point = platform::PathSeriesPoint;

    VectorPathSource() = default;
    explicit VectorPathSource(std::vector<std::optional<Point>> points) : points_(std::move(points)) {}

    // A polyline in the plane z = 0, one point per (x, y), lines numbered
    // from `first_line`.
    static VectorPathSource Plane(std::initializer_list<std::pair<float, float>> xy, std::uint64_t first_line = 0)
    {
        VectorPathSource source;
        for (const auto& [x, y] : xy)
            source.Add(x, y, 0, first_line++);
        return source;
    }

    VectorPathSource& Add(float x, float y, float z, std::uint64_t line = 0)
    {
        points_.push_back(Point{x, y, z, line});
        return *this;
    }
    VectorPathSource& AddGap()
    {
        points_.push_back(std::nullopt);
        return *this;
    }

    std::uint64_t PointCount() const override { return points_.size(); }

    bool PointAt(std::uint64_t index, Point& point) const override
    {
        ++reads_;
        if (index >= points_.size() || !points_[index])
            return false;
        point = *points_[index];
        return true;
    }

    std::uint64_t NextPointIndex(std::uint64_t from) const override
    {
        while (from < points_.size() && !points_[from])
            ++from;
        return std::min<std::uint64_t>(from, points_.size());
    }

    std::uint64_t Reads() const { return reads_; }

private:
    std::vector<std::optional<Point>> points_;
    mutable std::uint64_t reads_ = 0;
};

}  // namespace ovra::test
