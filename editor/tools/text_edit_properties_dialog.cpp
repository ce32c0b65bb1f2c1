/*
 * Shows two read-only tables computed from the view's program: value ranges on the left, tools on
 * the right. The constructor builds them empty; each showing reads the program once, fills both
 * from that one result and then fits the column widths. The window has to be shown before the
 * widths are set, because they depend on the final size of the lists.
 */
#include "editor/tools/text_edit_properties_dialog.h"

#include "editor/tools/program_properties.h"
#include "editor/view/text_edit_view.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/wait_cursor.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ovra {

namespace {

// A report list: header row, grid lines, whole rows selected, read-only.
QTableWidget* MakeReportList(QWidget* parent, int id)
{
    auto* list = new QTableWidget(parent);
    SetControlId(list, id);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setHighlightSections(false);
    // With no horizontal scroll bar, whatever is wider than the viewport cannot be scrolled to;
    // OnInitDialog therefore keeps the column widths within it.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(false);
    // Fixed rows of one default height let the constructor work out how tall nine of them are.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    return list;
}

// The caller has to hand the new item to a table with setItem, which takes ownership.
QTableWidgetItem* Cell(const std::string& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

TextEditPropertiesDialog::TextEditPropertiesDialog(TextEditView* view)
    : QDialog(view), m_View(view), m_Ranges(MakeReportList(this, kRangeList)), m_Tools(MakeReportList(this, kToolList))
{
    setWindowTitle(QStringLiteral("Properties"));
    m_Ranges->setColumnCount(3);
    m_Ranges->setHorizontalHeaderLabels({QStringLiteral("Desc"), QStringLiteral("Min"), QStringLiteral("Max")});
    m_Ranges->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_Ranges->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_Tools->setColumnCount(1);
    m_Tools->setHorizontalHeaderLabels({QStringLiteral("Index")});

    // The nine rows fit without scrolling.
    const int height = m_Ranges->horizontalHeader()->sizeHint().height() +
                       9 * m_Ranges->verticalHeader()->defaultSectionSize() + 2 * m_Ranges->frameWidth() + 2;
    // With a header of 24, rows of 20 and a frame of 1, for example, the height is 24 + 180 + 2 +
    // 2 = 208. The tool list gets the same minimum height, although its number of rows varies.
    m_Ranges->setMinimumSize(340, height);
    m_Tools->setMinimumSize(100, height);

    auto* ranges = new QGroupBox(QStringLiteral("Min/Max Values"), this);
    (new QVBoxLayout(ranges))->addWidget(m_Ranges);
    auto* tools = new QGroupBox(QStringLiteral("Tools"), this);
    (new QVBoxLayout(tools))->addWidget(m_Tools);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ranges, 3);
    layout->addWidget(tools, 1);
}

void TextEditPropertiesDialog::setVisible(bool visible)
{
    // Showing comes before filling here, since OnInitDialog measures the viewports.
    QDialog::setVisible(visible);
    if (visible)
        OnInitDialog();
}

void TextEditPropertiesDialog::OnInitDialog()
{
    // The widths follow the lists' client areas, known once the dialog is
    // shown at its size and laid out and the rows decided the scroll bars.
    FillLists();
    if (QLayout* dialog_layout = layout())
        dialog_layout->activate();
    // The columns take one, two and two fifths. Integer division rounds down, so their sum never
    // exceeds the viewport: a width of 333 gives 66, 132 and 132, which leaves 3 pixels free.
    const int w = m_Ranges->viewport()->width();
    m_Ranges->setColumnWidth(0, w / 5);
    m_Ranges->setColumnWidth(1, (w / 5) * 2);
    m_Ranges->setColumnWidth(2, (w / 5) * 2);
    m_Tools->setColumnWidth(0, m_Tools->viewport()->width());
}

void TextEditPropertiesDialog::FillLists()
{
    // Lives to the end of the function, so the wait cursor covers the reading and the filling of
    // both lists.
    WaitCursor wait;
    const ProgramProperties properties = ReadProgramProperties(m_View->GetDocument(), m_View->m_BlockSkip);

    const std::vector<PropertyRow> rows = PropertyRows(properties);
    // Cells of the previous opening are dropped, while the headers stay. The row count must be set
    // before the items, because setItem does not place an item outside the table's current size.
    m_Ranges->clearContents();
    m_Ranges->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const PropertyRow& row = rows[static_cast<std::size_t>(i)];
        m_Ranges->setItem(i, 0, Cell(row.letter, Qt::AlignLeft));
        m_Ranges->setItem(i, 1, Cell(row.minimum, Qt::AlignRight));
        m_Ranges->setItem(i, 2, Cell(row.maximum, Qt::AlignRight));
    }

    // Taken from the same reading as the ranges, so both lists describe the same state of the
    // program.
    const std::vector<std::string> tools = ToolRows(properties);
    m_Tools->clearContents();
    m_Tools->setRowCount(static_cast<int>(tools.size()));
    for (int i = 0; i < static_cast<int>(tools.size()); ++i)
        m_Tools->setItem(i, 0, Cell(tools[static_cast<std::size_t>(i)], Qt::AlignLeft));
}

}  // namespace ovra
