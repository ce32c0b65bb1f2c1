/*
 * Lays a legend out as a grid of equal cells and plans a colour swatch and a name for each entry.
 * PlanStateLegend takes the cells from LegendCell and only collects fills and texts;
 * DrawStateLegend paints them. Planning measures the canvas's font, so the font must be set
 * beforehand.
 */
#include "monitoring/charts/legend_drawing.h"

#include "foundation/text_conversion.h"
#include "monitoring/charts/state_legend.h"

#include <cstdint>

namespace ovra {

Rect LegendCell(const Rect& rect, std::size_t count, std::size_t index)
{
    if (index >= count)
        return {};
    // Rounded up: 7 entries give (7 + 4) / 5 = 2 rows. An index below count means count is at
    // least 1, so rows is never 0 in the division below.
    const std::int64_t rows = (static_cast<std::int64_t>(count) + kLegendColumns - 1) / kLegendColumns;
    const std::int64_t width = rect.Width() / kLegendColumns;
    const std::int64_t height = rect.Height() / rows;
    const std::int64_t row = static_cast<std::int64_t>(index) / kLegendColumns;
    const std::int64_t column = static_cast<std::int64_t>(index) % kLegendColumns;
    const std::int64_t left = rect.left + column * width;
    const std::int64_t top = rect.top + row * height;
    // Within the int range: the products stay inside the rectangle's own span.
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
            static_cast<int>(top + height)};
}

ChartPlan PlanStateLegend(Canvas& canvas, const StateLegend& legend, const Rect& rect)
{
    ChartPlan plan;
    if (legend.empty())
        return plan;
    // Divided before doubling: a width of 260 gives 2 x 10 = 20, one below 25 gives no inset.
    const int inset = 2 * (rect.Width() / 25);
    const int swatch_height = canvas.TextExtent(u"H").height / 2;
    for (std::size_t k = 0; k < legend.size(); ++k) {
        const Rect cell = LegendCell(rect, legend.size(), k);
        const int middle = cell.top + cell.Height() / 2;
        plan.Fill({cell.left + inset, middle, cell.right - inset, SaturatingAdd(middle, swatch_height)},
                  legend[k].color);
        plan.Text(cell, FromUtf8(legend[k].name), kLegendNameFormat);
    }
    return plan;
}

void DrawStateLegend(Canvas& canvas, const StateLegend& legend, const Rect& rect)
{
    PaintChartPlan(canvas, PlanStateLegend(canvas, legend, rect));
}

}  // namespace ovra
