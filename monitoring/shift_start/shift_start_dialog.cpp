/*
 * Shows machines with their shift start and first cycle start in a sorted list, and saves the
 * selected ones as a CSV report. The first showing loads either the current shift or a monitoring
 * file the user picks, depending on whether a folder was set. Each entry is kept twice, as a list
 * item with tabbed text and as a report row, tied together by an index stored in the item. The
 * heading, the item painter and the size hint take their columns from the same font measurements,
 * so they line up.
 */
#include "monitoring/shift_start/shift_start_dialog.h"

#include "foundation/text_conversion.h"
#include "monitoring/shift_start/shift_start_report.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>
#include <utility>

namespace ovra {

namespace {

// Items are inserted in sorted order while rows are appended, so an item's position says nothing
// about its row; the index under this role does.
constexpr int kRowIndexRole = Qt::UserRole;

// Where the list's columns begin, in pixels from the start of an entry's
// text: tab stops every 8 average characters (the list box's default), so a
// name's one or two tabs reach the date at the second stop, moved right when
// the "Machine name" heading would not fit before it; the cycle start's stop
// lies past the widest date and shift start.
struct ShiftStartColumns {
    qreal tab = 0;
    qreal date = 0;
    qreal cycle = 0;

    // With an average character of 6 and a heading 80 wide, tab is 48 and date is max(96, 80 + 12)
    // = 96; a heading 100 wide moves date to 112. Callers must pass the list's font, or headings
    // and entries drift apart.
    explicit ShiftStartColumns(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        tab = 8 * metrics.averageCharWidth();
        date = std::max(2 * tab, metrics.horizontalAdvance(QStringLiteral("Machine name")) +
                                     2 * metrics.averageCharWidth());
        cycle = date + metrics.horizontalAdvance(QStringLiteral("00/00/0000   00:00:00")) +
                2 * metrics.averageCharWidth();
    }

    QTextOption TextOption() const
    {
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        // An entry wider than its rectangle must stay on one line, as the row is one line high.
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabs({QTextOption::Tab(tab, QTextOption::LeftTab), QTextOption::Tab(date, QTextOption::LeftTab),
                        QTextOption::Tab(cycle, QTextOption::LeftTab)});
        option.setTabStopDistance(tab);
        return option;
    }
};

// The gap between an item's edge and its text that the item views' style
// keeps.
int TextMargin(const QWidget* view)
{
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// Paints an entry's text with the list's tab stops; the style paints the
// rest (selection, focus).
class TabStopDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // The text is taken out before the style draws the item, otherwise it would appear twice,
        // once without these tab stops.
        item.text.clear();
        const QWidget* view = item.widget;
        QStyle* style = view != nullptr ? view->style() : nullptr;
        if (style == nullptr) {
            return;
        }
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        const int margin = TextMargin(view);
        const QRectF text_rect = QRectF(item.rect).adjusted(margin, 0, -margin, 0);
        const bool selected = (item.state & QStyle::State_Selected) != 0;
        // The view paints its other items with the same painter, so the font and pen set here are
        // put back afterwards.
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(text_rect, text, ShiftStartColumns(item.font).TextOption());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class supplies the height. Its width is replaced, because it does not know the
        // tab stops; the new width reaches to the end of the cycle start column, which lets the
        // list scroll sideways when it is narrower.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const ShiftStartColumns columns(option.font);
        const QFontMetricsF metrics(option.font);
        size.setWidth(static_cast<int>(columns.cycle + metrics.horizontalAdvance(QStringLiteral("00:00:00"))) +
                      2 * TextMargin(option.widget));
        return size;
    }
};

// The headings above the list, each over its column.
class ShiftStartHeader final : public QWidget {
public:
    ShiftStartHeader(QListWidget& list, QWidget* parent) : QWidget(parent), list_(list)
    {
        setFixedHeight(QFontMetrics(font()).height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // Measured with the list's font, not the header's own, since the entries below are laid
        // out with that one.
        const ShiftStartColumns columns(list_.font());
        // An entry's text begins after the list's frame and the item margin. This matches only
        // while header and list share a left edge, as the dialog's vertical layout gives them.
        const qreal left = list_.frameWidth() + TextMargin(&list_);
        // Drawing at a point places the baseline there, so the descent is kept free above a margin
        // of 2 pixels, half of the 4 added to the fixed height.
        const qreal baseline = height() - 2 - QFontMetricsF(font()).descent();
        painter.drawText(QPointF(left, baseline), QStringLiteral("Machine name"));
        painter.drawText(QPointF(left + columns.date, baseline), QStringLiteral("Shift start"));
        painter.drawText(QPointF(left + columns.cycle, baseline), QStringLiteral("First cycle start"));
    }

private:
    QListWidget& list_;
};

// The sorted list box's order: ASCII letters folded, then code units.
bool LessIgnoringAsciiCase(const QString& left, const QString& right)
{
    // "b" sorts before "C" because C is folded to c. Letters outside ASCII are not folded, so an
    // accented capital and its small form stay different.
    const auto fold = [](QChar c) {
        const char16_t unit = c.unicode();
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    };
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [&](QChar a, QChar b) { return fold(a) < fold(b); });
}

QPushButton* AddButton(QWidget* dialog, QBoxLayout* layout, const QString& text, int id)
{
    auto* button = new QPushButton(text, dialog);
    // Buttons in a dialog are auto-default in Qt, and a focused one would then take Enter. With
    // this off, Enter stays with the one default button, Exit.
    button->setAutoDefault(false);
    SetControlId(button, id);
    layout->addWidget(button);
    return button;
}

}  // namespace

CShiftStart::CShiftStart(QWidget* parent, ShiftStartServices services)
    : QDialog(parent), services_(services)
{
    setWindowTitle(QStringLiteral("Shift start"));

    list_ = new QListWidget(this);
    SetControlId(list_, kList);
    // In this mode a plain click toggles one entry and leaves the others as they are, so several
    // can be picked without a modifier key.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    // The view does not take ownership of a delegate; giving it the list as parent gets it deleted
    // with the list.
    list_->setItemDelegate(new TabStopDelegate(list_));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* buttons = new QHBoxLayout;
    QPushButton* save = AddButton(this, buttons, QStringLiteral("&Save"), kSave);
    QPushButton* select_all = AddButton(this, buttons, QStringLiteral("Select &All"), kSelectAll);
    QPushButton* clear = AddButton(this, buttons, QStringLiteral("&Clear selection"), kClearSelection);
    buttons->addStretch();
    QPushButton* exit = AddButton(this, buttons, QStringLiteral("&Exit"), kExit);
    exit->setDefault(true);

    connect(save, &QPushButton::clicked, this, &CShiftStart::OnSave);
    connect(select_all, &QPushButton::clicked, this, &CShiftStart::OnSelectAll);
    connect(clear, &QPushButton::clicked, this, &CShiftStart::OnClearSelection);
    // Exit only closes the dialog. Saving happens solely through the Save button, so an unsaved
    // selection is dropped without a question.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ShiftStartHeader(*list_, this));
    layout->setSpacing(2);
    layout->addWidget(list_, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    const ShiftStartColumns columns(list_->font());
    const QFontMetrics metrics(list_->font());
    resize(static_cast<int>(columns.cycle) + metrics.horizontalAdvance(QStringLiteral("First cycle start")) + 80,
           metrics.height() * 20);
}

// Both show and exec come through here, so the list is filled just before the window first
// appears, and hiding and showing it again keeps the entries and selection. Anything the load
// depends on, such as m_MonitoringFolder, must be set earlier.
void CShiftStart::setVisible(bool visible)
{
    if (visible && !initialized_) {
        // Set before loading, because the load may run a file dialog; a further show during that
        // time must not start a second load.
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CShiftStart::OnInitDialog()
{
    if (!m_MonitoringFolder.empty()) {
        LoadPreviousShift();
    } else {
        LoadCurrentShift();
    }
}

void CShiftStart::LoadCurrentShift()
{
    // Rows and items are cleared together, since an item left behind would hold an index into rows
    // that are gone.
    m_Rows.clear();
    list_->clear();
    // Without both services the dialog still opens, with an empty list and no message.
    if (services_.folders == nullptr || services_.machines == nullptr) {
        return;
    }
    AddEntries(LoadCurrentShiftEntries(*services_.folders, *services_.machines));
}

void CShiftStart::LoadPreviousShift()
{
    m_Rows.clear();
    list_->clear();

    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = QStringLiteral("Select one monitoring file");
    request.filter = QStringLiteral("Monitoring file (*.MON)|*.MON||");
    request.parent = this;
    // The frame's folder may be the last .MON file it opened.
    std::error_code ec;
    // The error_code overload does not throw. A path that is missing or cannot be examined counts
    // as no regular file and is handed on as the folder.
    if (std::filesystem::is_regular_file(m_MonitoringFolder, ec)) {
        request.folder = PathToQString(m_MonitoringFolder.parent_path());
        request.file_name = PathToQString(m_MonitoringFolder.filename());
    } else {
        request.folder = PathToQString(m_MonitoringFolder);
    }
    const QStringList chosen = RunFileDialog(request);
    // Cancelling leaves the dialog open with an empty list, as the old entries were cleared above.
    if (chosen.isEmpty()) {
        return;
    }
    AddEntries(LoadPreviousShiftEntries(QStringToPath(chosen.front())));
}

void CShiftStart::AddEntries(std::vector<ShiftStartEntry> entries)
{
    m_Rows.reserve(m_Rows.size() + entries.size());
    for (ShiftStartEntry& entry : entries) {
        AddRow(std::move(entry.machine_name), entry.texts);
    }
}

void CShiftStart::AddRow(std::string name, const ShiftStartTexts& texts)
{
    const QString text = ToQString(
        FromUtf8(ShiftStartListText(name, texts.date, texts.shift_start, texts.cycle_start)));
    // After the entries that sort equal, as the sorted list box adds them.
    int low = 0;
    int high = list_->count();
    // Finds the first item that sorts after the new text. Adding "B" to "a", "b", "b": middle 1 is
    // equal, so low becomes 2; middle 2 is equal, so low becomes 3, and "B" goes last. This relies
    // on the list being sorted already, which holds because items enter only here.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (LessIgnoringAsciiCase(text, list_->item(middle)->text())) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    auto* item = new QListWidgetItem(text);
    // The size before the append is the index the new row will get, so nothing may be added to
    // m_Rows between this line and the push_back.
    item->setData(kRowIndexRole, static_cast<int>(m_Rows.size()));
    list_->insertItem(low, item);
    m_Rows.push_back(MakeShiftStartRow(std::move(name), texts));
}

void CShiftStart::OnSave()
{
    // Points into m_Rows, so no row may be added or cleared until the report text is built. The
    // rows are gathered from the top of the list down, which hands them over in displayed order,
    // not in loading order.
    std::vector<const ShiftStartRow*> selected;
    for (int i = 0; i < list_->count(); ++i) {
        const QListWidgetItem* item = list_->item(i);
        if (item->isSelected()) {
            selected.push_back(&m_Rows.at(static_cast<std::size_t>(item->data(kRowIndexRole).toInt())));
        }
    }
    if (selected.empty()) {
        ShowMessageBox(QStringLiteral("No items are selected"), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }

    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = QStringLiteral("Report file");
    request.filter = QStringLiteral("Report file (*.CSV)|*.CSV||");
    request.confirm_overwrite = true;
    request.parent = this;
    const QStringList chosen = RunFileDialog(request);
    if (chosen.isEmpty()) {
        return;
    }
    // Nothing has been written yet when a name is refused. The selection is kept, so the user can
    // press Save again with another name.
    const std::optional<std::filesystem::path> path = ShiftStartReportPath(QStringToPath(chosen.front()));
    if (!path) {
        ShowMessageBox(QStringLiteral("File extension needs to be \"CSV\""), MessageButtons::Ok, MessageIcon::None,
                       this);
        return;
    }
    // Success is silent; the two failures have their own messages and leave the dialog open with
    // its selection.
    switch (WriteShiftStartReport(*path, ShiftStartReportText(selected))) {
    case ReportWriteResult::kWritten:
        break;
    case ReportWriteResult::kOpenFailed:
        ShowMessageBox(QStringLiteral("File open error"), MessageButtons::Ok, MessageIcon::None, this);
        break;
    case ReportWriteResult::kWriteFailed:
        ShowMessageBox(QStringLiteral("File write error"), MessageButtons::Ok, MessageIcon::None, this);
        break;
    }
}

void CShiftStart::OnSelectAll()
{
    list_->selectAll();
}

void CShiftStart::OnClearSelection()
{
    list_->clearSelection();
}

// Gives the entries from top to bottom in sorted order, with the tabs between the columns still in
// the text.
std::vector<std::u16string> CShiftStart::ListTexts() const
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < list_->count(); ++i) {
        texts.push_back(ToU16String(list_->item(i)->text()));
    }
    return texts;
}

}  // namespace ovra
