/*
 * Lets the user edit the renumbering settings that the dialog itself inherits, so the dialog
 * object is also the store of the values. Each showing copies the members to the controls. Both
 * ways of closing go through TakeValues, which writes the members only after all three numbers
 * have passed, and the dialog stays open until they do. No renumbering happens here: OK and Cancel
 * differ only in the result the dialog reports.
 */
#include "editor/tools/text_edit_renumber_dialog.h"

#include "editor/view/text_edit_view.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/dialog_exchange.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace ovra {

namespace {

// Upper limit for the starting number and the increment, which are exchanged as int.
constexpr int kIntMax = std::numeric_limits<int>::max();

// The edit is created as the dialog's child, but a layout set on a group box moves it into that
// box. Later code therefore finds it by its id and not by its place among the children.
QLineEdit* AddEdit(QWidget* dialog, int id)
{
    auto* edit = new QLineEdit(dialog);
    SetControlId(edit, id);
    return edit;
}

QCheckBox* AddCheck(QWidget* dialog, int id, const char* text)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), dialog);
    SetControlId(check, id);
    return check;
}

}  // namespace

TextEditRenumberDialog::TextEditRenumberDialog(TextEditView* view) : QDialog(view)
{
    setWindowTitle(QStringLiteral("Configure renumbering method"));

    auto* numbers = new QGroupBox(QStringLiteral("Block number info"), this);
    auto* number_fields = new QFormLayout(numbers);
    number_fields->addRow(QStringLiteral("Starting"), AddEdit(this, kStart));
    number_fields->addRow(QStringLiteral("Increment"), AddEdit(this, kIncrement));
    number_fields->addRow(QStringLiteral("No. of digits"), AddEdit(this, kDigits));

    QCheckBox* minimize = AddCheck(this, kMinimizeNumbers, "Minimize line numbers (only number lines with T codes)");

    QLineEdit* skip = AddEdit(this, kSkipCharacter);
    skip->setMaxLength(1);
    skip->setMaximumWidth(skip->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    auto* skip_row = new QHBoxLayout;
    skip_row->addWidget(new QLabel(QStringLiteral("DON'T RENUMBER if line starts with: "), this));
    skip_row->addWidget(skip);
    skip_row->addStretch();

    auto* starts = new QGroupBox(QStringLiteral("RENUMBER if line starts with: "), this);
    auto* start_checks = new QVBoxLayout(starts);
    start_checks->addWidget(AddCheck(this, kRenumberO, "letter O"));
    start_checks->addWidget(AddCheck(this, kRenumberColon, "column"));
    start_checks->addWidget(AddCheck(this, kRenumberComment, "opening parenthesis"));

    auto* notice = new QVBoxLayout;
    notice->setSpacing(0);
    for (const char* line : {"ONLY G70, G71, G72 and G73 CANNED", "CYCLES ARE SUPPORTED FOR RENUMBERING.",
                             "OTHER BLOCK NUMBER RELIANT CANNED OR", "OTHER CYCLES CURRENTLY ARE NOT SUPPORTED!"})
        notice->addWidget(new QLabel(QString::fromUtf8(line), this));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    SetControlId(ok, 1);
    // As the default button, OK is what Enter presses from an edit field.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(cancel, 2);
    // accept and reject are virtual, so these pointers to the base class's methods still call the
    // overrides below, with their number checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(numbers);
    left->addWidget(minimize);
    left->addLayout(skip_row);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(starts);
    right->addLayout(notice);
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

void TextEditRenumberDialog::setVisible(bool visible)
{
    // Runs before the window appears, so every opening starts from the members and not from what
    // the controls last held.
    if (visible)
        ShowValues();
    QDialog::setVisible(visible);
}

// Covers the same eight controls as TakeValues. A new setting needs a line in both, or it would be
// shown but not kept, or kept but not shown.
void TextEditRenumberDialog::ShowValues()
{
    SetDlgItemNumber(this, kDigits, m_Digits);
    SetDlgItemNumber(this, kStart, m_Start);
    SetDlgItemNumber(this, kIncrement, m_Increment);
    SetButtonCheck(this, kRenumberO, m_RenumberO ? 1 : 0);
    SetButtonCheck(this, kRenumberColon, m_RenumberColon ? 1 : 0);
    SetButtonCheck(this, kRenumberComment, m_RenumberComment ? 1 : 0);
    SetButtonCheck(this, kMinimizeNumbers, m_MinimizeNumbers ? 1 : 0);
    SetDlgItemString(this, kSkipCharacter, m_SkipCharacter);
    // The result is used without a null check, so the constructor must have created the kStart
    // edit.
    FindControl(this, kStart)->setFocus();
}

bool TextEditRenumberDialog::TakeValues()
{
    // The three numbers are held in locals until all are good. With digits 5, start 10 and
    // increment 0, the last is below its minimum of 1, so the function returns with m_Digits and
    // m_Start still at their old values.
    const std::optional<int> digits = ExchangeDialogInt(this, kDigits, 1, 30);
    if (!digits)
        return false;
    const std::optional<int> start = ExchangeDialogInt(this, kStart, 0, kIntMax);
    // Tests whether a number came back, not whether it is zero; a start of 0 is within the range
    // and passes.
    if (!start)
        return false;
    const std::optional<int> increment = ExchangeDialogInt(this, kIncrement, 1, kIntMax);
    if (!increment)
        return false;
    // From here on nothing can refuse: the check boxes have no bad state, and an empty skip field
    // is stored as an empty text.
    m_Digits = *digits;
    m_Start = *start;
    m_Increment = *increment;
    m_RenumberO = IsButtonChecked(this, kRenumberO);
    m_RenumberColon = IsButtonChecked(this, kRenumberColon);
    m_RenumberComment = IsButtonChecked(this, kRenumberComment);
    m_MinimizeNumbers = IsButtonChecked(this, kMinimizeNumbers);
    // The field holds one character at most; a pasted longer text is cut.
    m_SkipCharacter = GetDlgItemString(this, kSkipCharacter).substr(0, 1);
    return true;
}

// Skipping the base call is what keeps the dialog open; TakeValues has then already reported the
// bad field.
void TextEditRenumberDialog::accept()
{
    if (TakeValues())
        QDialog::accept();
}

// Esc and the window's close box arrive here too, so a bad number holds the dialog open for them
// as well.
void TextEditRenumberDialog::reject()
{
    if (TakeValues())
        QDialog::reject();
}

}  // namespace ovra
