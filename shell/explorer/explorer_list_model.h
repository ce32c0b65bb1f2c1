#pragma once

#include "shell/explorer/explorer_file_entry.h"
#include "shell/settings/editor_options.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// What a column of the explorer's file list shows.
enum class ExplorerColumn {
    FileName,
    ProgramName,
    Comment,
    SecondComment,
    Date,
    Size,
};

// A column's title, alignment and initial width: the pixel width of
// `width_text` in the list's font times width_numerator / width_denominator.
struct ExplorerColumnSpec {
    ExplorerColumn kind;
    std::u16string title;
    bool align_right = false;
    std::u16string width_text;
    int width_numerator = 1;
    int width_denominator = 1;
};

// The header texts of one file, as a loader read them (the file's bytes).
struct ExplorerHeaderTexts {
    std::string program_name;
    std::string comment;
    std::string second_comment;
    bool ok = true;
};

inline constexpr std::u16string_view kLoadingText = u"Loading...";
// Longest header text shown, in bytes; a longer one is cut.
inline constexpr std::size_t kMaxHeaderTextBytes = 32767;

// "{}" of the bytes, or "{:.2f}" of feet or metres (1000 bytes: "1000",
// "8.33", "2.54"); empty for an unknown size or an unknown unit.
std::u16string FormatExplorerSize(std::uint64_t size, ExplorerSizeUnit unit);

// "MM/DD/YYYY hh:mm:ss AM" of the time in the local time zone, cut to whole
// seconds; empty when the time is 0 (not read).
std::u16string FormatExplorerDate(Ticks time);

// The explorer's file list without its window: the column set by the options,
// the rows with their cell texts, the row index by file name, the sort and the
// selection. The list widget shows it and forwards clicks; tests drive it
// directly. Every member runs on the UI thread.
class ExplorerListModel {
public:
    // Told what changed, so a view can repaint just that.
    class Listener {
    public:
        virtual void OnListReset() = 0;             // columns and rows replaced
        virtual void OnRowFilled(int row) = 0;      // a header arrived
        // Rows moved by a sort: old row r is now new_row_of[r].
        virtual void OnRowsSorted(const std::vector<int>& new_row_of) = 0;

    protected:
        ~Listener() = default;
    };

    void SetListener(Listener* listener) { listener_ = listener; }

    // Stores the options and sets up their columns; the list is then marked
    // as sorted by the file name, ascending.
    void SetupColumns(const ExplorerOptions& options);

    // Replaces the rows by the given files, in their order, all "Loading...",
    // and indexes each name by its row (IndexRows). Sets up the columns for
    // `options` and keeps `folder` as the list's folder.
    void SetFiles(const std::filesystem::path& folder, std::vector<ExplorerFileEntry> files,
                  const ExplorerOptions& options);

    // Fills the row of the file with this exact name from its header: texts cut
    // to kMaxHeaderTextBytes, empty cells when !ok. A name not in the index is
    // ignored. Returns the row filled.
    std::optional<int> FillRow(const std::string& name, const ExplorerHeaderTexts& header);

    // A loader batch ended: sorts again by the marked column, if any.
    void SortByMarkedColumn();

    // A column header was clicked: the column sorts descending when it was
    // marked ascending, else ascending, and takes the mark.
    void OnColumnClick(int column);

    void Sort(int column, bool ascending);

    // The row of a name (exact match), if any.
    std::optional<int> RowOf(const std::string& name) const;
    void RebuildRowIndex();

    // Selection and opening.
    void SetSelectedRow(int row);
    const std::string& SelectedName() const { return selected_name_; }
    // The selected file's path when it still exists (a double click opens it).
    std::optional<std::filesystem::path> PathToOpen() const;

    const ExplorerOptions& Options() const { return options_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<ExplorerColumnSpec>& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    std::u16string CellText(int row, int column) const;
    bool RowLoading(int row) const;
    const std::string& RowName(int row) const;

    // The marked column and direction; no column when none is marked.
    std::optional<int> SortColumn() const { return sort_column_; }
    bool SortAscending() const { return sort_ascending_; }

private:
    struct Row {
        ExplorerFileEntry file;
        ExplorerHeaderTexts header;
        bool loading = true;
    };

    int CompareRows(const Row& a, const Row& b, ExplorerColumn kind) const;
    void IndexRows();

    Listener* listener_ = nullptr;
    std::filesystem::path folder_;
    std::string selected_name_;
    ExplorerOptions options_;
    std::vector<ExplorerColumnSpec> columns_;
    std::vector<Row> rows_;
    std::map<std::string, int> row_index_;  // native file name to row
    std::optional<int> sort_column_;
    bool sort_ascending_ = true;
};

}  // namespace ovra
