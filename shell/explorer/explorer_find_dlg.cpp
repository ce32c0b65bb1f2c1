/*
 * Builds the search dialog and moves its values between the controls and `search_`. Each run
 * starts in `exec`, which loads the controls from `search_`; OK leads to `accept`, which checks
 * the text and writes the controls back. Cancel goes straight to `QDialog::reject`, so edits stay
 * in the controls and the next `exec` overwrites them. Controls are found by id, so the ids set in
 * the constructor must match those used later.
 */
#include "shell/explorer/explorer_find_dlg.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ovra {

CExplorerFindDlg::CExplorerFindDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search in results"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Text to search for:"), this), 0, 0);
    auto* text = new QLineEdit(this);
    SetControlId(text, kTextId);
    layout->addWidget(text, 0, 1);
    const std::pair<int, const char*> boxes[] = {{kNamesOnDiskId, "Search filenames on disk"},
                                                 {kNamesInProgramsId, "Search filenames in programs"},
                                                 {kCommentsId, "Search comments in programs"}};
    int row = 1;
    for (const auto& [id, title] : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(title), this);
        SetControlId(box, id);
        layout->addWidget(box, row++, 1);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExplorerFindDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The three boxes took rows 1 to 3, so `row` is 4 here; the buttons span both columns.
    layout->addWidget(buttons, row, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(640, sizeHint().height());
}

int CExplorerFindDlg::exec()
{
    auto* text = FindControl<QLineEdit>(this, kTextId);
    text->setText(QString::fromStdU16String(search_.text));
    // With the old text selected, typing replaces it, while Enter repeats the search through the
    // default OK button.
    text->selectAll();
    SetButtonCheck(this, kNamesOnDiskId, search_.names_on_disk ? 1 : 0);
    SetButtonCheck(this, kNamesInProgramsId, search_.names_in_programs ? 1 : 0);
    SetButtonCheck(this, kCommentsId, search_.comments ? 1 : 0);
    text->setFocus();
    return QDialog::exec();
}

void CExplorerFindDlg::accept()
{
    const QString text = FindControl<QLineEdit>(this, kTextId)->text();
    // Only a zero-length text is refused; spaces count as text. Returning before the first store
    // leaves `search_` as it was and the dialog open.
    if (text.isEmpty()) {
        ShowMessageBox(QString::fromLatin1(kEmptyText), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    search_.text = ToU16String(text);
    search_.names_on_disk = IsButtonChecked(this, kNamesOnDiskId);
    search_.names_in_programs = IsButtonChecked(this, kNamesInProgramsId);
    search_.comments = IsButtonChecked(this, kCommentsId);
    // Comes last because it ends the run: by the time `exec` returns, `search_` holds the new
    // values.
    QDialog::accept();
}

}  // namespace ovra
