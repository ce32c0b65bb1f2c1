#pragma once

#include "nc/line_store.h"
#include "nc/text_line.h"
#include "nc/text_position.h"
#include "nc/undo_history.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class TextEditDocument;

// The window side of a document (its views and frame) listens here; the
// document itself knows nothing of windows, so it also works off the UI thread.
class TextEditDocumentObserver {
public:
    virtual ~TextEditDocumentObserver() = default;
    // The modified flag changed (the frame shows it in its title).
    virtual void OnModifiedChanged(const TextEditDocument&, bool /*modified*/) {}
    // Another view changed the text or its marks: repaint.
    virtual void OnUpdate(const TextEditDocument&) {}
};

// Status of the document's file as last read or written.
struct DocumentFileStatus {
    std::filesystem::path fullName;     // absolute path
    std::int64_t modifiedTicks = 0;     // 100-ns ticks since 1970-01-01 UTC
    std::int64_t accessedTicks = 0;
    std::int64_t changedTicks = 0;      // inode change: the nearest Linux has to a creation time
    std::uintmax_t size = 0;            // bytes
    std::uint32_t mode = 0;             // permission bits
    bool valid = false;                 // false until a successful open or save
};

// Outcome of a file operation. The message names the file and the reason,
// ready to be shown by whoever called.
struct DocumentFileResult {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

// One NC program as a list of lines, a selection and an undo history. Every
// change of the text goes through InsertText and DeleteSelection; whole-program
// tools replace the entire text with one insertion, so one undo reverts them.
// Every stored position is clamped into the text.
//
// Lines are handed out as TextLine views of the document's storage, valid
// until the text next changes. Reading every line: for (const TextLine& line :
// document.Lines()), which walks the storage in order; GetLine(i) finds one
// line by a binary search over blocks of lines.
class TextEditDocument {
public:
    TextEditDocument() = default;
    // Blocks of other sizes than the usual (tests reach the block edges with small ones).
    explicit TextEditDocument(LineStoreLimits limits) : m_Lines(limits) {}
    TextEditDocument(const TextEditDocument&) = delete;
    TextEditDocument& operator=(const TextEditDocument&) = delete;

    // Lines and selection.
    TextLines Lines() const { return TextLines(m_Lines.begin(), m_Lines.end()); }
    // The lines [first, last), clamped to the text.
    TextLines Lines(std::size_t first, std::size_t last) const;
    std::size_t LineCount() const { return m_Lines.size(); }
    // The line with that index, or an empty line (flags 0) past the end.
    TextLine GetLine(std::size_t index) const;
    // The index of the first of the longest lines, by units (0 without
    // lines): what the views' horizontal range is measured from. Cheap at any
    // size: the store keeps each block's longest line through edits.
    std::size_t LongestLine() const { return m_Lines.FirstLongestLine(); }
    // Grows with every change of the text (not of flags or selection), so a
    // view can keep a measure of the text until the text changes.
    std::uint64_t TextVersion() const { return m_TextVersion; }
    // Flags are never part of the undo history (bookmarks, compare marks).
    void SetLineFlags(std::size_t index, std::int32_t flags);
    const TextPosition& Anchor() const { return m_Anchor; }
    const TextPosition& Caret() const { return m_Caret; }

    TextPosition ClampPosition(TextPosition position) const;
    TextPosition SetAnchor(TextPosition position);   // returns the previous anchor
    TextPosition SetCaret(TextPosition position);    // returns the previous caret
    void MoveTo(TextPosition position);              // collapses the selection there
    void SelectAll();
    // Clamps the position in place; its offset counts each line break as one.
    std::size_t OffsetOf(TextPosition& position) const;
    // The position at a character offset (line breaks count one); an offset
    // past the text gives the end of the text. Hint -1.
    TextPosition PositionAtOffset(std::size_t offset) const;
    // Appends the selection to `out`, lines joined by `separator`.
    void GetSelectedText(std::u16string& out, std::u16string_view separator) const;
    // The selection's size with separators of that size, and the selection
    // written to `out`, which has room for it (a clipboard's own buffer, say).
    std::size_t SelectedTextSize(std::size_t separatorSize) const;
    void CopySelectedText(char16_t* out, std::u16string_view separator) const;

    // The two primitive edits. InsertText replaces the selection; `text` must
    // not view the document's own lines, which the deletion changes first.
    void InsertText(std::u16string_view text, bool recordUndo);
    // InsertText, recorded, the record taking `text` over rather than
    // copying it: for a whole program a copy of its size less.
    void InsertTextRecorded(std::u16string text);
    bool DeleteSelection(bool recordUndo, bool restoreSelection);

    // Input: typing, deleting and selecting as the editor's keys and mouse
    // do it. A character outside the Basic Multilingual Plane (a surrogate
    // pair) is stepped over, typed and removed as one character, so no edit
    // leaves half of a pair behind.
    bool HasSelection() const { return m_Anchor != m_Caret; }
    // One character on: the end of the text stays there; a line end goes to
    // the start of the next line. Hint -1.
    TextPosition NextPosition(TextPosition position) const;
    // One character back: the start of the text stays there; a line start
    // goes to the end of the line before. Hint -1.
    TextPosition PreviousPosition(TextPosition position) const;
    // Clamps the position in place; -1 at the end of the text, 10 at the end
    // of a line, else the unit there.
    int CharAt(TextPosition& position) const;
    // Types one character as a recorded insertion (a line feed breaks the
    // line). In overwrite mode, with nothing selected and away from a line
    // end, it replaces the character at the caret.
    void TypeChar(char32_t character, bool overwrite);
    // Removes the selection (undo re-selects it), else the character before
    // the caret (undo does not select it).
    void Backspace();
    // Removes the selection (undo re-selects it), else the character at the
    // caret (undo does not select it); nothing at the end of the text.
    void DeleteChar();
    // Widens the selection to whole lines, keeping its direction.
    void ExtendSelectionToLines();
    // Puts a tab before every line of the selection, as one recorded
    // replacement; the whole lines stay selected.
    void IndentSelection(bool recordUndo);
    // Removes the leading tab of every line of the selection, only when
    // every line has one; the selection is widened to whole lines either way.
    void UnindentSelection(bool recordUndo);
    // Selects the run of `wordCharacters` around the position (anchor left,
    // caret right); outside a word both ends are the position.
    void SelectWord(TextPosition position, std::u16string_view wordCharacters);

    // Undo and redo of the recorded edits.
    UndoHistory& GetUndoHistory() { return m_Undo; }
    const UndoHistory& GetUndoHistory() const { return m_Undo; }
    void Undo() { m_Undo.Undo(*this); }
    void Redo() { m_Undo.Redo(*this); }
    bool CanUndo() const { return m_Undo.CanUndo(); }
    bool CanRedo() const { return m_Undo.CanRedo(); }

    // Searching (nc/text_edit_document_find.cpp). A search never spans a
    // line end; see TextMatcher for case and whole words.
    // From `position` (clamped) forward, or backward from one character
    // before it, over the lines firstLine..lastLine; a line outside them ends
    // the search. On success `position` is the match's start (hint -1).
    bool FindText(TextPosition& position, std::u16string_view text, bool backward, bool matchCase, bool wholeWord,
                  std::size_t firstLine, std::size_t lastLine, std::u16string_view wordCharacters) const;
    // Replaces every match that lies wholly inside the selection, as one
    // edit (recorded when asked); the rebuilt range ends up selected, caret
    // at its end. Returns the count; nothing changes when it is 0. `findText`
    // must not be empty (an empty one replaces nothing).
    std::size_t ReplaceAll(std::u16string_view findText, std::u16string_view replacement, bool matchCase,
                           bool wholeWord, bool recordUndo, std::u16string_view wordCharacters);
    // The next (at or after the column) or previous (before it) address
    // word of `letter`, block skip off. On success `position` is its start
    // (hint -1) and `length` the length of its text.
    bool FindAddressWord(TextPosition& position, char16_t letter, bool backward, std::size_t& length) const;

    // Whole-program spacing tools: one recorded replacement each; the caret
    // ends at the start of the program.
    void Compress(bool recordUndo);
    void Expand(bool recordUndo);

    // Marks the lines in which this program and `second` differ (ignoring N
    // words and spacing) and returns the number of differences, 0 when equal,
    // -1 when the compare failed.
    int Compare(TextEditDocument& second);
    void ClearCompareMarks();
    // The compare marks of every line from `marks`, one per line as
    // FindDifferences gives them; marks for another number of lines (the
    // text changed since) are ignored.
    void ReplaceCompareMarks(const std::vector<std::uint8_t>& marks);

    // Document lifecycle.
    void DeleteContents();   // one empty line, no history, not modified
    bool OnNewDocument();
    // Reads the file into the document. A file that cannot be opened leaves
    // the document as it was.
    DocumentFileResult OnOpenDocument(const std::filesystem::path& path);
    // Writes UTF-8 with CR LF between lines. A failure keeps the modified flag.
    DocumentFileResult OnSaveDocument(const std::filesystem::path& path);
    // Inserts a whole file at the caret, replacing the selection, as one
    // recorded edit. A file that cannot be opened changes nothing.
    DocumentFileResult InsertFile(const std::filesystem::path& path);
    void RefreshFileStatus(const std::filesystem::path& path);
    const DocumentFileStatus& FileStatus() const { return m_FileStatus; }

    // The framework side: modified flag and the views that listen.
    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified);
    void AddObserver(TextEditDocumentObserver* observer);
    void RemoveObserver(TextEditDocumentObserver* observer);
    // Tells every observer but the sender that the document changed.
    void UpdateAllViews(const TextEditDocumentObserver* sender);

private:
    TextPosition EndOfText() const;

    LineStore m_Lines;
    UndoHistory m_Undo;
    TextPosition m_Anchor;
    TextPosition m_Caret;
    DocumentFileStatus m_FileStatus;
    bool m_Modified = false;
    std::uint64_t m_TextVersion = 0;
    std::vector<TextEditDocumentObserver*> m_Observers;
};

}  // namespace ovra
