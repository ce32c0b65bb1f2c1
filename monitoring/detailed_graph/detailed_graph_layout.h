#pragma once

#include "foundation/time_ticks.h"
#include "platform/core/drawing/rect.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ovra {

class StateLegend;

// Where the shift graph draws its parts, on the screen and on a page, and the
// time steps of its axis. Pure arithmetic: the window and its tests share it.

// The graph in its client area.
struct DetailedGraphScreenLayout {
    Rect client;
    int legend_rows = 0;  // (legend entries + 4) / 5
    Rect legend;
    Rect time_axis;
    Rect plot;
    Rect timeline;  // inside the plot: the bars and their time scale

    friend bool operator==(const DetailedGraphScreenLayout&, const DetailedGraphScreenLayout&) = default;
};

// The graph on a printed page of `width` x `height` device pixels.
struct DetailedGraphPageLayout {
    Rect legend;
    Rect title;
    Rect time_axis;
    Rect plot;
    Rect timeline;

    friend bool operator==(const DetailedGraphPageLayout&, const DetailedGraphPageLayout&) = default;
};

// Rows of a five-column legend.
int LegendRowsFor(std::size_t entries);

// With m = width / 40 the margin, h = c + 1 + c / 2 the height of a legend
// row (c the height of "H" in the window's font): the legend from the top
// (rows + 1 rows high), the time axis in the bottom 2h, the plot between,
// the timeline in the plot's lower four fifths less width / 50 each side.
DetailedGraphScreenLayout ComputeScreenLayout(const Rect& client, std::size_t legend_entries, int char_height);

// A tenth of the page as margin all round; title and legend in the top
// third, the plot to three quarters down, the time axis below it.
DetailedGraphPageLayout ComputePageLayout(int width, int height);

// The axis step of a view span (either sign): 10 s up to 30 min, 60 s up
// to 2 h, 600 s above.
Ticks AxisStepFor(Ticks span);

// The time range the timeline is drawn over: the view widened to whole steps.
struct AxisRange {
    Ticks start = 0;
    Ticks end = 0;

    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};
AxisRange AxisRangeFor(Ticks view_start, Ticks view_end);

// The legend entry whose cell holds `point` strictly inside its inner part
// (a fifteenth of the legend's width kept clear at each side of a column,
// rows bounded strictly); none outside the legend or between cells.
std::optional<std::string> HitTestGraphLegend(Point point, const Rect& legend_rect, const StateLegend& legend);

}  // namespace ovra
