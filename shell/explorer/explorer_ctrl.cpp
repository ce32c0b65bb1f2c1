#include "shell/explorer/explorer_ctrl.h"

#include "platform/ui/ui_thread.h"
#include "platform/ui/wait_cursor.h"
#include "shell/explorer/explorer_item_model.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>

namespace ovra {

CExplorerCtrl::CExplorerCtrl(OpenFileCallback open_file, QWidget* parent, unsigned hardware_threads)
    : QTableView(parent), open_file_(std::move(open_file)), items_(new ExplorerItemModel(model_, this))
{
    setObjectName("id1099");
    setModel(items_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Fixed row heights: the view never measures 10,000 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setHighlightSections(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CExplorerCtrl::OnColumnClick);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& selected) {
        if (!selected.isEmpty())
            model_.SetSelectedRow(selected.indexes().front().row());
    });

    // Loader threads ask for a drain of their headers here; the QPointer,
    // made now on the UI thread, drops a request that arrives after the list
    // has gone.
    QPointer<CExplorerCtrl> self(this);
    listing_ = std::make_unique<ExplorerFileListing>(
        model_,
        [self] {
            PostToUiThread(self, [](CExplorerCtrl& list) {
                const bool listing = list.listing_->ListingPending();
                list.listing_->DrainHeaders();
                if (listing && !list.listing_->ListingPending())
                    list.SetupColumns();  // the rows came: a model reset sized the columns anew
            });
        },
        hardware_threads);
    FillFileList({});
}

CExplorerCtrl::~CExplorerCtrl()
{
    listing_.reset();  // joins the loaders before anything they reach goes
}

void CExplorerCtrl::FillFileList(const std::filesystem::path& folder)
{
    WaitCursor wait;
    listing_->FillFileList(folder);
    SetupColumns();
}

void CExplorerCtrl::ApplyExplorerOptions(const ExplorerOptions& options)
{
    WaitCursor wait;
    listing_->ApplyExplorerOptions(options);
    SetupColumns();
}

void CExplorerCtrl::SetupColumns()
{
    const QFontMetrics metrics = fontMetrics();
    const auto& columns = model_.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ExplorerColumnSpec& column = columns[i];
        const int text = metrics.horizontalAdvance(QString::fromStdU16String(column.width_text));
        // Never narrower than the header needs for its own title and arrow: a
        // title's bare text width would cut "Filename in program".
        const int title = horizontalHeader()->sectionSizeHint(static_cast<int>(i));
        horizontalHeader()->resizeSection(static_cast<int>(i),
                                          std::max(title, text * column.width_numerator / column.width_denominator));
    }
    ShowSortIndicator();
}

void CExplorerCtrl::ShowSortIndicator()
{
    const std::optional<int> column = model_.SortColumn();
    horizontalHeader()->setSortIndicator(column.value_or(-1),
                                         model_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CExplorerCtrl::OnColumnClick(int column)
{
    model_.OnColumnClick(column);
    ShowSortIndicator();
}

void CExplorerCtrl::OnDoubleClick()
{
    if (const std::optional<std::filesystem::path> path = model_.PathToOpen(); path && open_file_)
        open_file_(*path);
}

}  // namespace ovra
