#pragma once

// What the backplot asks of its chart, as typed operations. The PathChart
// widget implements them; a plot's tests can put a recording stand-in behind
// the same interface. The chart answers through PathChart's signals:
// pointClicked, backgroundClicked and zoomed.
//
// The numbered calls a plot of the old charting library made, and what each
// became here:
// - chart types 304 (2D) and 312 (3D), window create and destroy: SetMode; a
//   switch between 2D and 3D keeps the widget.
// - arrays 2135, 2140 and 2900 emptied before a rebuild: Clear.
// - 2672, 2320, 2703, 2943, 2689, 2340 and the colours 2687/2692 (upper),
//   2688/2693 (lower): SetBackground, a vertical gradient.
// - the 25 properties set to 0 and the empty titles 2105 and 2110: nothing,
//   the chart has no menus, legend, borders or titles of its own.
// - 2938, 2435, 2632, 2148, 2149, 3210, 2153 and the 2D settings 3090, 3100,
//   3282, 3154, 3066, 2185, 2620, 2622, 2621, 3124, 3436: the chart's fixed
//   look (lines one pixel wide, no antialiasing, no legend).
// - 2325/2335, the text colour: SetTextColor (axes, ticks, titles, box).
// - 3656, 3268 and 4050, the missing-data value: SetMissingValue.
// - the 3D settings 4013, 3090, 2057, 2058, 4011, 4004, 4001, 4008:
//   ResetView3D, the starting view from the front right and above.
// - titles 3000 (across), 3005 (up) and 4000 (depth): SetAxisTitles.
// - 3029, 3027 and 4018 (0 with the plot's 2D or 3D option on, else 5):
//   SetGrid(option on).
// - 3615, 3050, 3684 (manual scales) with 3620/3625 across, 3055/3060 up,
//   3682/3683 in depth: SetRanges2D (across, up) or SetRanges3D (x, y, z).
// - 2115 (series count), 2120 (points a series), 2190 (colours), 3271
//   (styles: 2 for the rapid series is kDashed), 3270, 2125 (labels), and the
//   coordinate arrays 2135 (across), 2140 (up) and 2900 (depth): SetSeries
//   with one PathSeriesView each; which coordinates go across and up in 2D by
//   the plane: SetPlaneAxes. In 3D X is across, Z up and Y in depth.
// - notification 3954 with ChartGetValue 2610 (hot spot of type 5, subset
//   and point): the pointClicked signal, (series index, point index).
// - notification 3955: the backgroundClicked signal; the plot's toggled
//   HotSpotToggle with 2617, 2620, 2622, 2621: SetPointMarkers.
// - notification 3966 with ChartGetValue 3248/3249 (across) and 3284/3285
//   (up): the zoomed signal; command 53053 (undo the chart's zoom): nothing,
//   the chart never zooms itself, the plot sets the new ranges.
// - ChartReinitialize and ChartResetImage: Refresh.

#include "platform/ui/chart/path_chart_types.h"

#include <string>
#include <vector>

namespace ovra::platform {

class PathChartOperations {
public:
    virtual ~PathChartOperations() = default;

    virtual void SetMode(PathChartMode mode) = 0;
    // A vertical gradient from `upper` on the top row to `lower` on the bottom.
    virtual void SetBackground(ColorRef upper, ColorRef lower) = 0;
    virtual void SetTextColor(ColorRef color) = 0;
    // A point with a coordinate equal to `value` is a gap, as a point the
    // source does not have, or one that is not a finite number.
    virtual void SetMissingValue(float value) = 0;
    // The 3D view back to where it starts (it turns with the mouse).
    virtual void ResetView3D() = 0;
    // The coordinates drawn across and up in 2D (X and Y to start with).
    virtual void SetPlaneAxes(PathAxis horizontal, PathAxis vertical) = 0;
    // Across, up, and in depth (3D only).
    virtual void SetAxisTitles(std::u16string horizontal, std::u16string vertical, std::u16string depth) = 0;
    virtual void SetGrid(bool on) = 0;
    // 2D: both axes get the same pixels per unit; the plot area is narrowed
    // to fit, so the plot should ask for ranges of the shape it wants shown.
    // Ranges whose minimum equals their maximum are widened by one unit each
    // side (by a millionth of the bound where one unit is below its
    // precision); a minimum above the maximum swaps with it; bounds that are
    // not numbers become 0.
    virtual void SetRanges2D(const AxisRange& horizontal, const AxisRange& vertical) = 0;
    virtual void SetRanges3D(const AxisRange& x, const AxisRange& y, const AxisRange& z) = 0;
    // Series are painted in this order, later ones over earlier ones; the
    // sources must stay valid until the next SetSeries or Clear.
    virtual void SetSeries(std::vector<PathSeriesView> series) = 0;
    virtual void Clear() = 0;
    // A small square on every drawn point (where they do not overlap).
    virtual void SetPointMarkers(bool on) = 0;
    // Paint again: the sources' points changed behind the same views.
    virtual void Refresh() = 0;
};

}  // namespace ovra::platform
