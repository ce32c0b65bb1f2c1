/*
 * Asks for a search text and its options and leaves the answer in public members for the caller to
 * read once the dialog has closed. Each opening copies the members into the controls; closing
 * copies the options back, whichever way the user leaves. The search text and history change only
 * through Find Next, apart from the history's first entry becoming the text on opening.
 */
#include "editor/find/text_edit_find_dialog.h"

#include "editor/find/find_history.h"
#include "editor/find/search_combo.h"
#include "platform/ui/dialog_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ovra {

TextEditFindDialog::TextEditFindDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find"));

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_FindCombo = MakeSearchCombo(this, kFindText);
    label->setBuddy(m_FindCombo);
    auto* whole_word = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    SetControlId(whole_word, kWholeWord);
    auto* match_case = new QCheckBox(QStringLiteral("Match &case"), this);
    SetControlId(match_case, kMatchCase);

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* up = new QRadioButton(QStringLiteral("&Up"), direction);
    SetControlId(up, kUp);
    auto* down = new QRadioButton(QStringLiteral("&Down"), direction);
    SetControlId(down, kDown);
    auto* directions = new QButtonGroup(this);
    directions->addButton(up);
    directions->addButton(down);
    auto* direction_layout = new QHBoxLayout(direction);
    direction_layout->addWidget(up);
    direction_layout->addWidget(down);

    m_FindNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    SetControlId(m_FindNextButton, kFindNext);
    m_FindNextButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);

    auto* text_row = new QHBoxLayout;
    text_row->addWidget(label);
    text_row->addWidget(m_FindCombo, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(whole_word);
    options->addWidget(match_case);
    auto* options_row = new QHBoxLayout;
    options_row->addLayout(options);
    options_row->addWidget(direction);
    auto* left = new QVBoxLayout;
    left->addLayout(text_row);
    left->addLayout(options_row);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_FindNextButton);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    OnSearchTextEdited(m_FindCombo, this, [this] { OnFindTextChanged(); });
    connect(m_FindNextButton, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TextEditFindDialog::setVisible(bool visible)
{
    // Loads the controls only when going from hidden to visible; a second show() on an open dialog
    // would otherwise overwrite what the user has typed.
    if (visible && !isVisible())
        OnInitDialog();
    QDialog::setVisible(visible);
}

void TextEditFindDialog::OnInitDialog()
{
    // May replace m_FindText with the newest history entry, so the button state below has to be
    // worked out after it.
    FillSearchCombo(*m_FindCombo, m_FindHistory, m_FindText);
    SetButtonCheck(this, kWholeWord, m_WholeWord != 0 ? 1 : 0);
    SetButtonCheck(this, kMatchCase, m_MatchCase != 0 ? 1 : 0);
    SetButtonCheck(this, kUp, m_Direction == 0 ? 1 : 0);
    SetButtonCheck(this, kDown, m_Direction == 0 ? 0 : 1);
    m_FindNextButton->setEnabled(!m_FindText.empty());
    m_FindCombo->setFocus();
    m_FindCombo->lineEdit()->selectAll();
}

void TextEditFindDialog::OnFindTextChanged()
{
    // Looks at the combo and not at m_FindText, which keeps its old value until Find Next is
    // pressed.
    m_FindNextButton->setEnabled(!m_FindCombo->currentText().isEmpty());
}

void TextEditFindDialog::OnFindNext()
{
    m_FindText = m_FindCombo->currentText().toStdU16String();
    // With no text the dialog stays open and the history is left as it was.
    if (m_FindText.empty())
        return;
    PushHistory(m_FindHistory, m_FindText);
    // accept() does not pass through reject(), so the options have to be stored here as well.
    StoreControls();
    accept();
}

void TextEditFindDialog::StoreControls()
{
    m_WholeWord = IsButtonChecked(this, kWholeWord) ? 1 : 0;
    m_MatchCase = IsButtonChecked(this, kMatchCase) ? 1 : 0;
    m_Direction = IsButtonChecked(this, kUp) ? 0 : 1;
}

// QDialog sends both Esc and the close box here, so this one override covers them along with
// Cancel. Text typed but not searched for is dropped: the next opening fills the field from the
// members again.
void TextEditFindDialog::reject()
{
    StoreControls();
    QDialog::reject();
}

}  // namespace ovra
