/*
 * Builds the print, margin and editor options dialog and moves values between its controls, the
 * members `print` and `explorer`, and the station settings. The constructor makes the controls
 * without values; the first setVisible(true) runs OnInitDialog, which fills them, so a caller has
 * to set the members before exec(). accept() goes the other way: it checks the required fields,
 * then reads the controls back. The control ids link these steps, so an id used in one must be
 * given to a control in the constructor.
 */
#include "shell/dialogs/options_dialog.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "shell/dialogs/dialog_buttons.h"
#include "shell/dialogs/margin_text.h"
#include "shell/settings/station_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovra {

namespace {

// The fields OK requires, in the order it checks them.
struct RequiredField {
    int id;
    const char* message;
};
// The order decides which message comes first: with the left and bottom margins both empty, only
// "No left margin is set" is shown.
constexpr RequiredField kRequiredFields[] = {
    {COptions::kDefaultFolder, "Set default editor path"},
    {COptions::kLeftMargin, "No left margin is set"},
    {COptions::kTopMargin, "No top margin is set"},
    {COptions::kRightMargin, "No right margin is set"},
    {COptions::kBottomMargin, "No bottom margin is set"},
};

// The length format list, sorted as the list box sorts it; the index is the
// stored ExplorerSizeUnit.
constexpr const char* kLengthFormats[] = {"Bytes", "Feet", "Meters"};

QCheckBox* AddCheckBox(QWidget* parent, QLayout* layout, const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(box, id);
    layout->addWidget(box);
    return box;
}

// `column` counts pairs of caption and edit, not grid columns: pair 0 takes grid columns 0 and 1,
// pair 1 takes 2 and 3.
QLineEdit* AddMarginEdit(QWidget* parent, QGridLayout* grid, int row, int column, const char* label, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    auto* caption = new QLabel(QString::fromUtf8(label), parent);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, column * 2);
    grid->addWidget(edit, row, column * 2 + 1);
    return edit;
}

// Text that is no number gives 0, not an error, so accept() has to refuse an empty edit before it
// calls this.
float ReadMargin(const QWidget* dialog, int id)
{
    return ReadMarginText(ControlText(FindControl(dialog, id)).toStdString());
}

// Writes text that ReadMargin turns back into the same float, so OK without an edit leaves a
// margin such as 0.75 unchanged.
void ShowMargin(QWidget* dialog, int id, float margin)
{
    SetDlgItemUtf8(dialog, id, FormatMarginText(margin));
}

}  // namespace

COptions::COptions(StationSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setWindowTitle(QStringLiteral("Margins / path / header"));
    auto* layout = new QVBoxLayout(this);

    auto* printing = new QGroupBox(QStringLiteral("Printing"), this);
    auto* print_layout = new QVBoxLayout(printing);
    auto* header = AddCheckBox(printing, print_layout, "Print header", kPrintHeader);
    AddCheckBox(printing, print_layout, "Print full path", kPrintFullPath);
    AddCheckBox(printing, print_layout, "Print page numbers", kPrintPageNumbers);
    AddCheckBox(printing, print_layout, "Print two columns", kPrintTwoColumns);
    // clicked, unlike toggled, is not emitted when code calls setChecked, so filling the box that
    // way does not run the handler.
    connect(header, &QCheckBox::clicked, this, &COptions::OnPrintHeader);
    layout->addWidget(printing);

    auto* margins = new QGroupBox(QStringLiteral("Page margins"), this);
    auto* grid = new QGridLayout(margins);
    AddMarginEdit(margins, grid, 0, 0, "Left:", kLeftMargin);
    AddMarginEdit(margins, grid, 0, 1, "Right", kRightMargin);
    AddMarginEdit(margins, grid, 1, 0, "Top:", kTopMargin);
    AddMarginEdit(margins, grid, 1, 1, "Bottom:", kBottomMargin);
    // Grid columns 1 and 3 hold the edits, which share the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(margins);

    auto* folder_label = new QLabel(QStringLiteral("Editor default file path"), this);
    auto* folder = new QLineEdit(this);
    SetControlId(folder, kDefaultFolder);
    folder_label->setBuddy(folder);
    layout->addWidget(folder_label);
    layout->addWidget(folder);

    AddCheckBox(this, layout, "Start minimized", kStartMinimized);
    AddCheckBox(this, layout, "Remember editor directory", kRememberFolder);
    AddCheckBox(this, layout, "Option 'Transfer' to machine the edited file", kTransferEditedFile);
    AddCheckBox(this, layout, "Show 2nd comment in Explorer View", kShowSecondComment);

    auto* length_row = new QHBoxLayout;
    auto* length_label = new QLabel(QStringLiteral("Explorer View length format:"), this);
    auto* length = new QComboBox(this);
    SetControlId(length, kLengthFormat);
    // Items keep the array's order, so the combo box index equals the stored unit's number:
    // "Meters" is index 2. Reordering them would change the meaning of units already stored.
    for (const char* format : kLengthFormats)
        length->addItem(QString::fromUtf8(format));
    length_label->setBuddy(length);
    length_row->addWidget(length_label);
    length_row->addWidget(length, 1);
    layout->addLayout(length_row);

    layout->addStretch(1);
    layout->addWidget(MakeDialogButtons(this));
    setMinimumWidth(360);
}

// exec() and show() both come through this virtual, which makes it the place to fill the controls
// late. The flag keeps a second show from overwriting what the user has typed.
void COptions::setVisible(bool visible)
{
    if (visible && !initialized_) {
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void COptions::OnInitDialog()
{
    SetControlText(FindControl(this, kDefaultFolder), PathToQString(settings_.EditorDefaultFolder));
    SetButtonCheck(this, kPrintHeader, print.PrintHeader);
    SetButtonCheck(this, kPrintFullPath, print.PrintFullPath);
    SetButtonCheck(this, kPrintPageNumbers, print.PrintPageNumbers);
    SetButtonCheck(this, kPrintTwoColumns, print.PrintTwoColumns);
    ShowMargin(this, kLeftMargin, print.LeftMargin);
    ShowMargin(this, kRightMargin, print.RightMargin);
    ShowMargin(this, kTopMargin, print.TopMargin);
    ShowMargin(this, kBottomMargin, print.BottomMargin);
    SetButtonCheck(this, kShowSecondComment, explorer.ShowSecondComment);
    // A unit past the list (kept from the file as it was) selects nothing.
    FindControl<QComboBox>(this, kLengthFormat)->setCurrentIndex(static_cast<int>(explorer.SizeUnit));
    // The three shell flags are numbers: any value but 0 shows as checked, and accept() writes
    // back 1 or 0, so a stored 2 becomes 1 after OK.
    SetButtonCheck(this, kStartMinimized, settings_.StartMinimized != 0);
    SetButtonCheck(this, kRememberFolder, settings_.RememberEditorFolder != 0);
    SetButtonCheck(this, kTransferEditedFile, settings_.TransferEditedFile != 0);
}

void COptions::OnPrintHeader()
{
    // Only the enabled state changes; the check mark of "Print full path" stays, and accept()
    // stores it even while the box is disabled.
    FindControl(this, kPrintFullPath)->setEnabled(IsButtonChecked(this, kPrintHeader));
}

void COptions::accept()
{
    // The early return skips QDialog::accept(), so the dialog stays open with the focus in the
    // first empty field. Only empty text is refused: "0.5 in" passes and is stored as 0.5.
    for (const RequiredField& field : kRequiredFields) {
        if (ControlText(FindControl(this, field.id)).isEmpty()) {
            ShowMessageBox(QString::fromUtf8(field.message), MessageButtons::Ok, MessageIcon::Warning, this);
            FindControl(this, field.id)->setFocus();
            return;
        }
    }

    settings_.EditorDefaultFolder = QStringToPath(ControlText(FindControl(this, kDefaultFolder)));
    print.LeftMargin = ReadMargin(this, kLeftMargin);
    print.TopMargin = ReadMargin(this, kTopMargin);
    print.RightMargin = ReadMargin(this, kRightMargin);
    print.BottomMargin = ReadMargin(this, kBottomMargin);
    print.PrintHeader = IsButtonChecked(this, kPrintHeader);
    print.PrintFullPath = IsButtonChecked(this, kPrintFullPath);
    print.PrintPageNumbers = IsButtonChecked(this, kPrintPageNumbers);
    print.PrintTwoColumns = IsButtonChecked(this, kPrintTwoColumns);
    explorer.ShowSecondComment = IsButtonChecked(this, kShowSecondComment);
    // Nothing selected (a unit the list does not hold): the unit stays.
    const int length = FindControl<QComboBox>(this, kLengthFormat)->currentIndex();
    if (length >= 0)
        explorer.SizeUnit = static_cast<ExplorerSizeUnit>(length);
    settings_.StartMinimized = IsButtonChecked(this, kStartMinimized) ? 1 : 0;
    settings_.RememberEditorFolder = IsButtonChecked(this, kRememberFolder) ? 1 : 0;
    settings_.TransferEditedFile = IsButtonChecked(this, kTransferEditedFile) ? 1 : 0;
    // Comes last, since it ends exec() with Accepted, after which the caller takes `print` and
    // `explorer`.
    QDialog::accept();
}

}  // namespace ovra
