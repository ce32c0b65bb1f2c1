#pragma once

#include "nc/text_position.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ovra {

class TextEditDocument;

// One recorded edit: what it inserted, what it removed and the selection
// before it, which is all that is needed to replay it either way.
struct UndoRecord {
    std::u16string inserted;            // text the edit inserted, empty for a pure deletion
    std::u16string removed;             // text the edit removed, lines joined by a line feed
    TextPosition anchorBefore;          // selection before the edit
    TextPosition caretBefore;
    bool restoreSelection = true;       // undo restores both ends, else collapses to anchorBefore
};

// The undo store of one document. Unbounded: it lives as long as the
// document's text and is emptied when the document is cleared or reopened.
// Replaying goes only through the document's own edits, always unrecorded, so
// replaying changes the history only through `index`.
class UndoHistory {
public:
    // Ends any redo: the records from `index` on go, the new one is appended.
    void Push(UndoRecord record);
    void Clear();

    // Reverts the record just before `index`; nothing when there is none.
    void Undo(TextEditDocument& document);
    // Re-applies the record at `index`; nothing when every record is applied.
    void Redo(TextEditDocument& document);

    bool CanUndo() const { return index != 0; }
    bool CanRedo() const { return index != records.size(); }

    std::vector<UndoRecord> records;   // oldest first
    std::size_t index = 0;             // number of records that can be undone
};

}  // namespace ovra
