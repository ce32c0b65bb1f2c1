// The view's search commands: Find and Replace with their dialogs, Find
// Next and Find Previous, bookmarks, and stepping through the tool words.
#include "editor/find/text_edit_find_dialog.h"
#include "editor/find/text_edit_replace_dialog.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_matcher.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

#include <algorithm>
#include <limits>

namespace ovra {

namespace {

namespace id = editor_command;

// Creates the dialog on first use and keeps it, so the search text, direction and options last
// from one search to the next. The cast relies on m_FindDialog never holding another type of
// dialog.
TextEditFindDialog& FindDialogOf(TextEditView& view)
{
    if (!view.m_FindDialog)
        view.m_FindDialog = new TextEditFindDialog(&view);
    return static_cast<TextEditFindDialog&>(*view.m_FindDialog);
}

// Built on demand like the find dialog, but with fields of its own: FindNext reads its text and
// options from the find dialog, not from this one.
TextEditReplaceDialog& ReplaceDialogOf(TextEditView& view)
{
    if (!view.m_ReplaceDialog)
        view.m_ReplaceDialog = new TextEditReplaceDialog(&view);
    return static_cast<TextEditReplaceDialog&>(*view.m_ReplaceDialog);
}

// A selection that lies within one line: what the search dialogs take as
// their text.
bool HasOneLineSelection(const TextEditDocument& document)
{
    return document.HasSelection() && document.Anchor().line == document.Caret().line;
}

std::u16string SelectedText(const TextEditDocument& document)
{
    std::u16string text;
    document.GetSelectedText(text, u"\n");
    return text;
}

}  // namespace

// Returns false for a command that is not a search command, which lets UpdateCommandUi go on to
// its own switch.
bool TextEditView::UpdateFindCommandUi(int command, CommandUiState& state)
{
    switch (command) {
    case id::kFind:
    case id::kReplace:
    case id::kToggleBookmark:
    case id::kNextBookmark:
    case id::kPreviousBookmark:
    case id::kPreviousTool:
    case id::kNextTool: state.enabled = true; return true;
    case id::kFindNext:
    case id::kFindPrevious: {
        // m_FindDialog is tested first because FindDialogOf would create the dialog, and merely
        // asking for a command's state should not do that.
        const bool has_text = m_FindDialog && !FindDialogOf(*this).m_FindText.empty();
        state.enabled = has_text || HasOneLineSelection(document_);
        return true;
    }
    default: return false;
    }
}

// Must cover the same commands as UpdateFindCommandUi; one missing here would go on to the switch
// in HandleCommand.
bool TextEditView::HandleFindCommand(int command)
{
    switch (command) {
    case id::kFind: OnFind(); return true;
    case id::kReplace: OnReplace(); return true;
    case id::kFindNext: OnFindNext(); return true;
    case id::kFindPrevious: OnFindPrevious(); return true;
    case id::kToggleBookmark: OnToggleBookmark(); return true;
    case id::kNextBookmark: OnNextBookmark(); return true;
    case id::kPreviousBookmark: OnPreviousBookmark(); return true;
    case id::kNextTool: OnNextTool(); return true;
    case id::kPreviousTool: OnPreviousTool(); return true;
    default: return false;
    }
}

// --- find ---------------------------------------------------------------------------

bool TextEditView::FindNext(bool backward)
{
    const TextEditFindDialog& dialog = FindDialogOf(*this);
    const std::u16string text = dialog.m_FindText;
    // Works on a copy of the start, so a failed search does not disturb it. The wait cursor lasts
    // for one search only and is gone before a question is asked.
    const auto find_from = [&](TextPosition start, TextPosition& found) {
        WaitCursor wait;
        found = start;
        return document_.FindText(found, text, backward, dialog.m_MatchCase != 0, dialog.m_WholeWord != 0, 0,
                                  std::numeric_limits<std::size_t>::max(), kSearchWordCharacters);
    };
    // From beyond the selection, so that a selected match is stepped over.
    const TextPosition start =
        backward ? std::min(document_.Anchor(), document_.Caret()) : std::max(document_.Anchor(), document_.Caret());
    TextPosition found;
    if (!find_from(start, found)) {
        const QString question =
            backward ? QStringLiteral("No search results found. Would you like to continue the search from the "
                                      "bottom of the document?")
                     : QStringLiteral("No search results found. Would you like to continue the search from the top "
                                      "of the document?");
        // Declining leaves caret and selection as they were.
        if (!AskYesNo(question, {}, MessageIcon::Question, this))
            return false;
        const std::size_t end = std::numeric_limits<std::size_t>::max();
        // The second search starts at the far end and does not stop at the old start, so a sole
        // match that is already selected is found again.
        if (!find_from(backward ? TextPosition{end, end, -1} : TextPosition{0, 0, -1}, found)) {
            ShowMessageBox(QStringLiteral("No search results found."), MessageButtons::Ok, MessageIcon::None, this);
            return false;
        }
    }
    RunEdit([&] {
        document_.SetAnchor(found);
        // A match has the length of the search text and lies in one line: found at column 4 with
        // three characters, it is selected from 4 to 7. An empty text would give an empty
        // selection.
        document_.SetCaret({found.line, found.column + text.size(), -1});
    });
    return true;
}

void TextEditView::OnFind()
{
    TextEditFindDialog& dialog = FindDialogOf(*this);
    // A one-line selection replaces the text of the last search; one over several lines leaves
    // that text as it was.
    if (HasOneLineSelection(document_))
        dialog.m_FindText = SelectedText(document_);
    // Direction 0 is the backward one, so the comparison yields the `backward` argument.
    if (dialog.exec() == QDialog::Accepted)
        FindNext(dialog.m_Direction == 0);
}

// Goes in the direction last set in the dialog, which makes it search backward when that is 0.
void TextEditView::OnFindNext()
{
    TextEditFindDialog& dialog = FindDialogOf(*this);
    // With no search text yet, a selection within one line is what to look
    // for: searching for the empty text would only move the caret.
    if (dialog.m_FindText.empty() && HasOneLineSelection(document_))
        dialog.m_FindText = SelectedText(document_);
    FindNext(dialog.m_Direction == 0);
}

// The reverse of OnFindNext: with direction 0 it searches forward.
void TextEditView::OnFindPrevious()
{
    TextEditFindDialog& dialog = FindDialogOf(*this);
    if (dialog.m_FindText.empty() && HasOneLineSelection(document_))
        dialog.m_FindText = SelectedText(document_);
    FindNext(dialog.m_Direction != 0);
}

void TextEditView::OnReplace()
{
    TextEditReplaceDialog& dialog = ReplaceDialogOf(*this);
    if (HasOneLineSelection(document_))
        dialog.m_FindText = SelectedText(document_);
    // The anchor may lie after the caret, so the two are put in order before the dialog gets them
    // as start and end.
    const TextPosition lo = std::min(document_.Anchor(), document_.Caret());
    const TextPosition hi = std::max(document_.Anchor(), document_.Caret());
    dialog.m_SelectionStart = lo;
    dialog.m_SelectionEnd = hi;
    // Any selection is the place to replace in, one within a line also the
    // text: Replace All then never reaches past what the user marked.
    dialog.m_Scope = lo == hi ? 1 : 0;
    dialog.exec();
    // The range is read back from the dialog and selected again, without scrolling, if the scope
    // is still the selection when it closes.
    if (dialog.m_Scope == 0) {
        RunEdit(
            [&] {
                document_.SetAnchor(dialog.m_SelectionStart);
                document_.SetCaret(dialog.m_SelectionEnd);
            },
            false);
    }
}

// --- bookmarks -----------------------------------------------------------------------

void TextEditView::OnToggleBookmark()
{
    // An empty document has no line whose flags could be read.
    if (document_.LineCount() == 0)
        return;
    const TextPosition caret = document_.ClampPosition(document_.Caret());
    // The exclusive or flips the bookmark bit alone and keeps the line's other flags.
    document_.SetLineFlags(caret.line, document_.GetLine(caret.line).flags ^ LineBookmark);
    EnsureVisible(caret);
    // A flag change does not go through RunEdit, so this view is repainted and the others told
    // here.
    RepaintNow();
    document_.UpdateAllViews(this);
}

// Scrolling is done inside the edit by ScrollToPosition, so RunEdit is told not to do its own.
void TextEditView::SelectAndCenter(const TextPosition& anchor, const TextPosition& caret)
{
    RunEdit(
        [&] {
            document_.SetAnchor(anchor);
            document_.SetCaret(caret);
            ScrollToPosition(document_.Caret());
        },
        false);
}

void TextEditView::OnNextBookmark()
{
    const std::size_t count = document_.LineCount();
    // Starts one line below the caret, so a bookmark on the caret's line is passed over. The
    // search does not wrap: with none further down, nothing moves.
    std::size_t index = document_.ClampPosition(document_.Caret()).line + 1;
    for (const TextLine& line : document_.Lines(index, count)) {
        if (line.flags & LineBookmark) {
            SelectAndCenter({index, 0, -1}, {index, 0, -1});
            return;
        }
        // Keeps the index in step with the loop, which yields lines without their numbers.
        ++index;
    }
}

void TextEditView::OnPreviousBookmark()
{
    for (std::size_t index = document_.ClampPosition(document_.Caret()).line; index-- > 0;) {
        if (document_.GetLine(index).flags & LineBookmark) {
            SelectAndCenter({index, 0, -1}, {index, 0, -1});
            return;
        }
    }
}

// --- tools ------------------------------------------------------------------------------

void TextEditView::StepToolWord(bool backward)
{
    // Starts from the far side of the selection, as FindNext does, so repeated steps move on from
    // the word just selected.
    TextPosition start = backward ? std::min(document_.Anchor(), document_.Caret())
                                  : std::max(document_.Anchor(), document_.Caret());
    std::size_t length = 0;
    {
        WaitCursor wait;
        // On success `start` is moved to the word found and `length` is its size. On failure the
        // selection stays, with no message and no second search from the other end.
        if (!document_.FindAddressWord(start, u'T', backward, length))
            return;
    }
    SelectAndCenter(start, {start.line, start.column + length, -1});
}

void TextEditView::OnNextTool()
{
    StepToolWord(false);
}

void TextEditView::OnPreviousTool()
{
    StepToolWord(true);
}

}  // namespace ovra
