#pragma once

// The seam between the interpreter's motion handlers and the path: the
// handlers (straight moves, arcs, canned cycles) say what the tool does, a
// sink records it. The backplot's sink fills a PathCollector; tests can
// record the moves alone.

#include "editor/backplot/path_collector.h"
#include "editor/backplot/path_point.h"
#include "editor/backplot/plot_view_state.h"

#include <cstdint>
#include <optional>

namespace ovra {

struct PathPosition {
    float x = 0;
    float y = 0;
    float z = 0;
};

class PathMotionSink {
public:
    virtual ~PathMotionSink() = default;

    // A rapid move to the point; `line` is the block that made it.
    virtual void Rapid(float x, float y, float z, std::uint64_t line) = 0;
    // A feed move of `tool` to the point.
    virtual void Feed(SeriesKey tool, float x, float y, float z, std::uint64_t line) = 0;
    // One sample along an arc; a feed move unless the sink cares.
    virtual void ArcPoint(SeriesKey tool, float x, float y, float z, std::uint64_t line)
    {
        Feed(tool, x, y, z, line);
    }

    // Where the tool is: the last point added.
    virtual PathPosition Position() const = 0;
    // The height of the current position, nothing when the path has none yet.
    virtual std::optional<float> Height() const = 0;
};

// Motion into a path, with the plot's view deciding the mirror.
class CollectorMotion final : public PathMotionSink {
public:
    CollectorMotion(PathCollector& path, PathBounds& bounds, const PlotViewState& view)
        : m_Path(path), m_Bounds(bounds), m_View(view)
    {
    }

    void Rapid(float x, float y, float z, std::uint64_t line) override
    {
        m_Path.AddPoint(x, y, z, RapidSeries, line, m_View.ViewMode, m_View.PlaneView, m_Bounds);
    }
    void Feed(SeriesKey tool, float x, float y, float z, std::uint64_t line) override
    {
        m_Path.AddPoint(x, y, z, tool, line, m_View.ViewMode, m_View.PlaneView, m_Bounds);
    }
    PathPosition Position() const override { return {m_Path.LastX(), m_Path.LastY(), m_Path.LastZ()}; }
    std::optional<float> Height() const override { return m_Path.LastSlotHeight(); }

private:
    PathCollector& m_Path;
    PathBounds& m_Bounds;
    const PlotViewState& m_View;
};

}  // namespace ovra
