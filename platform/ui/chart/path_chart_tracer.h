#pragma once

// Walks the drawn points of one series and hands its lines to a sink as runs
// of pixel points: the one loop behind painting a path, kept apart from Qt so
// its gaps, clipping and bad coordinates are tested without a display.
//
// A sink has
//   void Point(int x, int y);   // the next point of the current run
//   void EndRun();              // the current run ends (it may have one point)
//
// - A gap (a missing point, a coordinate at the missing value, or one that is
//   not a finite number, in any of the three coordinates) ends the line.
// - Lines are clipped to `box` in double precision before they become
//   integers, so points of ±1e38 or a view zoomed a million times give short
//   lines on the screen, not overflowed ones. A line leaving the box ends the
//   run; one coming back starts a new run where it enters.
// - Consecutive points that round to the same pixel are handed over once:
//   a path of a million points on a screen of two million pixels is mostly
//   sub-pixel steps, and drawing them costs more than reading them
//   (measured: bench/path_chart_bench.cpp).

#include "platform/ui/chart/path_chart_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovra::platform {

// A clip box in pixels, edges inclusive. The tracer's rounding needs its
// coordinates within ±kTraceBoxLimit.
struct TraceBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool Contains(const ScreenPoint& p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

inline constexpr double kTraceBoxLimit = 1 << 24;

// The box around `rect` (GDI meaning) grown by `margin` pixels each side,
// held within ±kTraceBoxLimit.
inline TraceBox TraceBoxAround(const Rect& rect, int margin)
{
    const auto held = [](double value) { return std::clamp(value, -kTraceBoxLimit, kTraceBoxLimit); };
    return {held(double(rect.left) - margin), held(double(rect.top) - margin), held(double(rect.right) - 1 + margin),
            held(double(rect.bottom) - 1 + margin)};
}

// The part of the segment a-b inside `box`: false when none is; else
// `from` and `to` are its ends, in the direction from a to b.
//
// Cohen-Sutherland, each outside end moved onto the edge it lies beyond,
// its other coordinate interpolated from the end that stays: a line from a
// point at 1e38 to one inside the box meets the edge where it should, where
// a + t (b - a) would lose the inside point's coordinates to rounding.
inline bool ClipSegment(ScreenPoint a, ScreenPoint b, const TraceBox& box, ScreenPoint& from, ScreenPoint& to)
{
    enum : unsigned { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };
    const auto code = [&box](const ScreenPoint& p) {
        return (p.x < box.left ? kLeft : p.x > box.right ? kRight : 0u) |
               (p.y < box.top ? kAbove : p.y > box.bottom ? kBelow : 0u);
    };
    unsigned code_a = code(a);
    unsigned code_b = code(b);
    // Each pass puts one end on one more edge: four passes at most.
    for (int pass = 0; pass < 4 && (code_a | code_b) != 0; ++pass) {
        if ((code_a & code_b) != 0)
            return false;
        const bool move_a = code_a != 0;
        ScreenPoint& moved = move_a ? a : b;
        const ScreenPoint& kept = move_a ? b : a;
        const unsigned outside = move_a ? code_a : code_b;
        if (outside & (kLeft | kRight)) {
            const double edge = outside & kLeft ? box.left : box.right;
            moved.y = kept.y + (moved.y - kept.y) * ((edge - kept.x) / (moved.x - kept.x));
            moved.x = edge;
        } else {
            const double edge = outside & kAbove ? box.top : box.bottom;
            moved.x = kept.x + (moved.x - kept.x) * ((edge - kept.y) / (moved.y - kept.y));
            moved.y = edge;
        }
        (move_a ? code_a : code_b) = code(moved);
    }
    if ((code_a | code_b) != 0)
        return false;
    from = a;
    to = b;
    return true;
}

namespace tracer_detail {

// Rounds to the nearest pixel without a library call: coordinates inside a
// TraceBox are above -kTraceBoxLimit, so the biased value is positive.
inline int Pixel(double value)
{
    constexpr double kBias = 2 * kTraceBoxLimit;
    return static_cast<int>(value + (kBias + 0.5)) - static_cast<int>(kBias);
}

template <typename Sink>
class RunWriter {
public:
    explicit RunWriter(Sink& sink) : m_Sink(sink) {}

    void Add(const ScreenPoint& point)
    {
        const int x = Pixel(point.x);
        const int y = Pixel(point.y);
        if (m_Open && x == m_X && y == m_Y)
            return;
        m_Sink.Point(x, y);
        m_X = x;
        m_Y = y;
        m_Open = true;
    }

    void End()
    {
        if (m_Open)
            m_Sink.EndRun();
        m_Open = false;
    }

private:
    Sink& m_Sink;
    int m_X = 0;
    int m_Y = 0;
    bool m_Open = false;
};

}  // namespace tracer_detail

// Traces the first `count` points of `source` (held to its point count).
// `missing` is the chart's missing-data value (a NaN matches nothing).
template <typename Sink>
void TracePathSeries(const PathSeriesSource& source, std::uint64_t count, float missing,
                     const PathChartProjection& projection, const TraceBox& box, Sink& sink)
{
    count = std::min(count, source.PointCount());
    tracer_detail::RunWriter<Sink> run(sink);
    ScreenPoint previous;
    bool has_previous = false;   // the last index held a drawable point
    bool previous_inside = false;
    PathSeriesPoint point;
    std::uint64_t index = source.NextPointIndex(0);
    while (index < count) {
        if (!source.PointAt(index, point) || point.x == missing || point.y == missing || point.z == missing) {
            run.End();
            has_previous = false;
            index = source.NextPointIndex(index + 1);
            continue;
        }
        const ScreenPoint current = projection.Project(point);
        ++index;
        if (!std::isfinite(current.x) || !std::isfinite(current.y)) {
            run.End();
            has_previous = false;
            continue;
        }
        const bool inside = box.Contains(current);
        if (inside && (previous_inside || !has_previous)) {
            run.Add(current);
        } else if (has_previous) {
            ScreenPoint from;
            ScreenPoint to;
            if (ClipSegment(previous, current, box, from, to)) {
                if (!previous_inside) {
                    run.End();
                    run.Add(from);
                }
                run.Add(to);
            }
            if (!inside)
                run.End();
        }
        previous = current;
        previous_inside = inside;
        has_previous = true;
    }
    run.End();
}

}  // namespace ovra::platform
