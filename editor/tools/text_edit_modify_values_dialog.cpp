/*
 * Turns a grid of check boxes, operands and lists into a table of edits and applies it to the
 * view's program. The constructor creates the controls from kRows and seeds the kept maps; each
 * showing copies the maps to the controls, and each closing copies the controls back. A press of
 * "Modify" reads the controls directly and not the maps, so it works on what is on screen, and it
 * leaves the dialog open. The new text is computed first and enters the document only inside the
 * view's RunToolEdit.
 */
#include "editor/tools/text_edit_modify_values_dialog.h"

#include "editor/view/text_edit_view.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovra {

namespace {

// The lists are sorted, as the template's lists sort what they are given.
const QStringList& OperationTexts()
{
    // ReadRow passes the chosen entry's text on to ReadModifyValuesRow, so these words are input
    // to the rewrite as well as labels.
    static const QStringList texts = {QStringLiteral("Add"), QStringLiteral("Divide"), QStringLiteral("Multiply"),
                                      QStringLiteral("Subtract")};
    return texts;
}

const QStringList& DecimalsTexts()
{
    static const QStringList texts = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    return texts;
}

// Both defaults have to read like an entry of their list, because SelectListText ignores a text it
// cannot find.
const QString kDefaultOperation = QStringLiteral("Multiply");
const QString kDefaultDecimals = QStringLiteral("3");

// Selects the list entry that reads `text` (any case); a text that is no
// entry leaves the list as it is.
void SelectListText(QComboBox* list, const QString& text)
{
    if (list == nullptr)
        return;
    // findText gives -1 when nothing matches; "multiply" finds "Multiply" at index 2.
    const int index = list->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        list->setCurrentIndex(index);
}

// Filling an empty combo box selects its first entry, so a new list stands at "Add" or "0" until
// OnInitDialog selects something else.
QComboBox* MakeList(QWidget* parent, int id, const QStringList& texts)
{
    auto* list = new QComboBox(parent);
    SetControlId(list, id);
    list->addItems(texts);
    return list;
}

}  // namespace

TextEditModifyValuesDialog::TextEditModifyValuesDialog(TextEditView* view) : QDialog(view), m_View(view)
{
    setWindowTitle(QStringLiteral("Modify Values"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Value"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Operation"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Decimal Pts"), this), 0, 3);
    int grid_row = 1;
    for (const RowControls& row : kRows) {
        auto* check = new QCheckBox(QString(QChar(row.letter)), this);
        SetControlId(check, row.check);
        auto* operand = new QLineEdit(this);
        SetControlId(operand, row.operand);
        grid->addWidget(check, grid_row, 0);
        grid->addWidget(operand, grid_row, 1);
        grid->addWidget(MakeList(this, row.operation, OperationTexts()), grid_row, 2);
        grid->addWidget(MakeList(this, row.decimals, DecimalsTexts()), grid_row, 3);
        ++grid_row;

        // Seeding all four maps here gives ShowValues a full set of values at the first opening,
        // before StoreValues has ever run.
        m_Checked[row.letter] = 0;
        m_Operand[row.letter] = QString();
        m_Operation[row.letter] = kDefaultOperation;
        m_Decimals[row.letter] = kDefaultDecimals;
    }

    auto* selection_only = new QCheckBox(QStringLiteral("Modify selection only"), this);
    SetControlId(selection_only, kSelectionOnly);
    auto* modify = new QPushButton(QStringLiteral("Modify"), this);
    SetControlId(modify, kModifyButton);
    connect(modify, &QPushButton::clicked, this, &TextEditModifyValuesDialog::OnModify);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(selection_only);
    bottom->addStretch();
    bottom->addWidget(modify);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
}

void TextEditModifyValuesDialog::setVisible(bool visible)
{
    // The controls are filled before the base class shows the window, so it appears with its
    // values in place.
    if (visible)
        OnInitDialog();
    QDialog::setVisible(visible);
}

void TextEditModifyValuesDialog::OnInitDialog()
{
    // The defaults go in first because ShowValues leaves a list alone when the kept text is no
    // entry; such a row then ends at "Multiply" and "3" and not at whatever was selected before.
    for (const RowControls& row : kRows) {
        SelectListText(FindControl<QComboBox>(this, row.operation), kDefaultOperation);
        SelectListText(FindControl<QComboBox>(this, row.decimals), kDefaultDecimals);
    }
    // The scope box is not among the kept values: each opening sets it from the document. With a
    // selection it is enabled and ticked, without one it is cleared and cannot be ticked.
    const bool selection = m_View->GetDocument().HasSelection();
    if (QWidget* selection_only = FindControl(this, kSelectionOnly))
        selection_only->setEnabled(selection);
    SetButtonCheck(this, kSelectionOnly, selection ? 1 : 0);
    ShowValues();
}

void TextEditModifyValuesDialog::ShowValues()
{
    for (const RowControls& row : kRows) {
        SetButtonCheck(this, row.check, static_cast<unsigned>(m_Checked[row.letter]));
        SetControlText(FindControl(this, row.operand), m_Operand[row.letter]);
        SelectListText(FindControl<QComboBox>(this, row.operation), m_Operation[row.letter]);
        SelectListText(FindControl<QComboBox>(this, row.decimals), m_Decimals[row.letter]);
    }
}

// Nothing is checked here, so a half-typed operand survives closing and comes back at the next
// opening. Rows are judged only when "Modify" is pressed.
void TextEditModifyValuesDialog::StoreValues()
{
    for (const RowControls& row : kRows) {
        m_Checked[row.letter] = IsButtonChecked(this, row.check) ? 1 : 0;
        m_Operand[row.letter] = ControlText(FindControl(this, row.operand));
        m_Operation[row.letter] = ControlText(FindControl(this, row.operation));
        m_Decimals[row.letter] = ControlText(FindControl(this, row.decimals));
    }
}

void TextEditModifyValuesDialog::accept()
{
    StoreValues();
    QDialog::accept();
}

void TextEditModifyValuesDialog::reject()
{
    StoreValues();
    QDialog::reject();
}

void TextEditModifyValuesDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter closes the dialog through OK, which the template does not show;
    // on the focused "Modify" button it presses that button instead.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // The cast gives null when no widget has the focus or when it is not a push button; Enter
        // then closes the dialog.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
        accept();
        return;
    }
    // Other keys take the base class's route, where Esc calls reject and so still stores the
    // values.
    QDialog::keyPressEvent(event);
}

ModifyValuesRow TextEditModifyValuesDialog::ReadRow(const RowControls& row) const
{
    return ReadModifyValuesRow(ToU16String(ControlText(FindControl(this, row.operand))),
                               ToU16String(ControlText(FindControl(this, row.operation))),
                               ToU16String(ControlText(FindControl(this, row.decimals))));
}

void TextEditModifyValuesDialog::OnModify()
{
    TextEditDocument& document = m_View->GetDocument();
    WaitCursor wait;
    // The tick was set at opening and the dialog stays open between presses, so the selection is
    // asked for again; without one the whole program is the range.
    const bool selection_mode = document.HasSelection() && IsButtonChecked(this, kSelectionOnly);

    ModifyValuesTable table;
    for (const RowControls& row : kRows)
        if (IsButtonChecked(this, row.check))
            table.Set(row.letter, ReadRow(row));
    // The wait cursor ends before the message box opens, so it does not stay up while the user
    // answers. The refusals after the rewrite come here with the wait already ended, so End must
    // bear a second call.
    const auto refuse = [&](const char* text) {
        wait.End();
        ShowMessageBox(QString::fromUtf8(text), MessageButtons::Ok, MessageIcon::None, this);
    };
    if (table.empty())
        return refuse("No values were modified.");
    // One invalid ticked row refuses the whole press, even when the other rows are good. Unticked
    // rows never enter the table, so their contents do not matter.
    if (table.HasInvalidRow())
        return refuse("Invalid configuration specified.");

    const RewriteRange range = selection_mode ? SelectionRange(document) : WholeProgramRange(document);
    RewriteResult result = ModifyValues(document, range, table, m_View->m_BlockSkip);
    wait.End();
    if (result.status == RewriteStatus::Aborted)
        return refuse("Invalid configuration specified.");
    if (result.status == RewriteStatus::Unchanged)
        return refuse("No values were modified.");

    // The replacement and the cursor move run in one tool edit. The selected lines are selected
    // again afterwards, so a further press works on them once more, starting from the values
    // already rewritten.
    m_View->RunToolEdit([&] {
        ReplaceRangeLines(document, range, std::move(result.text));
        if (selection_mode)
            SelectRangeLines(document, range);
        else
            document.MoveTo(TextPosition{0, 0, -1});
    });
}

}  // namespace ovra
