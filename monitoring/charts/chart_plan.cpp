/*
 * Searches a chart's recorded steps and replays them on a canvas. Painting reads the caller's
 * state once, and each step then sets the pen, brush, colours or mode it draws with, because an
 * earlier step may have left others selected.
 */
#include "monitoring/charts/chart_plan.h"

namespace ovra {

// The result points into `steps`, so adding a step afterwards may leave it dangling.
const PlannedText* ChartPlan::FindText(std::u16string_view text) const
{
    for (const ChartStep& step : steps)
        if (const PlannedText* t = std::get_if<PlannedText>(&step); t != nullptr && t->text == text)
            return t;
    return nullptr;
}

void PaintChartPlan(Canvas& canvas, const ChartPlan& plan)
{
    ScopedCanvasState saved(canvas);
    // Taken before the first step runs: steps without a pen, brush or colour of their own fall
    // back on these values, not on what the previous step used.
    const CanvasState caller = canvas.State();

    for (const ChartStep& step : plan.steps) {
        if (const auto* fill = std::get_if<PlannedFill>(&step)) {
            canvas.FillSolidRect(fill->rect, fill->color);
        } else if (const auto* shape = std::get_if<PlannedShape>(&step)) {
            canvas.SelectPen(shape->pen.value_or(caller.pen));
            canvas.SelectBrush(shape->brush.value_or(caller.brush));
            switch (shape->kind) {
            case ShapeKind::kEllipse:
                canvas.Ellipse(shape->bounds);
                break;
            case ShapeKind::kPie:
                canvas.Pie(shape->bounds, shape->start, shape->end);
                break;
            case ShapeKind::kRectangle:
                canvas.Rectangle(shape->bounds);
                break;
            }
        } else if (const auto* text = std::get_if<PlannedText>(&step)) {
            canvas.SetTextColor(text->color.value_or(caller.text_color));
            canvas.SetBkColor(caller.background_color);
            canvas.SetBkMode(plan.text_mode.value_or(caller.background_mode));
            if (text->clip) {
                ScopedClip clip(canvas, *text->clip);
                canvas.DrawText(text->rect, text->text, text->format);
            } else {
                canvas.DrawText(text->rect, text->text, text->format);
            }
            // Shapes and lines that follow must see the caller's mode again; it decides, for
            // example, whether the gaps of a dashed pen are filled.
            canvas.SetBkMode(caller.background_mode);
        } else if (const auto* line = std::get_if<PlannedLine>(&step)) {
            canvas.SelectPen(line->pen.value_or(caller.pen));
            canvas.MoveTo(line->from);
            canvas.LineTo(line->to);
        }
    }
}

}  // namespace ovra
