/*
 * Decides, from the arguments alone, what the source view does once its drag has ended and where a
 * drop lands after the selection is deleted.
 */
#include "editor/view/text_edit_drag.h"

namespace ovra {

DragFollowUp AfterDragSource(DragResult result, bool drop_received, bool has_focus)
{
    if (drop_received)
        return DragFollowUp::kNothing;
    switch (result) {
    case DragResult::kMove: return DragFollowUp::kDeleteSelection;
    case DragResult::kNone: return has_focus ? DragFollowUp::kMoveCaretToPress : DragFollowUp::kNothing;
    case DragResult::kCopy: break;
    }
    return DragFollowUp::kNothing;
}

TextPosition DropPlaceAfterDeletion(const TextPosition& drop, const TextPosition& lo, const TextPosition& hi)
{
    if (drop <= lo)
        return {drop.line, drop.column, -1};
    if (drop <= hi)
        return {lo.line, lo.column, -1};   // inside: refused by the caller; kept in the text
    // The rest of the selection's last line joins lo's line: with lo (2,5), hi (4,3) and a drop at
    // (4,10) the place is (2,12).
    if (drop.line == hi.line)
        return {lo.line, lo.column + (drop.column - hi.column), -1};
    return {drop.line - (hi.line - lo.line), drop.column, -1};
}

}  // namespace ovra
