#pragma once

#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_plan.h"

#include <string_view>

namespace ovra {

// A coloured cell with its text centred both ways, the element of every
// table dashboard:
// - with a fill, the rectangle is filled and the text is drawn in the given
//   text colour, or in the fill's contrast colour when none is given;
// - without a fill, in the given text colour, or in the canvas's own;
// - the text (lines broken at '\n', more with DT_WORDBREAK in `extra_format`)
//   is centred horizontally with DT_CENTER | DT_NOPREFIX plus `extra_format`,
//   and vertically by measuring it (VerticallyCentredTextRect);
// - a raised edge, or a sunken one when `raised` is false.
// The background mode stays as the caller set it: with an opaque mode the
// line boxes take the fill's colour. `canvas` measures the text in its
// selected font; the plan draws nothing.
CellPlan PlanStateCell(Canvas& canvas, const Rect& rect, std::u16string_view text, OptionalColor fill,
                       OptionalColor text_color, bool raised, TextFormat extra_format = 0);

// Plans and paints the cell; the canvas's state is put back.
void DrawStateCell(Canvas& canvas, const Rect& rect, std::u16string_view text, OptionalColor fill,
                   OptionalColor text_color, bool raised, TextFormat extra_format = 0);

}  // namespace ovra
