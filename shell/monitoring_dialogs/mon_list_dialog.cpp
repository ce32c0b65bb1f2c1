/*
 * Edits the list of machines and titles for the dashboards, together with the rotation times and
 * the timeline options. The first show loads the controls from the registry, the list files,
 * m_Settings and m_Rotation. Each edit of the list goes to model_ first and is then repeated on
 * the displayed_ widget, so row numbers mean the same in both. OK writes the options back to the
 * members and the list to its files; Cancel does neither. CTitleMachineList is the small prompt
 * that supplies the text of a title.
 */
#include "shell/monitoring_dialogs/mon_list_dialog.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "shell/dialogs/dialog_buttons.h"
#include "shell/monitoring_dialogs/monitoring_list_files.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra {

namespace {

// These run parallel to kDisplayTimes: index 1, "Detailed Graph", belongs to control 1288, and
// index 3, "Timeline", to control 1233. Reorder both together.
constexpr std::array<const char*, kRotatingDashboardCount> kDisplayTimeLabels = {
    "Detailed", "Detailed Graph", "Detailed Timeline", "Timeline", "Shop-floor"};
// These pair with the first six entries of kFlags, 1951 to 1956. The seventh flag, "pieces", has
// its own box and caption.
constexpr std::array<const char*, 6> kTimelineLabels = {
    "Display part number", "Display cycle count", "Display ideal cycle",
    "Display last cycle time", "Display operator", "Display OEE"};

QPushButton* AddButton(QWidget* dialog, QBoxLayout* layout, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromLatin1(text), dialog);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // Add or Delete instead of OK.
    button->setAutoDefault(false);
    SetControlId(button, id);
    layout->addWidget(button);
    return button;
}

QListWidget* MakeList(QWidget* dialog, int id)
{
    auto* list = new QListWidget(dialog);
    SetControlId(list, id);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The rows must stay in insertion order, because row numbers of the displayed list are used as
    // indices into the model.
    list->setSortingEnabled(false);
    return list;
}

// The selected rows of a list, in index order.
std::vector<std::size_t> SelectedRows(const QListWidget& list)
{
    std::vector<std::size_t> rows;
    for (const QListWidgetItem* item : list.selectedItems()) {
        rows.push_back(static_cast<std::size_t>(list.row(item)));
    }
    // Qt does not promise the selected items in row order. AddMachines relies on the sorting to
    // add names from top to bottom, and OnDelete to remove rows from bottom to top.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Shared by the add, insert and delete commands, so the same text appears when no row of the
// displayed list is selected.
void ShowNoMachineSelected(QWidget* parent)
{
    ShowMessageBox(QStringLiteral("No machine(s) selected"), MessageButtons::Ok, MessageIcon::None, parent);
}

}  // namespace

// --- CTitleMachineList ---

CTitleMachineList::CTitleMachineList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Machine list Title"));
    prompt_ = new QLabel(QStringLiteral("Type title"), this);
    SetControlId(prompt_, kPrompt);
    title_ = new QLineEdit(this);
    SetControlId(title_, kTitle);
    title_->setMinimumWidth(QFontMetrics(title_->font()).averageCharWidth() * 40);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(title_);
    layout->addSpacing(6);
    layout->addWidget(MakeDialogButtons(this));
}

void CTitleMachineList::setVisible(bool visible)
{
    // The texts are copied at every show, not just the first, so the prompt and title the caller
    // set last are the ones that appear.
    if (visible) {
        prompt_->setText(ToQString(m_Prompt));
        title_->setText(ToQString(m_Title));
    }
    QDialog::setVisible(visible);
}

void CTitleMachineList::accept()
{
    // m_Title changes only on OK. An empty title is let through here and handed to the caller.
    m_Title = ToU16String(title_->text());
    QDialog::accept();
}

// --- CMonList ---

CMonList::CMonList(QWidget* parent, MonListServices services) : QDialog(parent), services_(std::move(services))
{
    setWindowTitle(QStringLiteral("Monitoring list"));

    // The lists are created before the buttons and layouts, but they stay empty until OnInitDialog
    // fills them.
    machines_ = MakeList(this, kMachines);
    displayed_ = MakeList(this, kDisplayed);

    auto* buttons = new QVBoxLayout;
    connect(AddButton(this, buttons, "Add", kAdd), &QPushButton::clicked, this, &CMonList::OnAdd);
    connect(AddButton(this, buttons, "Insert", kInsert), &QPushButton::clicked, this, &CMonList::OnInsert);
    connect(AddButton(this, buttons, "Delete", kDelete), &QPushButton::clicked, this, &CMonList::OnDelete);
    buttons->addSpacing(12);
    connect(AddButton(this, buttons, "Add MainTitle", kAddMainTitle), &QPushButton::clicked, this,
            &CMonList::OnAddMainTitle);
    connect(AddButton(this, buttons, "Insert MainTitle", kInsertMainTitle), &QPushButton::clicked, this,
            &CMonList::OnInsertMainTitle);
    connect(AddButton(this, buttons, "Add SubTitle", kAddSubTitle), &QPushButton::clicked, this,
            &CMonList::OnAddSubTitle);
    connect(AddButton(this, buttons, "Insert SubTitle", kInsertSubTitle), &QPushButton::clicked, this,
            &CMonList::OnInsertSubTitle);
    buttons->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Machines monitored"), this), 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    lists->addWidget(new QLabel(QStringLiteral("Machines displayed\non dashboards"), this), 0, 2,
                     Qt::AlignLeft | Qt::AlignBottom);
    lists->addWidget(machines_, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(displayed_, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);

    const QFontMetrics metrics(font());
    auto* rotation = new QGroupBox(QStringLiteral("Rotate monitoring dashboard"), this);
    auto* times = new QFormLayout;
    for (std::size_t i = 0; i < kDisplayTimes.size(); ++i) {
        auto* edit = new QLineEdit(rotation);
        SetControlId(edit, kDisplayTimes[i]);
        edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 12);
        times->addRow(QString::fromLatin1(kDisplayTimeLabels[i]), edit);
    }
    auto* note = new QLabel(QStringLiteral("Values are in seconds, between 10 and 300. 0 means no rotation."), rotation);
    note->setWordWrap(true);
    auto* rotation_layout = new QVBoxLayout(rotation);
    rotation_layout->addLayout(times);
    rotation_layout->addWidget(note);
    rotation_layout->addStretch();

    auto* timeline = new QGroupBox(QStringLiteral("Timeline"), this);
    auto* timeline_layout = new QVBoxLayout(timeline);
    for (std::size_t i = 0; i < kTimelineLabels.size(); ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kTimelineLabels[i]), timeline);
        // The index is shared with kFlags, so the first box gets id 1951 and the sixth 1956.
        SetControlId(box, kFlags[i]);
        timeline_layout->addWidget(box);
    }
    auto* other = new QGroupBox(QStringLiteral("Other Options"), this);
    auto* other_layout = new QVBoxLayout(other);
    auto* pieces = new QCheckBox(QStringLiteral("Display cycles as pieces"), other);
    // kPieces is also the last entry of kFlags, so the loops over kFlags in OnInitDialog and
    // accept load and store this box with the others.
    SetControlId(pieces, kPieces);
    other_layout->addWidget(pieces);
    // The clicked signal follows a user's click but not a change made with setChecked, so loading
    // a saved tick does not bring up the warning.
    connect(pieces, &QCheckBox::clicked, this, &CMonList::OnPiecesClicked);

    auto* options_right = new QVBoxLayout;
    options_right->addWidget(timeline);
    options_right->addWidget(other);
    auto* options = new QHBoxLayout;
    options->addWidget(rotation, 1);
    options->addLayout(options_right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("(*) Always select a line at the destination list box before performing an 'insert'."),
                   this));
    layout->addLayout(lists, 1);
    layout->addLayout(options);
    layout->addWidget(MakeDialogButtons(this));

    machines_->setMinimumSize(metrics.averageCharWidth() * 24, metrics.height() * 12);
    displayed_->setMinimumSize(metrics.averageCharWidth() * 24, metrics.height() * 12);
}

void CMonList::setVisible(bool visible)
{
    if (visible && !initialized_) {
        // Set before loading, so that showing the dialog again does not read the files afresh and
        // discard edits not yet saved.
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CMonList::OnInitDialog()
{
    machines_->clear();
    // Without a registry the left list stays empty, while the displayed list is still read from
    // the setup folder.
    if (services_.machines != nullptr) {
        for (const std::u16string& name : MonitoredMachineNames(*services_.machines)) {
            machines_->addItem(ToQString(name));
        }
    }
    // The model is loaded first and the widget filled from it, so both start with the same rows.
    model_.SetItems(ReadMonitoringListItems(services_.setup_folder));
    displayed_->clear();
    for (const std::u16string& item : model_.Items()) {
        displayed_->addItem(ToQString(item));
    }

    const MonListFlags flags = MonListFlags::From(m_Settings);
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
        SetButtonCheck(this, kFlags[i], flags.values[i] ? 1 : 0);
    }
    for (std::size_t i = 0; i < kDisplayTimes.size(); ++i) {
        // The model turns each time into text here and accept has it parse the text back, so both
        // directions use the same rules.
        SetControlText(FindControl(this, kDisplayTimes[i]), ToQString(MonListModel::DisplayTimeText(m_Rotation.display_times[i])));
    }
}

std::optional<std::size_t> CMonList::CurrentDisplayedRow() const
{
    // This is the current row, the one with the focus mark, and not the selection, which may span
    // several rows. Qt reports -1 when there is none.
    const int row = displayed_->currentRow();
    return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

void CMonList::AddMachines(bool insert)
{
    // Names come from the left list in row order, whatever order they were clicked in.
    const std::vector<std::size_t> selected = SelectedRows(*machines_);
    if (selected.empty()) {
        ShowNoMachineSelected(this);
        return;
    }
    std::vector<std::u16string> names;
    for (const std::size_t row : selected) {
        names.push_back(ToU16String(machines_->item(static_cast<int>(row))->text()));
    }
    // Add passes no position. Insert passes the current row of the displayed list, or no position
    // either when there is no current row.
    const std::vector<std::size_t> rows = model_.AddMachines(names, insert ? CurrentDisplayedRow() : std::nullopt);
    // The model took the names in order, each at its row; the list follows
    // it item by item so its current item stays the same item.
    for (const std::size_t row : rows) {
        // Items() already holds the final list, so the rows must be inserted in the order
        // returned. If a list of two gets rows 2 and 3, row 3 exists only after row 2 is in.
        displayed_->insertItem(static_cast<int>(row), ToQString(model_.Items()[row]));
    }
}

void CMonList::OnAdd() { AddMachines(false); }
void CMonList::OnInsert() { AddMachines(true); }

void CMonList::OnDelete()
{
    const std::vector<std::size_t> selected = SelectedRows(*displayed_);
    if (selected.empty()) {
        ShowNoMachineSelected(this);
        return;
    }
    // The selected rows were collected before either list changed, so the same numbers are valid
    // for the model and for the widget.
    model_.Delete(selected);
    // Going from the bottom up keeps the remaining numbers valid. For rows 1 and 3, row 3 goes
    // first and row 1 has not moved; the other way round, old row 4 would be taken instead of 3.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        // takeItem hands ownership of the item to the caller, so it must be deleted here.
        delete displayed_->takeItem(static_cast<int>(*row));
    }
}

void CMonList::AddTitle(MonListTitleKind kind, bool insert)
{
    CTitleMachineList ask(this);
    ask.m_Prompt = kind == MonListTitleKind::kMain ? u"Type in main title" : u"Type in sub title";
    // Cancelling the prompt leaves both the model and the widget as they were.
    if (ask.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<std::size_t> row = model_.AddTitle(kind, ask.m_Title, insert ? CurrentDisplayedRow() : std::nullopt);
    // The model may return no row, and then nothing is inserted, so the widget does not drift from
    // the model.
    if (row) {
        displayed_->insertItem(static_cast<int>(*row), ToQString(model_.Items()[*row]));
    }
}

void CMonList::OnAddMainTitle() { AddTitle(MonListTitleKind::kMain, false); }
void CMonList::OnAddSubTitle() { AddTitle(MonListTitleKind::kSub, false); }
void CMonList::OnInsertMainTitle() { AddTitle(MonListTitleKind::kMain, true); }
void CMonList::OnInsertSubTitle() { AddTitle(MonListTitleKind::kSub, true); }

void CMonList::OnPiecesClicked(bool checked)
{
    // Clearing the box needs no confirmation; only ticking it does.
    if (!checked) {
        return;
    }
    MessageBoxRequest request;
    request.text = QStringLiteral(
        "The system counts cycles only. Are you sure you want to display 'Pieces' instead of 'Cycles'?");
    request.caption = QStringLiteral("Warning");
    request.buttons = MessageButtons::YesNo;
    request.icon = MessageIcon::Warning;
    request.parent = this;
    // The box is already ticked when the question appears, so any answer other than Yes has to
    // clear it again.
    if (ShowMessageBox(request) != DialogResult::Yes) {
        SetButtonCheck(this, kPieces, 0);
    }
}

void CMonList::accept()
{
    MonListFlags flags;
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
        flags.values[i] = IsButtonChecked(this, kFlags[i]);
    }
    // The settings are updated in place before the files are written, so a failed write does not
    // undo them.
    flags.ApplyTo(m_Settings);

    // Formatting the files needs the registry; without one no list file is written, but the
    // options are still stored.
    if (services_.machines != nullptr) {
        const MonitoringListFiles files = FormatMonitoringListFiles(model_.Items(), *services_.machines);
        // Each path that could not be written gets its own message. The dialog then carries on,
        // stores the display times and closes with OK all the same.
        for (const std::filesystem::path& failed : WriteMonitoringListFiles(services_.setup_folder, files)) {
            ShowMessageBox(QStringLiteral("Could not write %1").arg(PathToQString(failed)), MessageButtons::Ok,
                           MessageIcon::Warning, this);
        }
    }

    for (std::size_t i = 0; i < kDisplayTimes.size(); ++i) {
        // The times are read by control id in the order of kDisplayTimes, so entry 0 comes from
        // control 1232 and entry 4 from control 1234.
        m_Rotation.display_times[i] = MonListModel::DisplayTimeFromText(ToU16String(ControlText(FindControl(this, kDisplayTimes[i]))));
    }
    QDialog::accept();
}

}  // namespace ovra
