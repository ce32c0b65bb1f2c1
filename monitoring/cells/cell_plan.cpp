/*
 * Replays a cell's precomputed steps on a canvas and supplies the integer geometry such plans are
 * built from. The painter walks the list in order, so a later step covers an earlier one. Steps
 * that name no colour or pen fall back to the caller's.
 */
#include "monitoring/cells/cell_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovra {

const PlannedText* CellPlan::FindText(std::u16string_view text) const
{
    for (const PlannedStep& step : steps)
        if (const PlannedText* t = std::get_if<PlannedText>(&step); t != nullptr && t->text == text)
            return t;
    return nullptr;
}

void PaintCellPlan(Canvas& canvas, const CellPlan& plan)
{
    ScopedCanvasState saved(canvas);
    // Each step may change the text colour or pen, so both are read before the loop; read later,
    // they could be a previous step's.
    const ColorRef caller_text_color = canvas.TextColor();
    const Pen caller_pen = canvas.State().pen;
    if (plan.background_mode)
        canvas.SetBkMode(*plan.background_mode);

    for (const PlannedStep& step : plan.steps) {
        if (const auto* fill = std::get_if<PlannedFill>(&step)) {
            canvas.FillSolidRect(fill->rect, fill->color);
        } else if (const auto* text = std::get_if<PlannedText>(&step)) {
            canvas.SetTextColor(text->color.value_or(caller_text_color));
            if (text->clip) {
                // The clip ends with this block, so the next step is not cut by it.
                ScopedClip clip(canvas, *text->clip);
                canvas.DrawText(text->rect, text->text, text->format);
            } else {
                canvas.DrawText(text->rect, text->text, text->format);
            }
        } else if (const auto* line = std::get_if<PlannedLine>(&step)) {
            canvas.SelectPen(line->pen.value_or(caller_pen));
            canvas.MoveTo(line->from);
            canvas.LineTo(line->to);
        } else if (const auto* edge = std::get_if<PlannedEdge>(&step)) {
            canvas.DrawEdge(edge->rect, edge->kind);
        }
    }
}

Rect VerticallyCentredTextRect(Canvas& canvas, const Rect& rect, std::u16string_view text, TextFormat format)
{
    const Rect measured = canvas.CalcTextRect(rect, text, format | DT_CALCRECT | DT_NOPREFIX | DT_CENTER);
    // A text 21 high in a rectangle 50 high gives 29 / 2 = 14 at each end; a taller text gives 0
    // and leaves the rectangle unchanged.
    const int margin = std::max(0, SaturatingSub(rect.Height(), measured.Height())) / 2;
    return rect.Deflated(0, margin, 0, margin);
}

Rect TopTwoThirds(const Rect& rect)
{
    // Doubling in 64 bits cannot overflow; a height of 50 gives 33.
    const int height = static_cast<int>(std::int64_t{rect.Height()} * 2 / 3);
    return {rect.left, rect.top, rect.right, SaturatingAdd(rect.top, height)};
}

int ScaledColumn(int left, int width, double value, double span)
{
    if (width <= 0 || span == 0)
        return left;
    const double offset = value * static_cast<double>(width) / span;
    // Both bounds are tested before the cast, because converting NaN or an out-of-range double to
    // int is undefined. Left 10, width 200, value 30 and span 120 give offset 50, column 60.
    if (std::isnan(offset) || offset <= 0)
        return left;
    if (offset >= width)
        return SaturatingAdd(left, width);
    return SaturatingAdd(left, static_cast<int>(offset));
}

}  // namespace ovra
