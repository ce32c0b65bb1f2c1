#pragma once

// The values a path chart is set up with: plain data, no Qt, so the plot
// that fills a chart and the chart's own model share them without a widget.

#include "foundation/color_text.h"
#include "platform/ui/chart/path_series_source.h"

#include <cstdint>
#include <string>

namespace ovra::platform {

enum class PathChartMode {
    k2D,   // one plane: two coordinates across and up, equal units on both
    k3D,   // orthographic view of the path in its box: X across, Z up, Y in depth
};

// A coordinate of a path point.
enum class PathAxis { kX, kY, kZ };

enum class PathLineStyle {
    kSolid,
    kDashed,   // rapid moves
};

// One end-inclusive axis range in model units.
struct AxisRange {
    double min = 0;
    double max = 1;

    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// One series as the chart shows it. The source is read at every paint and
// hit test and is never copied: it must stay valid until the chart is given
// other series or cleared.
struct PathSeriesView {
    std::u16string label;                          // names the series in the point's tool tip
    ColorRef color = 0;                            // 0x00BBGGRR; the high byte is ignored
    PathLineStyle style = PathLineStyle::kSolid;
    const PathSeriesSource* source = nullptr;      // null shows nothing
    std::uint64_t count = 0;                       // the first `count` points are drawn
};

}  // namespace ovra::platform
