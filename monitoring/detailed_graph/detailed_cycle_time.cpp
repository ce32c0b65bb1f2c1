/*
 * Shows a history's production cycles and their summary in a dialog, with a part number filter and
 * editable limits. The first show fills the controls and computes twice: one pass takes the limits
 * from the standards and writes them into the edits, the next reads them back and judges the
 * cycles by them. Choosing another part number repeats both passes, while the Recalculate button
 * runs only the second, so typed limits are kept. The limits and the filter live in members
 * between passes.
 */
#include "monitoring/detailed_graph/detailed_cycle_time.h"

#include "foundation/checked_parse.h"
#include "monitoring/detailed_graph/cycle_time_statistics.h"
#include "platform/ui/dialog_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace ovra {
namespace {

constexpr const char* kSecondsLower = "Min. cycle time [sec]";
constexpr const char* kSecondsUpper = "Max. cycle time [sec]";
constexpr const char* kRateLower = "Min.Rate[cyc/min]";
constexpr const char* kRateUpper = "Max.Rate[cyc/min]";

QListWidget* MakeList(QWidget* parent, int id)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setSortingEnabled(false);
    SetControlId(list, id);
    return list;
}

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    return edit;
}

void Fill(QListWidget* list, const std::vector<std::string>& lines)
{
    list->clear();
    for (const std::string& line : lines)
        list->addItem(QString::fromUtf8(line));
}

std::int32_t EditNumber(const QWidget* dialog, int id)
{
    return ParseInt32(ControlText(FindControl(dialog, id)).toStdString()).value;
}

}  // namespace

// The widgets are children of the dialog and are destroyed with it. The limit and multiplier edits
// have no member pointer: later code reaches them by control id, so those ids must stay unique
// within the dialog.
CDetailedCycleTime::CDetailedCycleTime(QWidget* parent)
    : QDialog(parent),
      part_numbers_(new QComboBox(this)),
      details_(MakeList(this, kDetailsId)),
      summary_(MakeList(this, kSummaryId)),
      lower_label_(new QLabel(QString::fromLatin1(kSecondsLower), this)),
      upper_label_(new QLabel(QString::fromLatin1(kSecondsUpper), this))
{
    setWindowTitle(QStringLiteral("Cycle time"));
    SetControlId(part_numbers_, kPartNumberId);
    part_numbers_->setEditable(false);
    SetControlId(lower_label_, kLowerLabelId);
    SetControlId(upper_label_, kUpperLabelId);
    auto* recalculate = new QPushButton(QStringLiteral("Recalculate"), this);
    SetControlId(recalculate, kRecalculateId);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, kExitId);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Part number"), this), 0, 0);
    grid->addWidget(part_numbers_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Details"), this), 2, 0);
    grid->addWidget(details_, 3, 0, 1, 4);
    grid->addWidget(lower_label_, 4, 0);
    grid->addWidget(upper_label_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cycle multiplier"), this), 4, 2);
    grid->addWidget(MakeEdit(this, kLowerLimitId), 5, 0);
    grid->addWidget(MakeEdit(this, kUpperLimitId), 5, 1);
    grid->addWidget(MakeEdit(this, kMultiplierId), 5, 2);
    grid->addWidget(recalculate, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("Summary"), this), 6, 0);
    grid->addWidget(summary_, 7, 0, 1, 4);
    grid->addWidget(exit, 8, 3);
    resize(560, 520);

    // Filling the combo box also changes its index, so the signal is ignored until initialisation
    // is done; otherwise each refill would start computations on half-filled controls.
    connect(part_numbers_, &QComboBox::currentIndexChanged, this, [this] {
        if (initialized_)
            OnPartNumberChanged();
    });
    connect(recalculate, &QPushButton::clicked, this, [this] { OnRecalculate(); });
    connect(exit, &QPushButton::clicked, this, [this] { accept(); });
}

// A dialog can be shown more than once. Only the first show initialises, so a later one keeps the
// chosen part number and limits.
void CDetailedCycleTime::showEvent(QShowEvent* event)
{
    if (!initialized_)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDetailedCycleTime::ShowRateLabels()
{
    lower_label_->setText(QString::fromLatin1(kRateLower));
    upper_label_->setText(QString::fromLatin1(kRateUpper));
}

void CDetailedCycleTime::OnInitDialog()
{
    if (history_.CurrentCycleStandard().type == CycleStandardType::CycleCount)
        ShowRateLabels();
    const CycleTimeChoices choices = CollectCycleTimeChoices(history_);
    part_numbers_->clear();
    for (const std::u16string& part : choices.part_numbers)
        part_numbers_->addItem(QString::fromStdU16String(part));
    // Widens the limits the members already hold to take in those of the standards: 30 and 50
    // against standards of 20 and 40 become 20 and 50. The pass that follows may replace them.
    lower_ = std::min(lower_, choices.lower);
    upper_ = std::max(upper_, choices.upper);
    part_numbers_->setEnabled(true);
    part_numbers_->setCurrentIndex(0);
    // The order matters: this pass writes the limits into the edits, and OnRecalculate then reads
    // them from there. Run the other way round, it would read edits that have not been filled yet.
    Compute(true);
    OnRecalculate();
    SetDlgItemNumber(this, kLowerLimitId, lower_);
    SetDlgItemNumber(this, kUpperLimitId, upper_);
    // Written after both passes, so the box first shows the current standard's multiplier and not
    // that of the last standard the walk met.
    SetDlgItemNumber(this, kMultiplierId, history_.CurrentCycleStandard().multiplier);
    // Set last, so the index changes made above do not reach OnPartNumberChanged.
    initialized_ = true;
}

void CDetailedCycleTime::OnPartNumberChanged()
{
    const int selection = part_numbers_->currentIndex();
    // Item 0 stands for all part numbers and clears the filter. An index of -1, meaning no
    // selection, leaves the previous filter in place. The item text is stored as UTF-8, the form
    // in which the walk compares it with the standards.
    if (selection == 0)
        filter_.reset();
    else if (selection > 0)
        filter_ = part_numbers_->itemText(selection).toStdString();
    Compute(true);
    OnRecalculate();
}

// Takes the limits as the edits show them and does not write them back, so the user's numbers stay
// in place. In rate mode they are cycles a minute, otherwise seconds.
void CDetailedCycleTime::OnRecalculate()
{
    lower_ = EditNumber(this, kLowerLimitId);
    upper_ = EditNumber(this, kUpperLimitId);
    Compute(false);
}

void CDetailedCycleTime::Compute(bool recompute_limits)
{
    const CycleTimeReport report = ComputeCycleTimes(history_, filter_, lower_, upper_, recompute_limits);
    Fill(details_, report.details);
    // Only a pass that takes the limits from the standards updates the members and the edits. It
    // must do so before OnRecalculate runs, which would otherwise read the previous part number's
    // limits.
    if (recompute_limits) {
        lower_ = report.lower;
        upper_ = report.upper;
        SetDlgItemNumber(this, kLowerLimitId, lower_);
        SetDlgItemNumber(this, kUpperLimitId, upper_);
    }
    SetDlgItemNumber(this, kMultiplierId, report.multiplier);
    Fill(summary_, report.summary);
    if (report.rate_mode)
        ShowRateLabels();
}

}  // namespace ovra
