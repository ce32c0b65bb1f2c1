/*
 * Presents the explorer's list model to Qt as a flat, read-only table. Cell texts, titles and
 * alignment are fetched from `list_` on each request, so no copy can go stale. Changes come the
 * other way: the constructor registers this object as listener, and the `On...` methods turn each
 * notice into the Qt signals that make views read again.
 */
#include "shell/explorer/explorer_item_model.h"

#include <QString>

namespace ovra {
namespace {

QVariant Alignment(bool right) { return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft)); }

}  // namespace

ExplorerItemModel::ExplorerItemModel(ExplorerListModel& list, QObject* parent) : QAbstractTableModel(parent), list_(list)
{
    list_.SetListener(this);
}

ExplorerItemModel::~ExplorerItemModel() { list_.SetListener(nullptr); }

// A valid parent is a cell, and cells have no children.
int ExplorerItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.RowCount(); }

int ExplorerItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : list_.ColumnCount();
}

QVariant ExplorerItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdU16String(list_.CellText(index.row(), index.column()));
    // The column is checked before it indexes `Columns()`; text and alignment are the only roles
    // answered.
    if (role == Qt::TextAlignmentRole && index.column() < list_.ColumnCount())
        return Alignment(list_.Columns()[static_cast<std::size_t>(index.column())].align_right);
    return {};
}

QVariant ExplorerItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= list_.ColumnCount())
        return {};
    const ExplorerColumnSpec& column = list_.Columns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return QString::fromStdU16String(column.title);
    if (role == Qt::TextAlignmentRole)
        return Alignment(column.align_right);
    return {};
}

// The list model tells after the fact; nothing reads the model between these
// pairs of signals, so the pairs may follow the change.
void ExplorerItemModel::OnListReset()
{
    beginResetModel();
    endResetModel();
}

void ExplorerItemModel::OnRowFilled(int row)
{
    // The whole row is announced, but for the text alone: alignment depends on the column, not on
    // the file.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

void ExplorerItemModel::OnRowsSorted(const std::vector<int>& new_row_of)
{
    // `new_row_of` maps old row to new row. With {2, 0, 1}, a selection on row 0 moves to row 2,
    // so it stays on the same file after sorting.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        const auto row = static_cast<std::size_t>(old.row());
        // An old row outside the map gets an invalid index, which drops it.
        after.push_back(row < new_row_of.size() ? index(new_row_of[row], old.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace ovra
