#pragma once

#include "nc/text_position.h"
#include "platform/core/drawing/rect.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace ovra {

class TextEditDocument;
class TextEditViewGeometry;

// What the editor's keys and mouse do to a document, apart from the window:
// the view forwards its key and mouse events here and then scrolls and
// repaints. Every position computed here goes through the document's clamp.

// The navigation keys by their Windows virtual-key codes.
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
// Modifier bits of a navigation key.
inline constexpr int kNavigationShift = 1;
inline constexpr int kNavigationCtrl = 2;

// The editor's own commands, sent to the active view.
inline constexpr int kIdEditDeleteChar = 32800;
inline constexpr int kIdEditNewLine = 32801;
inline constexpr int kIdEditBackspace = 32802;
inline constexpr int kIdEditTab = 32803;
inline constexpr int kIdEditBackTab = 32804;
inline constexpr int kIdEditEscape = 32805;

// What a double click selects: digits, letters and '_' (the search's word
// characters differ on purpose).
inline constexpr std::u16string_view kDoubleClickWordCharacters =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";

// What a navigation key did.
enum class NavigationOutcome {
    kCaretMoved,    // caret or selection changed (or stayed): show the caret
    kScrollUp,      // Ctrl+Up: scroll one line, the caret stays
    kScrollDown,    // Ctrl+Down
    kIgnored,       // not a navigation key
};

// Moves the caret for a navigation key. `page` is the number of whole lines
// the view shows. Vertical moves keep the pixel x in the caret's hint.
NavigationOutcome ApplyNavigationKey(TextEditDocument& document, TextEditViewGeometry& geometry, int key,
                                     int modifiers, int page);

// Tab: a typed tab within one line, an indent over several.
void ApplyTab(TextEditDocument& document, bool overwrite);
// Shift+Tab: an unindent over several lines; on one line the Backspace of a
// tab just before the caret, else nothing.
void ApplyBackTab(TextEditDocument& document);

// Whether the position lies in the selection, both ends included (false
// with nothing selected).
bool InSelection(const TextEditDocument& document, const TextPosition& position);

// Extends a mouse selection to `position`, keeping the selection the press
// made (a double-clicked word, a margin-selected line) wholly selected.
void ExtendPressSelection(TextEditDocument& document, const TextPosition& press_anchor,
                          const TextPosition& press_caret, const TextPosition& position);

// The caret's rectangle in the text area's coordinates: the width of the
// character under it in overwrite mode away from a line end, else 2 px;
// a line high less one pixel. Empty when it would fall inside the margin.
Rect CaretRect(TextEditViewGeometry& geometry, const TextEditDocument& document, const TextPosition& position,
               bool overwrite, int top_line, int horz_offset);

// Lines whose selection painting may differ between two selections: between
// the old and new carets and between the old and new anchors. A caret move
// inside a large selection costs the lines it crossed, not the selection.
struct LineRange {
    std::size_t first = 0;
    std::size_t last = 0;   // included
};
std::array<LineRange, 2> ChangedSelectionLines(const TextPosition& old_anchor, const TextPosition& old_caret,
                                             const TextPosition& new_anchor, const TextPosition& new_caret);

}  // namespace ovra
