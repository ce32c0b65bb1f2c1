/*
 * Holds one document's edits as a list with a cursor. Records before `index` are in the text,
 * those from it on have been undone; each step moves the cursor by one and replays a single record
 * through the document.
 */
#include "nc/undo_history.h"

#include "nc/text_edit_document.h"

#include <algorithm>

namespace ovra {

void UndoHistory::Push(UndoRecord record)
{
    // With five records and `index` 3, the last two go, the new one lands at 3 and `index` becomes
    // 4.
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index), records.end());
    records.push_back(std::move(record));
    index = records.size();
}

void UndoHistory::Clear()
{
    records.clear();
    index = 0;
}

void UndoHistory::Undo(TextEditDocument& document)
{
    if (index == 0)
        return;
    --index;
    // Replaying never pushes, so the record stays where it is.
    const UndoRecord& record = records[index];
    // The selection may run backwards, so the earlier end marks where the edit's text begins.
    const TextPosition start = std::min(record.anchorBefore, record.caretBefore);

    // The inserted text goes first: it stands where the removed text must return.
    if (!record.inserted.empty()) {
        document.SetCaret(start);
        TextPosition from = start;
        const std::size_t end_offset = document.OffsetOf(from) + record.inserted.size();
        document.SetAnchor(document.PositionAtOffset(end_offset));
        document.DeleteSelection(false, false);
    }
    if (!record.removed.empty()) {
        document.MoveTo(start);
        document.InsertText(record.removed, false);
        document.SetAnchor(record.anchorBefore);
        document.SetCaret(record.restoreSelection ? record.caretBefore : record.anchorBefore);
    }
}

void UndoHistory::Redo(TextEditDocument& document)
{
    if (index == records.size())
        return;
    const UndoRecord& record = records[index];
    ++index;
    // Redo takes the edit's own order: the old selection goes before the new text comes in.
    if (!record.removed.empty()) {
        document.SetAnchor(record.anchorBefore);
        document.SetCaret(record.caretBefore);
        document.DeleteSelection(false, false);
    }
    if (!record.inserted.empty()) {
        document.MoveTo(std::min(record.anchorBefore, record.caretBefore));
        document.InsertText(record.inserted, false);
    }
}

}  // namespace ovra
