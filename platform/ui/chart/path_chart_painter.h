#pragma once

// Paints a path chart from its model with QPainter: the background
// gradient, the 2D frame with ticks, grid and titles or the 3D box, and the
// series. Used by the PathChart widget, its tests and the benchmark.

#include "platform/ui/chart/path_chart_model.h"

class QFont;
class QPainter;

namespace ovra::platform {

struct PathChartPaintOptions {
    // Tick labels and axis titles. Golden images leave them out: glyphs
    // differ between machines.
    bool text = true;
};

// The margins the chart keeps for its text in `font`, for a client of
// width x height pixels (tick labels depend on the ranges, so lay out again
// after they change).
PathChartMargins MeasurePathChartMargins(const PathChartModel& model, const QFont& font, int width, int height);

// Lays `model` out for the client with the margins `font` needs.
void LayOutPathChart(PathChartModel& model, const QFont& font, int width, int height);

// Paints the whole client area of the laid-out `model`.
void PaintPathChart(QPainter& painter, const PathChartModel& model, const QFont& font,
                    const PathChartPaintOptions& options = {});

// The rubber band of a 2D zoom, over the painted chart.
void PaintRubberBand(QPainter& painter, const PathChartModel& model, const Rect& band);

}  // namespace ovra::platform
