/*
 * Shows a chooser object's listing in a Qt list and turns clicks, keys and typed text back into
 * calls on it. Row n of the list is line n of the chooser, so whatever changes the chooser's lines
 * is followed by ShowList, which rebuilds the rows and the caption. SetListing has to come before
 * exec, since the constructor installs a chooser with no listing callable. A chosen file or a
 * valid typed name ends the dialog with accept, and the result then stays in the chooser.
 */
#include "remote/dialogs/remote_file_chooser_dialog.h"

#include "foundation/text_conversion.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace ovra {

namespace {

// The chooser's list: a key that moves to another line, and Enter on the
// current one, act on that line as a click does, since the list's
// selection change acts at once.
class ChooserList final : public QListWidget {
public:
    // `act` gets a row number and runs inside the key event; it may refill this very list.
    ChooserList(QWidget* parent, std::function<void(int)> act) : QListWidget(parent), act_(std::move(act)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The line, not the dialog's default button.
            event->accept();
            // The current row is -1 when the list is empty, for instance after a filter that
            // matches nothing.
            if (currentRow() >= 0)
                act_(currentRow());
            return;
        }
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        if (currentRow() != before && currentRow() >= 0)
            act_(currentRow());
    }

private:
    std::function<void(int)> act_;
};

}  // namespace

// chooser_ is set from the start because Chooser() and CurrentFolder() dereference it unchecked.
COvraRemoteDirView::COvraRemoteDirView(QWidget* parent)
    : QDialog(parent), chooser_(std::make_unique<RemoteFileChooser>(nullptr, std::string()))
{
    BuildControls();
}

COvraRemoteDirView::~COvraRemoteDirView() = default;

void COvraRemoteDirView::BuildControls()
{
    setWindowTitle(QStringLiteral("Remote File"));
    auto* layout = new QVBoxLayout(this);

    auto* filter_row = new QHBoxLayout;
    filter_row->addWidget(new QLabel(QStringLiteral("Filter"), this));
    auto* filter = new QLineEdit(this);
    // The edit fields are not kept as members; later code finds them through these ids.
    SetControlId(filter, kIdFilter);
    filter_row->addWidget(filter, 1);
    layout->addLayout(filter_row);

    list_ = new ChooserList(this, [this](int line) { OnListSelChange(line); });
    SetControlId(list_, kIdList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line is one text line: the view need not measure each of a
    // listing's thousands of lines.
    list_->setUniformItemSizes(true);
    // Room for about 40 characters by 16 lines, measured in the list's own font so that it follows
    // the user's font size.
    list_->setMinimumSize(list_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40,
                          list_->fontMetrics().height() * 16);
    layout->addWidget(list_, 1);

    auto* name_label = new QLabel(QStringLiteral("Upload file name"), this);
    SetControlId(name_label, kIdNameLabel);
    layout->addWidget(name_label);
    auto* name = new QLineEdit(this);
    SetControlId(name, kIdName);
    layout->addWidget(name);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* select = new QPushButton(QStringLiteral("Select"), this);
    SetControlId(select, kIdSelect);
    select->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, 2);
    // Without this, Exit would become the default button while it has the focus, and Enter would
    // press it instead of Select.
    exit->setAutoDefault(false);
    buttons->addWidget(select);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(filter, &QLineEdit::textChanged, this, [this] { FillList(); });
    // Uses itemClicked and not a current-row signal: ShowList sets the current row itself, which
    // would otherwise open a line without any user action. A click on the line already marked also
    // counts.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnListSelChange(list_->row(item)); });
    connect(select, &QPushButton::clicked, this, &COvraRemoteDirView::OnSelect);
    connect(exit, &QPushButton::clicked, this, &COvraRemoteDirView::reject);
}

void COvraRemoteDirView::SetListing(RemoteTransferCallables::List list, std::string machine_name, bool select_mode,
                                    std::shared_ptr<ILogger> logger)
{
    // The old chooser is destroyed here, so a reference taken earlier from Chooser() is no longer
    // valid.
    chooser_ = std::make_unique<RemoteFileChooser>(std::move(list), std::move(machine_name), std::move(logger));
    select_mode_ = select_mode;
}

int COvraRemoteDirView::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void COvraRemoteDirView::OnInitDialog()
{
    Refresh();
    // Outside select mode the name field, its label and Select are hidden; the filter stays in
    // both modes.
    for (const int id : {kIdSelect, kIdNameLabel, kIdName}) {
        if (QWidget* control = FindControl(this, id))
            control->setVisible(select_mode_);
    }
}

void COvraRemoteDirView::Refresh()
{
    // On an error the rows and caption stay as they were; on the first listing that means the
    // dialog opens with an empty list.
    if (auto error = chooser_->Refresh()) {
        ShowMessageBox(Utf8ToQString(*error), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    ShowList();
}

void COvraRemoteDirView::FillList()
{
    chooser_->FillList(ToUtf8(GetDlgItemString(this, kIdFilter)));
    ShowList();
}

void COvraRemoteDirView::ShowList()
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(chooser_->ShownCount()));
    for (std::size_t line = 0; line < chooser_->ShownCount(); ++line)
        lines.push_back(ToQString(chooser_->LineText(line)));
    list_->clear();
    list_->addItems(lines);
    // The keys start from the first line, marked but not acted on: Down
    // goes to the second, Enter takes the first (in a folder, "..").
    if (list_->count() > 0)
        list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    setWindowTitle(ToQString(chooser_->Caption()));
}

void COvraRemoteDirView::OnListSelChange(int line)
{
    // Only Listed rebuilds the rows. After it an old row number means another line, so callers
    // must not reuse theirs.
    switch (chooser_->OnListSelChange(line)) {
    case RemoteFileChooser::ClickOutcome::Nothing: break;
    case RemoteFileChooser::ClickOutcome::Listed: ShowList(); break;
    case RemoteFileChooser::ClickOutcome::ListingFailed:
        ShowMessageBox(Utf8ToQString(chooser_->ClickError()), MessageButtons::Ok, MessageIcon::None, this);
        break;
    case RemoteFileChooser::ClickOutcome::FileChosen: accept(); break;
    }
}

void COvraRemoteDirView::OnSelect()
{
    // The name is one component of the current folder: it cannot name a
    // folder above or beside it.
    if (!chooser_->Select(GetDlgItemString(this, kIdName))) {
        ShowMessageBox(QStringLiteral("Type a file name without \\ or /"), MessageButtons::Ok, MessageIcon::None,
                       this);
        return;
    }
    accept();
}

}  // namespace ovra
