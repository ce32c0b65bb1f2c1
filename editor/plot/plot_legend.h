#pragma once

// The plot's legend: a column of check boxes at the pane's right edge, one
// for the rapid moves, one for the moves before the first tool ("ON"), one
// per tool and one that switches them all ("ALL"), with a swatch of each
// series' colour. The boxes' ticks choose the series the animation draws.
// Plain data: the pane shows the boxes as widgets and forwards their clicks.

#include "editor/backplot/path_point.h"
#include "editor/backplot/tool_table.h"
#include "foundation/color_text.h"
#include "nc/backplot_colors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovra {

// A fixed set of boxes, made once, with the control ids 4000 to 4049.
inline constexpr int kLegendBoxCount = 50;
inline constexpr int kLegendFirstBoxId = 4000;
// The last box index that is ever shown: the rapid box, "ON", at most 48
// tools and "ALL" (which has no room with 48 tools).
inline constexpr int kLegendLastShownBox = 49;

struct LegendBox {
    std::u16string label;
    bool shown = false;
    bool enabled = true;
    bool checked = true;              // a new box is ticked
    std::optional<SeriesKey> tool;    // the series of a tool box (NoToolSeries for "ON")
    std::optional<ColorRef> swatch;   // boxes 1 to the last tool have one
};

class PlotLegend {
public:
    PlotLegend();

    // The labels, visibility, enabled states and swatches for the tools of
    // the last rebuild; the ticks stay as the user left them.
    void Update(const ToolOrder& order, const ToolTable& tools, const BackplotColors& colors);

    // n: the last box index in use (rapid box, "ON", the tools, "ALL").
    int LastBox() const { return m_LastBox; }
    // The box that shows "ALL"; none with 48 tools or more.
    std::optional<int> AllBox() const { return m_AllBox; }
    const LegendBox& Box(int index) const { return m_Boxes.at(static_cast<std::size_t>(index)); }
    // The user ticked or cleared a box (the widget has already flipped it):
    // "ALL" passes its tick to every shown box; any other box leaves "ALL"
    // ticked only when every box up to the last one, "ALL" included, is.
    void OnCheck(int index, bool checked);
    // The series the animation draws, in legend order: the rapid moves, the
    // moves before the first tool (when there are any), in the lathe view
    // the mirror, then every shown and ticked tool.
    std::vector<SeriesKey> CollectVisibleSeries(bool latheView) const;

private:
    std::vector<LegendBox> m_Boxes;
    int m_LastBox = 1;
    std::optional<int> m_AllBox;
    bool m_NoToolMoves = false;   // the "ON" series has coordinates
};

// Where the boxes, the swatches and the chart go in a pane `width` pixels
// wide: text height `textHeight`, widest label `labelWidth`, and the width
// of a box's tick mark with its gap `checkWidth`.
struct LegendLayout {
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<std::optional<Place>> boxes;     // by box index; none for a hidden box
    std::vector<std::optional<Place>> swatches;  // by box index
    int chartWidth = 0;
};

LegendLayout LayOutLegend(const PlotLegend& legend, int width, int textHeight, int labelWidth, int checkWidth);

}  // namespace ovra
