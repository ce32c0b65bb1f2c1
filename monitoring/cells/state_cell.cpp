/*
 * Turns a rectangle, a text and optional colours into a plan of fill, text and edge, and paints
 * that plan as a separate step, so the layout can be had without drawing.
 */
#include "monitoring/cells/state_cell.h"

#include "monitoring/cells/cell_text.h"

#include <string>

namespace ovra {

CellPlan PlanStateCell(Canvas& canvas, const Rect& rect, std::u16string_view text, OptionalColor fill,
                       OptionalColor text_color, bool raised, TextFormat extra_format)
{
    CellPlan plan;
    if (fill)
        plan.Fill(rect, *fill);
    // Measuring and drawing share this one format; with different flags the text could wrap
    // differently and sit off centre.
    const TextFormat format = kCellTextCentered | extra_format;
    plan.Text(VerticallyCentredTextRect(canvas, rect, text, format), std::u16string(text), format,
              CellTextColor(fill, text_color));
    plan.Edge(rect, raised ? EdgeKind::kRaised : EdgeKind::kSunken);
    return plan;
}

void DrawStateCell(Canvas& canvas, const Rect& rect, std::u16string_view text, OptionalColor fill,
                   OptionalColor text_color, bool raised, TextFormat extra_format)
{
    PaintCellPlan(canvas, PlanStateCell(canvas, rect, text, fill, text_color, raised, extra_format));
}

}  // namespace ovra
