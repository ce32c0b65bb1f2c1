/*
 * Runs the explorer bar: folder messages from the tree fill the file list, the mouse moves the
 * split between them, and the two buttons search the list. The split is kept as a ratio, and each
 * change or resize ends in LayoutPanes, which places all panes again. Dock sizes travel both ways
 * through bar_state_: sizes that were read wait under sizes_pending_ until the dock is visible,
 * and only after that are the user's own sizes recorded. Saving combines these sizes with the
 * dock's present side and position.
 */
#include "shell/explorer/dir_window.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "shell/explorer/explorer_bar_layout.h"
#include "shell/explorer/explorer_find_dlg.h"
#include "shell/explorer/tree/dir_tree_ctrl.h"

#include <QDockWidget>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <fstream>

namespace ovra {
namespace {

// Sizes read from the file are bounded by the dock's smallest size and by
// what any screen could show.
int BoundedSize(int size)
{
    return std::clamp(size, CDirWindow::kMinimumSize, 32767);
}

// Any code outside 1 to 4 gives no area, which LoadState takes to mean a floating dock.
Qt::DockWidgetArea AreaOfSide(int side_code)
{
    switch (side_code) {
    case 1: return Qt::LeftDockWidgetArea;
    case 2: return Qt::RightDockWidgetArea;
    case 3: return Qt::TopDockWidgetArea;
    case 4: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
    }
}

// The inverse of AreaOfSide; the two tables must change together, or a saved side would be
// restored as another.
int SideOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea: return 1;
    case Qt::RightDockWidgetArea: return 2;
    case Qt::TopDockWidgetArea: return 3;
    case Qt::BottomDockWidgetArea: return 4;
    default: return 0;
    }
}

}  // namespace

CDirWindow::CDirWindow(QMainWindow* frame, QDockWidget* dock, CExplorerCtrl::OpenFileCallback open_file,
                       unsigned hardware_threads)
    : frame_(frame),
      dock_(dock),
      tree_(new CDirTreeCtrl(this)),
      list_(new CExplorerCtrl(std::move(open_file), this, hardware_threads)),
      find_(new QPushButton(QStringLiteral("Find..."), this)),
      find_next_(new QPushButton(QStringLiteral("Find Next"), this)),
      find_dialog_(new CExplorerFindDlg(this))
{
    setMinimumSize(kMinimumSize, kMinimumSize);
    bar_state_.floating = bar_state_.horizontal = bar_state_.vertical = kDefaultSize;
    setMouseTracking(true);  // the cursor changes over the splitter
    SetControlId(tree_, kTreeId);
    SetControlId(list_, kListId);
    SetControlId(find_, kFindId);
    SetControlId(find_next_, kFindNextId);
    find_->setFont(list_->font());
    find_next_->setFont(list_->font());
    // The bar owns the tree's messages from the start.
    connect(tree_, &CDirTreeCtrl::FolderMessage, this,
            [this](std::uintptr_t wparam, const std::filesystem::path& path) { OnMsgFolderSelected(wparam, path); });
    connect(find_, &QPushButton::clicked, this, &CDirWindow::OnFind);
    connect(find_next_, &QPushButton::clicked, this, &CDirWindow::OnFindNext);
    // The dock becomes the bar's parent here and so owns it; without a dock the creator keeps that
    // duty.
    if (dock_ != nullptr)
        dock_->setWidget(this);
}

CDirWindow::~CDirWindow() = default;

bool CDirWindow::SetTreeFolder(const std::filesystem::path& folder)
{
    // Stored before the selection is tried, so RefreshTree can try the same folder again even if
    // it was not found this time.
    tree_folder_ = folder;
    return tree_->SelectPath(folder);
}

bool CDirWindow::RefreshTree()
{
    tree_->Initialize(false);
    return tree_->SelectPath(tree_folder_);
}

void CDirWindow::ApplyExplorerOptions(const ExplorerOptions& options)
{
    options_ = options;
    list_->ApplyExplorerOptions(options);
}

void CDirWindow::FillFileList(const std::filesystem::path& folder)
{
    current_folder_ = folder;
    list_->FillFileList(folder);
}

int CDirWindow::OnMsgFolderSelected(std::uintptr_t wparam, const std::filesystem::path& path)
{
    if (wparam == 0)
        return 0;
    FillFileList(path);
    return 1;
}

// --- layout and the splitter ---

void CDirWindow::SetSplitRatio(double ratio)
{
    split_ratio_ = ClampSplitRatio(ratio);
    LayoutPanes();
}

void CDirWindow::LayoutPanes()
{
    // The clamped value is written back, so the splitter test and the saved state use the same
    // ratio as the layout.
    split_ratio_ = ClampSplitRatio(split_ratio_);
    const ExplorerBarLayout layout = LayoutExplorerBar(width(), height(), split_ratio_);
    tree_->setGeometry(layout.tree);
    list_->setGeometry(layout.list);
    find_->setGeometry(layout.find);
    find_next_->setGeometry(layout.find_next);
}

void CDirWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPanes();
    RememberDockSize();
}

// The order matters: ApplyDockSizes clears the pending flag, and only then can RememberDockSize
// record the size the dock really got.
void CDirWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ApplyDockSizes();
    LayoutPanes();
    RememberDockSize();
}

bool CDirWindow::OverSplitter(int x) const
{
    // With a width of 400 and a ratio of 0.5 the line is at 200, and x from 191 to 209 counts as
    // over it.
    return std::abs(x - width() * split_ratio_) < 10;
}

void CDirWindow::mouseMoveEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    // A drag keeps the resize cursor even when the pointer runs ahead of the line, for example
    // once the ratio has reached its limit.
    over_splitter_ = dragging_ || OverSplitter(x);
    setCursor(over_splitter_ ? Qt::SizeHorCursor : Qt::ArrowCursor);
    // The width test guards the division. An x outside the bar is harmless, as SetSplitRatio
    // clamps: -20 of 400 gives 0.05.
    if (dragging_ && width() > 0)
        SetSplitRatio(static_cast<double>(x) / width());
    QWidget::mouseMoveEvent(event);
}

void CDirWindow::mousePressEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    // A drag starts only with the left button alone and no modifier key; any other press goes on
    // to QWidget.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
        event->modifiers() == Qt::NoModifier && OverSplitter(x)) {
        dragging_ = true;
        over_splitter_ = true;
        return;
    }
    QWidget::mousePressEvent(event);
}

void CDirWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// --- the state text ---

bool CDirWindow::LoadState(std::istream& in)
{
    SizingBarState state = bar_state_;
    // The ratio goes straight into split_ratio_, so a good first line takes effect even when a
    // later line is bad. The rest is read into a copy, so that side and position are taken over
    // only from a complete text.
    const bool ok = ReadExplorerBarState(in, split_ratio_, state);
    // Sizes read before a bad line stay, as the file set them.
    bar_state_.floating = state.floating;
    bar_state_.horizontal = state.horizontal;
    bar_state_.vertical = state.vertical;
    if (!ok)
        return false;
    bar_state_ = state;
    if (frame_ != nullptr && dock_ != nullptr) {
        const Qt::DockWidgetArea area = AreaOfSide(state.side_code);
        if (area != Qt::NoDockWidgetArea) {
            dock_->setFloating(false);
            frame_->addDockWidget(area, dock_);
        } else {
            // Position applies only to a floating dock; when docked, the main window decides where
            // it goes.
            dock_->setFloating(true);
            dock_->move(state.left, state.top);
        }
        // A hidden dock keeps the flag set, and showEvent applies the sizes later; a visible one
        // gets them at once.
        sizes_pending_ = true;
        if (dock_->isVisible())
            ApplyDockSizes();
    }
    LayoutPanes();
    return true;
}

void CDirWindow::DockAtTop()
{
    if (frame_ == nullptr || dock_ == nullptr)
        return;
    dock_->setFloating(false);
    frame_->addDockWidget(Qt::TopDockWidgetArea, dock_);
    sizes_pending_ = true;
    ApplyDockSizes();
}

void CDirWindow::ApplyDockSizes()
{
    // Leaves the flag set when the dock is not visible, so the sizes are not lost but wait for the
    // next call.
    if (!sizes_pending_ || frame_ == nullptr || dock_ == nullptr || !dock_->isVisible())
        return;
    sizes_pending_ = false;
    if (dock_->isFloating()) {
        dock_->resize(BoundedSize(bar_state_.floating.width), BoundedSize(bar_state_.floating.height));
        return;
    }
    // A docked bar has one free dimension, its width at the left or right and its height at the
    // top or bottom; the main window sets the other. A stored width of 10 is raised to 32 on the
    // way.
    const Qt::DockWidgetArea area = frame_->dockWidgetArea(dock_);
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        frame_->resizeDocks({dock_}, {BoundedSize(bar_state_.vertical.width)}, Qt::Horizontal);
    else
        frame_->resizeDocks({dock_}, {BoundedSize(bar_state_.horizontal.height)}, Qt::Vertical);
}

void CDirWindow::RememberDockSize()
{
    // Sizes read wait for the dock's show; until then the dock's size is Qt's.
    if (frame_ == nullptr || dock_ == nullptr || !dock_->isVisible() || sizes_pending_)
        return;
    if (dock_->isFloating()) {
        bar_state_.floating = {dock_->width(), dock_->height()};
        return;
    }
    const Qt::DockWidgetArea area = frame_->dockWidgetArea(dock_);
    // Only the dimension the user can drag is recorded. The other keeps its stored value, so a bar
    // docked left changes vertical.width but never vertical.height.
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        bar_state_.vertical.width = dock_->width();
    else if (area != Qt::NoDockWidgetArea)
        bar_state_.horizontal.height = dock_->height();
}

SizingBarState CDirWindow::CurrentBarState() const
{
    SizingBarState state = bar_state_;
    if (frame_ == nullptr || dock_ == nullptr)
        return state;
    if (dock_->isFloating()) {
        state.side_code = 0;
        // For a floating window x() and y() are the coordinates that move() takes, so LoadState
        // puts it back in the same place.
        state.left = dock_->x();
        state.top = dock_->y();
        return state;
    }
    state.side_code = SideOfArea(frame_->dockWidgetArea(dock_));
    // A docked widget's own position is relative to the main window, so it is mapped to the screen
    // to match the floating case.
    const QPoint at = dock_->mapToGlobal(QPoint(0, 0));
    state.left = at.x();
    state.top = at.y();
    return state;
}

void CDirWindow::SaveState(std::ostream& out) const
{
    WriteExplorerBarState(out, split_ratio_, CurrentBarState());
}

bool CDirWindow::LoadStateFile()
{
    if (state_file_.empty())
        return false;
    // Binary mode passes line ends through unchanged; the field reader accepts CR, LF and CR LF
    // itself.
    std::ifstream in(state_file_, std::ios::binary);
    return in && LoadState(in);
}

void CDirWindow::SaveStateFile() const
{
    if (state_file_.empty())
        return;
    std::ofstream out(state_file_, std::ios::binary | std::ios::trunc);
    if (out)
        SaveState(out);
}

// --- search ---

bool CDirWindow::FindInList(const ExplorerSearch& search)
{
    QItemSelectionModel* selection = list_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The search gets the current row as its mark, or -1 when the list has none.
    const int mark = current.isValid() ? current.row() : -1;
    // The qualifier is needed: inside the class the plain name would find this member instead of
    // the free function.
    const std::optional<int> row = ovra::FindInList(list_->Model(), mark, search);
    if (!row)
        return false;
    const QModelIndex found = list_->model()->index(*row, 0);
    // Making the found row current also sets the mark for the next search, which is how Find Next
    // moves on from it.
    selection->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(found, QAbstractItemView::EnsureVisible);
    return true;
}

bool CDirWindow::SearchAndShow()
{
    const ExplorerSearch& search = find_dialog_->Search();
    if (FindInList(search)) {
        list_->setFocus();
        return true;
    }
    ShowMessageBox(QString::fromStdU16String(NotFoundMessage(search.text)), MessageButtons::Ok, MessageIcon::None,
                   this);
    return false;
}

void CDirWindow::OnFind()
{
    if (find_dialog_->exec() != QDialog::Accepted)
        return;
    // After a miss and its message the dialog opens again, until a search succeeds or the user
    // cancels.
    while (!SearchAndShow()) {
        if (find_dialog_->exec() != QDialog::Accepted)
            return;
    }
}

void CDirWindow::OnFindNext()
{
    // Without a text from an earlier search, Find Next acts as Find. Otherwise a miss shows the
    // message once and does not open the dialog.
    if (find_dialog_->Search().text.empty()) {
        OnFind();
        return;
    }
    SearchAndShow();
}

}  // namespace ovra
