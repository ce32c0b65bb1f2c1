/*
 * Draws single-line cell texts straight onto the canvas, without a plan, and pins the numeric
 * value of the shared flag words at compile time, so that a changed constant stops the build.
 */
#include "monitoring/cells/cell_text.h"

#include "platform/core/drawing/canvas.h"

namespace ovra {

// The words as the displays have always passed them.
static_assert(kCellTextCentered == 2049 && kCellLineLeft == 2084 && kCellLineCentered == 2085 &&
              kCellLineRight == 2086 && kCellLabelLeft == 2056 && kCellLabelCentered == 2057 &&
              kCellLabelRight == 2058);

void DrawTextLeft(Canvas& canvas, const Rect& rect, std::u16string_view text)
{
    canvas.DrawText(rect, text, kCellLineLeft);
}

void DrawTextCentered(Canvas& canvas, const Rect& rect, std::u16string_view text)
{
    canvas.DrawText(rect, text, kCellLineCentered);
}

}  // namespace ovra
