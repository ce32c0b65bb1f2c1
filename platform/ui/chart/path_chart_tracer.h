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
// - Points are merged into straight lines while each stays within half a
//   pixel of the line drawn, and consecutive points on one pixel are handed
//   over once: a path of a million points on a screen of two million pixels
//   is mostly steps of a pixel or less, and drawing each costs several times
//   reading it. Measured in bench/path_chart_bench.cpp (a million points,
//   1920 x 1080, 2D): with only repeats on one pixel merged the chart took
//   about 125 ms, 0.8x one drawPolyline per run of all its points; merged
//   into lines, about 55 ms, 0.4x.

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

// How far a merged point may lie from the line drawn through it, in pixels.
inline constexpr double kTraceTolerance = 0.5;

enum class TraceDetail {
    kLines,        // what a line needs: points merged within kTraceTolerance
    kEveryPoint,   // every point (point markers), only repeats on one pixel merged
};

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

inline double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Builds one run. With kLines it merges points into straight lines while
// every point merged stays within kTraceTolerance of the line drawn (the
// sleeve method: the directions from the line's start that pass near every
// point so far form a cone; a point outside it starts a new line at the
// point before). Either way, consecutive points on one pixel go once.
template <typename Sink>
class RunWriter {
public:
    RunWriter(Sink& sink, TraceDetail detail) : m_Sink(sink), m_Merge(detail == TraceDetail::kLines) {}

    void Add(const ScreenPoint& point)
    {
        if (!m_Merge || !m_HasStart) {
            Emit(point);
            StartLineAt(point);
            return;
        }
        if (!Fits(point)) {
            // The line ends at the last point that fitted; from there the
            // new point always fits.
            Emit(m_Last);
            StartLineAt(m_Last);
            Fits(point);
        }
        m_Last = point;
        m_HasLast = true;
    }

    void End()
    {
        if (m_HasLast)
            Emit(m_Last);
        if (m_Open)
            m_Sink.EndRun();
        m_Open = false;
        m_HasStart = false;
        m_HasLast = false;
    }

private:
    void Emit(const ScreenPoint& point)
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

    void StartLineAt(const ScreenPoint& point)
    {
        m_Start = point;
        m_HasStart = true;
        m_HasLast = false;
        m_HasCone = false;
        m_Farthest = 0;
    }

    // Whether a line from the start towards `point` still passes near every
    // point since the start; if so, the cone narrows to the directions that
    // also pass near `point`.
    bool Fits(const ScreenPoint& point)
    {
        const double vx = point.x - m_Start.x;
        const double vy = point.y - m_Start.y;
        const double distance = std::sqrt(vx * vx + vy * vy);
        // Turning back: the line would end short of the farthest point.
        if (distance < m_Farthest - kTraceTolerance)
            return false;
        if (m_HasCone && (Cross(m_LowerX, m_LowerY, vx, vy) < 0 || Cross(vx, vy, m_UpperX, m_UpperY) < 0))
            return false;
        m_Farthest = std::max(m_Farthest, distance);
        if (distance <= kTraceTolerance)
            return true;   // near the start, near every line from it
        // The directions within atan(tolerance / distance) of the point's:
        // a little inside the exact asin, so the cone needs no division and
        // no second root (only the sign of a cross product is ever read, so
        // its vectors need no unit length).
        const double lower_x = vx * distance + vy * kTraceTolerance;
        const double lower_y = vy * distance - vx * kTraceTolerance;
        const double upper_x = vx * distance - vy * kTraceTolerance;
        const double upper_y = vy * distance + vx * kTraceTolerance;
        if (!m_HasCone || Cross(m_LowerX, m_LowerY, lower_x, lower_y) > 0) {
            m_LowerX = lower_x;
            m_LowerY = lower_y;
        }
        if (!m_HasCone || Cross(upper_x, upper_y, m_UpperX, m_UpperY) > 0) {
            m_UpperX = upper_x;
            m_UpperY = upper_y;
        }
        m_HasCone = true;
        return true;
    }

    Sink& m_Sink;
    bool m_Merge;
    // The pixel last handed to the sink.
    int m_X = 0;
    int m_Y = 0;
    bool m_Open = false;
    // The line being merged: its start, the last point that fitted, the cone
    // of directions (unit vectors) and the farthest distance so far.
    ScreenPoint m_Start;
    ScreenPoint m_Last;
    bool m_HasStart = false;
    bool m_HasLast = false;
    bool m_HasCone = false;
    double m_LowerX = 0;
    double m_LowerY = 0;
    double m_UpperX = 0;
    double m_UpperY = 0;
    double m_Farthest = 0;
};

}  // namespace tracer_detail

// Traces the first `count` points of `source` (held to its point count).
// `missing` is the chart's missing-data value (a NaN matches nothing).
template <typename Sink>
void TracePathSeries(const PathSeriesSource& source, std::uint64_t count, float missing,
                     const PathChartProjection& projection, const TraceBox& box, Sink& sink,
                     TraceDetail detail = TraceDetail::kLines)
{
    count = std::min(count, source.PointCount());
    tracer_detail::RunWriter<Sink> run(sink, detail);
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
