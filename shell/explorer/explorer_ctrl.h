#pragma once

#include "shell/explorer/explorer_file_listing.h"
#include "shell/explorer/explorer_list_model.h"

#include <QTableView>

#include <filesystem>
#include <functional>
#include <memory>

namespace ovra {

class ExplorerItemModel;

// The explorer's file list: one row per file of the listed folder with its
// name, program name, comments, date and size, filled in by loader threads.
// Clicking a column header sorts by it (the header's sort indicator shows the
// column and direction); a double click opens the selected file through the
// callback the owner gives, when the file still exists.
class CExplorerCtrl final : public QTableView {
    Q_OBJECT

public:
    using OpenFileCallback = std::function<void(const std::filesystem::path&)>;

    // `hardware_threads` 0 takes the machine's count.
    explicit CExplorerCtrl(OpenFileCallback open_file, QWidget* parent = nullptr, unsigned hardware_threads = 0);
    ~CExplorerCtrl() override;

    void FillFileList(const std::filesystem::path& folder);
    void ApplyExplorerOptions(const ExplorerOptions& options);

    // A double click on a row ends here.
    void OnDoubleClick();
    void OnColumnClick(int column);

    ExplorerListModel& Model() { return model_; }
    ExplorerFileListing& Listing() { return *listing_; }

private:
    void SetupColumns();  // widths and sort indicator from the model's columns
    void ShowSortIndicator();

    OpenFileCallback open_file_;
    ExplorerListModel model_;
    ExplorerItemModel* items_;  // child of this view
    std::unique_ptr<ExplorerFileListing> listing_;
};

}  // namespace ovra
