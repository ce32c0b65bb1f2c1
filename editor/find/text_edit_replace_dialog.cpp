/*
 * Runs find and replace on the view's document while the dialog stays open. The edit handlers keep
 * the two text members in step with the combos, and each button handler first copies the options
 * into members, from which the searches are built. Searches start from the document's own anchor
 * and caret, so the document's selection carries the position from one step to the next. The
 * Selection scope is a separate range held in the dialog, which has to be updated after
 * replacements because they can move its end.
 */
#include "editor/find/text_edit_replace_dialog.h"

#include "editor/find/find_history.h"
#include "editor/find/replace_search.h"
#include "editor/find/search_combo.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_matcher.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace ovra {

TextEditReplaceDialog::TextEditReplaceDialog(TextEditView* view) : QDialog(view), m_View(view)
{
    setWindowTitle(QStringLiteral("Replace"));

    auto* find_label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_FindCombo = MakeSearchCombo(this, kFindText);
    find_label->setBuddy(m_FindCombo);
    auto* replace_label = new QLabel(QStringLiteral("Re&place with:"), this);
    m_ReplaceCombo = MakeSearchCombo(this, kReplaceText);
    replace_label->setBuddy(m_ReplaceCombo);

    auto* match = new QGroupBox(QStringLiteral("Match"), this);
    auto* whole_word = new QCheckBox(QStringLiteral("&Whole word only"), match);
    SetControlId(whole_word, kWholeWord);
    auto* match_case = new QCheckBox(QStringLiteral("&Case"), match);
    SetControlId(match_case, kMatchCase);
    auto* match_layout = new QVBoxLayout(match);
    match_layout->addWidget(whole_word);
    match_layout->addWidget(match_case);

    auto* scope = new QGroupBox(QStringLiteral("Replace in"), this);
    auto* selection = new QRadioButton(QStringLiteral("&Selection"), scope);
    SetControlId(selection, kSelection);
    auto* whole_file = new QRadioButton(QStringLiteral("Wh&ole file"), scope);
    SetControlId(whole_file, kWholeFile);
    auto* scopes = new QButtonGroup(this);
    scopes->addButton(selection);
    scopes->addButton(whole_file);
    auto* scope_layout = new QVBoxLayout(scope);
    scope_layout->addWidget(selection);
    scope_layout->addWidget(whole_file);

    m_FindNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    SetControlId(m_FindNextButton, kFindNext);
    m_ReplaceButton = new QPushButton(QStringLiteral("&Replace"), this);
    SetControlId(m_ReplaceButton, kReplace);
    m_ReplaceAllButton = new QPushButton(QStringLiteral("Replace &All"), this);
    SetControlId(m_ReplaceAllButton, kReplaceAll);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);

    auto* texts = new QGridLayout;
    texts->addWidget(find_label, 0, 0);
    texts->addWidget(m_FindCombo, 0, 1);
    texts->addWidget(replace_label, 1, 0);
    texts->addWidget(m_ReplaceCombo, 1, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(match);
    groups->addWidget(scope);
    auto* left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(groups);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_FindNextButton);
    buttons->addWidget(m_ReplaceButton);
    buttons->addWidget(m_ReplaceAllButton);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    OnSearchTextEdited(m_FindCombo, this, [this] { OnFindTextChanged(); });
    OnSearchTextEdited(m_ReplaceCombo, this, [this] { OnReplaceTextChanged(); });
    connect(m_FindNextButton, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(m_ReplaceButton, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(m_ReplaceAllButton, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TextEditReplaceDialog::setVisible(bool visible)
{
    // A show() on a dialog that is already open must not reset the controls or forget the current
    // match.
    if (visible && !isVisible())
        OnInitDialog();
    QDialog::setVisible(visible);
}

void TextEditReplaceDialog::OnInitDialog()
{
    // Both fills can replace the text members with the newest history entries, so the buttons are
    // enabled further down, from the resulting m_FindText.
    FillSearchCombo(*m_FindCombo, m_FindHistory, m_FindText);
    FillSearchCombo(*m_ReplaceCombo, m_ReplaceHistory, m_ReplaceText);
    SetButtonCheck(this, kWholeWord, m_WholeWord != 0 ? 1 : 0);
    SetButtonCheck(this, kMatchCase, m_MatchCase != 0 ? 1 : 0);
    SetButtonCheck(this, kSelection, m_Scope == 0 ? 1 : 0);
    SetButtonCheck(this, kWholeFile, m_Scope == 0 ? 0 : 1);
    // Enter starts Find Next for the whole file but Replace All for a selection. This is decided
    // on opening; changing the scope later does not move the default.
    m_FindNextButton->setDefault(m_Scope != 0);
    m_ReplaceAllButton->setDefault(m_Scope == 0);
    // The range must be set before the dialog is shown. When start equals end there is nothing to
    // work in, and the choice is disabled.
    FindControl(this, kSelection)->setEnabled(m_SelectionStart != m_SelectionEnd);
    m_Found = false;
    EnableSearchButtons(!m_FindText.empty());
    m_ReplaceButton->setEnabled(false);
    m_FindCombo->setFocus();
}

void TextEditReplaceDialog::EnableSearchButtons(bool enabled)
{
    // The Replace button is left out because it depends on a found match, not just on a search
    // text.
    m_FindNextButton->setEnabled(enabled);
    m_ReplaceAllButton->setEnabled(enabled);
}

void TextEditReplaceDialog::OnFindTextChanged()
{
    m_FindText = m_FindCombo->currentText().toStdU16String();
    // The match on show belongs to the old search text, so Replace stays off until a new search
    // succeeds.
    m_Found = false;
    EnableSearchButtons(!m_FindText.empty());
    m_ReplaceButton->setEnabled(false);
}

void TextEditReplaceDialog::OnReplaceTextChanged()
{
    // The found match does not depend on the replacement, so Replace keeps its state while this
    // text is edited.
    m_ReplaceText = m_ReplaceCombo->currentText().toStdU16String();
}

void TextEditReplaceDialog::PushHistories()
{
    m_FindText = m_FindCombo->currentText().toStdU16String();
    m_ReplaceText = m_ReplaceCombo->currentText().toStdU16String();
    // A replacement enters its history only together with a search text, so an empty search leaves
    // both lists alone.
    if (!m_FindText.empty()) {
        PushHistory(m_FindHistory, m_FindText);
        PushHistory(m_ReplaceHistory, m_ReplaceText);
    }
    // Rebuilds the drop-down lists so that they show the new order. This sets the edit fields from
    // the program, which does not run the edit handlers, so m_Found survives.
    FillSearchCombo(*m_FindCombo, m_FindHistory, m_FindText);
    FillSearchCombo(*m_ReplaceCombo, m_ReplaceHistory, m_ReplaceText);
}

void TextEditReplaceDialog::StoreControls()
{
    m_WholeWord = IsButtonChecked(this, kWholeWord) ? 1 : 0;
    m_MatchCase = IsButtonChecked(this, kMatchCase) ? 1 : 0;
    m_Scope = IsButtonChecked(this, kSelection) ? 0 : 1;
}

// Call it once the document's anchor and caret are final, since the scrolling and the caret
// placement both read the caret from the document.
void TextEditReplaceDialog::ShowInView(bool ensure_visible)
{
    TextEditDocument& document = m_View->GetDocument();
    m_View->OnUpdate(document);
    if (ensure_visible)
        m_View->EnsureVisible(document.Caret());
    m_View->PlaceCaret(document.Caret());
    document.UpdateAllViews(m_View);
}

bool TextEditReplaceDialog::FindNextMatch()
{
    TextEditDocument& document = m_View->GetDocument();
    const ReplaceSearchText search{m_FindText, m_MatchCase != 0, m_WholeWord != 0};
    const ReplaceScope scope{m_Scope == 0, m_SelectionStart, m_SelectionEnd};
    // The wait cursor lasts for one search and is gone before a message box appears.
    const auto find_from = [&](TextPosition start) {
        WaitCursor wait;
        return FindInScope(document, start, scope, search);
    };
    // Starting from the later end of the selection skips the match already selected, in whichever
    // direction it was selected. With anchor at column 10 and caret at column 13 of a line, the
    // search goes on from column 13.
    std::optional<TextPosition> found = find_from(std::max(document.Anchor(), document.Caret()));
    if (!found) {
        if (!AskYesNo(QStringLiteral("No search results found. Would you like to continue the search from the top "
                                     "of the document?"),
                      {}, MessageIcon::Question, this)) {
            m_Found = false;
            return false;
        }
        // The second try starts at the top of the document for both scopes; the unchanged `scope`
        // still limits where a match may lie.
        found = find_from(TextPosition{0, 0, -1});
        if (!found) {
            ShowMessageBox(QStringLiteral("No search results found."), MessageButtons::Ok, MessageIcon::None, this);
            m_Found = false;
            return false;
        }
    }
    document.SetAnchor(*found);
    // A match stays within one line, so its end is the start column plus the text's length in
    // UTF-16 units: "G01" found at column 5 puts the caret at column 8.
    document.SetCaret({found->line, found->column + m_FindText.size(), -1});
    ShowInView(true);
    m_Found = true;
    return true;
}

void TextEditReplaceDialog::OnFindNext()
{
    PushHistories();
    StoreControls();
    if (m_FindText.empty())
        return;
    // A failed or declined search returns false and so switches Replace off again.
    m_ReplaceButton->setEnabled(FindNextMatch());
}

void TextEditReplaceDialog::OnReplace()
{
    // The texts need no reading here, as the edit handlers have kept both members current; the
    // options have no such handlers.
    StoreControls();
    TextEditDocument& document = m_View->GetDocument();
    ReplaceScope scope{m_Scope == 0, m_SelectionStart, m_SelectionEnd};
    if (ReplaceSelectedMatch(document, m_ReplaceText, scope, {m_FindText, m_MatchCase != 0, m_WholeWord != 0})) {
        // ReplaceSelectedMatch works on a local copy of the scope. Its end is taken back so that
        // the next search uses the range as it is after the replacement.
        m_SelectionEnd = scope.end;
        ShowInView(true);
    }
    // Runs even when nothing was replaced, so the button then acts as a plain Find Next.
    m_ReplaceButton->setEnabled(FindNextMatch());
}

void TextEditReplaceDialog::OnReplaceAll()
{
    StoreControls();
    PushHistories();
    if (m_FindText.empty())
        return;
    TextEditDocument& document = m_View->GetDocument();
    // ReplaceAll is given no range, so the scope is handed over as the document's selection.
    if (m_Scope != 0) {
        document.SelectAll();
    } else {
        document.SetCaret(m_SelectionStart);
        document.SetAnchor(m_SelectionEnd);
    }
    std::size_t count = 0;
    {
        WaitCursor wait;
        count = document.ReplaceAll(m_FindText, m_ReplaceText, m_MatchCase != 0, m_WholeWord != 0, true,
                                    kSearchWordCharacters);
    }
    if (m_Scope != 0) {
        document.MoveTo({0, 0, -1});
    } else {
        // The selection left by the replacement becomes the new range, so another run covers the
        // text at its new length. Anchor and caret may be in either order, hence min and max.
        m_SelectionStart = std::min(document.Anchor(), document.Caret());
        m_SelectionEnd = std::max(document.Anchor(), document.Caret());
    }
    // Without scrolling to the caret, unlike the single steps.
    ShowInView(false);
    // The plural ending follows the count: "1 occurrence replaced.", but "0 occurrences replaced."
    // and "2 occurrences replaced.".
    ShowMessageBox(QStringLiteral("%1 occurrence%2 replaced.")
                       .arg(count)
                       .arg(count == 1 ? QString() : QStringLiteral("s")),
                   MessageButtons::Ok, MessageIcon::None, this);
}

void TextEditReplaceDialog::reject()
{
    // Keeps the options for the next opening; the texts are already in their members, and the
    // histories change only through the search buttons.
    StoreControls();
    QDialog::reject();
}

}  // namespace ovra
