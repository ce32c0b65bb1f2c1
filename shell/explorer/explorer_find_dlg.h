#pragma once

#include "shell/explorer/explorer_search.h"

#include <QDialog>

namespace ovra {

// "Search in results": the text and the three columns to search. The values
// stay with the dialog between runs (the explorer bar keeps it), so "Find
// Next" repeats the last search; a cancelled run keeps the earlier values.
class CExplorerFindDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTextId = 1876;
    static constexpr int kNamesOnDiskId = 1877;
    static constexpr int kNamesInProgramsId = 1878;
    static constexpr int kCommentsId = 1879;
    static constexpr const char* kEmptyText = "Please enter some text to search for.";

    explicit CExplorerFindDlg(QWidget* parent = nullptr);

    const ExplorerSearch& Search() const { return search_; }

    // Shows the stored values, with the focus in the text box.
    int exec() override;
    // Refuses an empty text with a message and stays open.
    void accept() override;

private:
    ExplorerSearch search_;
};

}  // namespace ovra
