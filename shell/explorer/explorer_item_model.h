#pragma once

#include "shell/explorer/explorer_list_model.h"

#include <QAbstractTableModel>

namespace ovra {

// Shows an ExplorerListModel to a Qt view: texts and alignment of the cells,
// titles of the columns, and the model's changes as Qt's signals (a sort
// moves the persistent indexes with their rows, so the selection follows its
// file).
class ExplorerItemModel final : public QAbstractTableModel, private ExplorerListModel::Listener {
public:
    ExplorerItemModel(ExplorerListModel& list, QObject* parent);
    ~ExplorerItemModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void OnListReset() override;
    void OnRowFilled(int row) override;
    void OnRowsSorted(const std::vector<int>& new_row_of) override;

    ExplorerListModel& list_;
};

}  // namespace ovra
