/*
 * Lets the user pick one of the serial setups and shows the chosen one as a set of labels. The
 * constructor builds the controls and then loads the data into them. The choice is not kept in the
 * dialog: a pick is written through CurrentSerialSetup, and ShowSetupDetails then reads the record
 * back and sets each label by its control id.
 */
#include "serial/dialogs/select_dialog.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "serial/dialogs/setup_details.h"
#include "serial/dialogs/setup_dialog_messages.h"
#include "serial/dialogs/setup_list.h"
#include "serial/serial_setup_file.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace ovra {
namespace {

constexpr int kIdSetupList = 1384;

// Where each text sits: the line settings on the left, the characters on
// the right, the two folders across the whole width below (they can be long).
struct DetailPlace {
    int id;
    int row;
    int column;
    int column_span;
};

// Each entry is id, row, column, column span. {1390, 0, 1, 1} puts text 1390 at the top of the
// right column; {1393, 8, 0, 2} puts 1393 in row 8 across both.
constexpr DetailPlace kDetailPlaces[] = {
    {1383, 0, 0, 1}, {1380, 1, 0, 1}, {1381, 2, 0, 1}, {1385, 3, 0, 1}, {1382, 4, 0, 1}, {1386, 5, 0, 1},
    {1387, 6, 0, 1}, {1397, 7, 0, 1}, {1390, 0, 1, 1}, {1391, 1, 1, 1}, {1388, 2, 1, 1}, {1389, 3, 1, 1},
    {1395, 4, 1, 1}, {1392, 5, 1, 1}, {1393, 8, 0, 2}, {1394, 9, 0, 2},
};
// Checks the count only. The ids must also match those of SetupDetailTexts, since ShowSetupDetails
// finds each label by its id.
static_assert(std::size(kDetailPlaces) == kSetupDetailCount);

}  // namespace

CSelect::CSelect(std::filesystem::path setupFolder, QWidget* parent)
    : QDialog(parent), setup_folder_(std::move(setupFolder))
{
    // The controls come first, as OnInitDialog fills setups_ and the labels.
    BuildControls();
    OnInitDialog();
}

void CSelect::BuildControls()
{
    setWindowTitle(QStringLiteral("Select configuration"));
    auto* layout = new QVBoxLayout(this);

    setups_ = new QComboBox(this);
    SetControlId(setups_, kIdSetupList);
    setups_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setups_->setMinimumContentsLength(16);
    layout->addWidget(setups_);

    auto* details = new QGridLayout;
    details->setHorizontalSpacing(24);
    for (const DetailPlace& place : kDetailPlaces) {
        auto* text = new QLabel(this);
        SetControlId(text, place.id);
        // Folder names and setting characters are free text; with Qt's automatic format, one that
        // looks like markup would be rendered instead of shown.
        text->setTextFormat(Qt::PlainText);
        details->addWidget(text, place.row, place.column, 1, place.column_span);
    }
    layout->addLayout(details);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Continue"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    // Otherwise Cancel would become the default button on getting the focus, and Enter would no
    // longer mean Continue.
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CSelect::accept);
    connect(cancel, &QPushButton::clicked, this, &CSelect::reject);
    // activated comes only from a choice by the user, so setCurrentIndex in OnInitDialog does not
    // run OnSetupSelected.
    connect(setups_, &QComboBox::activated, this, &CSelect::OnSetupSelected);
}

void CSelect::OnInitDialog()
{
    LoadSerialSetups(setup_folder_);
    FillSetupNameList(*setups_);
    // Called for its side effect: it sets an index out of range to 0 before the next line selects
    // that row.
    CurrentSetupRecord();
    setups_->setCurrentIndex(CurrentSerialSetup());
    ShowSetupDetails();
}

void CSelect::ShowSetupDetails()
{
    for (const SetupDetailText& detail : SetupDetailTexts(CurrentSetupRecord()))
        SetDlgItemWide(this, detail.control_id, detail.text);
}

void CSelect::OnSetupSelected(int index)
{
    // Checked before the index is stored, so after an error the earlier setup stays current and
    // its details stay on screen.
    if (index < 0 || index >= kSerialSetupCount) {
        ShowMessageBox(QString::fromLatin1(kNameSelectionError), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    CurrentSerialSetup() = index;
    ShowSetupDetails();
}

}  // namespace ovra
