/*
 * Takes pairs of single letters, From and To, and rewrites the selected lines or the whole program
 * with them. The letters are kept in m_From and m_To, shown at each opening and stored by OK and
 * Cancel alike. OK builds a table from the complete pairs, lets RotateAxes compute the new text
 * and puts it into the document through the view's RunToolEdit. It closes the dialog only when
 * something changed; otherwise a message appears and the dialog stays open.
 */
#include "editor/tools/text_edit_rotate_dialog.h"

#include "editor/tools/rotate_axes.h"
#include "editor/view/text_edit_view.h"
#include "foundation/wide_char.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovra {

TextEditRotateDialog::TextEditRotateDialog(TextEditView* view) : QDialog(view), m_View(view)
{
    setWindowTitle(QStringLiteral("Rotate"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 1);
    // kFrom and kTo are paired by position, so they need the same length. Grid row 0 holds the
    // headings, which puts pair 0 in grid row 1. The column follows from comparing ids, so the two
    // ids of a pair must differ.
    for (std::size_t row = 0; row < kFrom.size(); ++row) {
        for (const int id : {kFrom[row], kTo[row]}) {
            auto* edit = new QLineEdit(this);
            SetControlId(edit, id);
            edit->setMaxLength(1);
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
            grid->addWidget(edit, static_cast<int>(row) + 1, id == kFrom[row] ? 0 : 1);
        }
    }
    auto* selection_only = new QCheckBox(QStringLiteral("Modify selection only"), this);
    SetControlId(selection_only, kSelectionOnly);

    QDialogButtonBox* buttons = MakeDialogButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(selection_only);
    layout->addWidget(buttons);
}

void TextEditRotateDialog::setVisible(bool visible)
{
    if (visible)
        OnInitDialog();
    QDialog::setVisible(visible);
}

void TextEditRotateDialog::OnInitDialog()
{
    ShowValues();
    // Rotate goes by the tick alone to choose its range, so the box is cleared and disabled when
    // there is no selection.
    const bool selection = m_View->GetDocument().HasSelection();
    if (QWidget* selection_only = FindControl(this, kSelectionOnly))
        selection_only->setEnabled(selection);
    SetButtonCheck(this, kSelectionOnly, selection ? 1 : 0);
}

void TextEditRotateDialog::ShowValues()
{
    for (std::size_t row = 0; row < kFrom.size(); ++row) {
        SetControlText(FindControl(this, kFrom[row]), m_From[row]);
        SetControlText(FindControl(this, kTo[row]), m_To[row]);
    }
}

void TextEditRotateDialog::StoreValues()
{
    // The edits take one character at the most, so the length check of the
    // exchange never refuses.
    for (std::size_t row = 0; row < kFrom.size(); ++row) {
        m_From[row] = ControlText(FindControl(this, kFrom[row])).left(1);
        m_To[row] = ControlText(FindControl(this, kTo[row])).left(1);
    }
}

bool TextEditRotateDialog::Rotate()
{
    // Storing comes first, so the letters are kept even when the rotation is refused, and the
    // table below can be built from the members.
    StoreValues();
    TextEditDocument& document = m_View->GetDocument();
    WaitCursor wait;
    const bool selection_mode = IsButtonChecked(this, kSelectionOnly);

    // Upper case for the lookup only: the members keep the letters as typed.
    RotateTable table;
    for (std::size_t row = 0; row < kFrom.size(); ++row) {
        // A pair with one side empty is skipped without a message. This test also protects the
        // front() call below, which needs a text that is not empty.
        if (m_From[row].isEmpty() || m_To[row].isEmpty())
            continue;
        // Typing "x" and "y" enters the pair X, Y in the table, while m_From and m_To still hold
        // "x" and "y" for the next opening.
        const auto upper = [](const QString& text) {
            return static_cast<char16_t>(ToUpperWide(text.front().unicode()));
        };
        table.Set(upper(m_From[row]), upper(m_To[row]));
    }
    // Returns false so that Rotate can pass the refusal straight on to accept. The wait cursor
    // ends before the message box opens.
    const auto refuse = [&] {
        wait.End();
        ShowMessageBox(QStringLiteral("No values were rotated."), MessageButtons::Ok, MessageIcon::None, this);
        return false;
    };
    if (table.empty())
        return refuse();

    const RewriteRange range = selection_mode ? SelectionRange(document) : WholeProgramRange(document);
    RewriteResult result = RotateAxes(document, range, table, m_View->m_BlockSkip);
    wait.End();
    if (result.status != RewriteStatus::Changed)
        return refuse();

    m_View->RunToolEdit([&] {
        ReplaceRangeLines(document, range, std::move(result.text));
        if (range.first_line != 0)
            SelectRangeLines(document, range);
        else
            document.MoveTo(TextPosition{0, range.start_column, -1});
    });
    return true;
}

// A refused rotation skips the base call, so the user can correct the letters and try again.
void TextEditRotateDialog::accept()
{
    if (Rotate())
        QDialog::accept();
}

// Cancel changes no program text but keeps the typed letters, complete pairs or not.
void TextEditRotateDialog::reject()
{
    StoreValues();
    QDialog::reject();
}

}  // namespace ovra
