#pragma once

#include "nc/text_position.h"

namespace ovra {

// The editor view's drag-and-drop decisions, apart from the window (the
// drag loop itself needs a display).

// What a drag the view started ended with.
enum class DragResult {
    kNone,   // never started (released without moving), cancelled, or refused
    kCopy,
    kMove,
};

// What the source view does after its drag.
enum class DragFollowUp {
    kNothing,            // copied, or the drop landed in this view (its drop did the work)
    kDeleteSelection,    // moved elsewhere: the text now lives there
    kMoveCaretToPress,   // no drag: the press was a plain click inside the selection
};

DragFollowUp AfterDragSource(DragResult result, bool drop_received, bool has_focus);

// A drop place in the text as it stood, after the selection lo..hi (lo <= hi)
// before it is deleted: the place moves back with the text that followed
// the selection. A place before lo stays.
TextPosition DropPlaceAfterDeletion(const TextPosition& drop, const TextPosition& lo, const TextPosition& hi);

}  // namespace ovra
