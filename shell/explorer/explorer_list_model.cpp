/*
 * Keeps the rows and columns of a file list and turns them into cell text, without drawing
 * anything. SetFiles replaces the list with rows still marked as loading, FillRow later puts each
 * file's header texts into its row by name, and SortByMarkedColumn restores the order once a batch
 * is in. Cell text is built on demand from the stored values, while sorting compares the stored
 * values themselves. Row numbers change with a sort, so the name index is rebuilt and the listener
 * told only after the rows are in place.
 */
#include "shell/explorer/explorer_list_model.h"

#include "foundation/no_case.h"
#include "foundation/text_conversion.h"
#include "foundation/time_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <numeric>

namespace ovra {
namespace {

// Indexed by the numeric value of the size unit in SetupColumns, so the order here must follow the
// enumerators.
constexpr std::u16string_view kSizeTitles[] = {u"Size/Bytes", u"Size/Feet", u"Size/Meters"};
constexpr double kMetresPerByte = 0.00254;  // a byte is a tenth of an inch of punched tape
constexpr double kFeetPerMetre = 3.2808;

// Widens byte by byte, which is right only for ASCII such as the formatted numbers and dates
// passed in here.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Cuts to kMaxHeaderTextBytes; a cut inside a UTF-8 sequence moves back to
// its first byte, so a long valid text does not turn into code-page text.
std::string CutHeaderText(const std::string& text)
{
    if (text.size() <= kMaxHeaderTextBytes)
        return text;
    std::size_t cut = kMaxHeaderTextBytes;
    // Tests the first byte that would be dropped. If a two-byte character occupies offsets 32766
    // and 32767, byte 32767 is a continuation, so the cut moves to 32766 and the whole character
    // goes. Three steps back suffice because a UTF-8 sequence has at most four bytes.
    const auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    for (int back = 0; back < 3 && cut > 0 && continuation(cut); ++back)
        --cut;
    if (continuation(cut))
        cut = kMaxHeaderTextBytes;  // not UTF-8: cut where the byte count says
    return text.substr(0, cut);
}

// A file name for display: control characters (a Linux name may hold a line
// feed) show as U+FFFD so every row stays one line.
std::u16string DisplayName(const std::string& name)
{
    std::u16string text = FromUtf8(std::string_view(name));
    std::replace_if(text.begin(), text.end(), [](char16_t ch) { return ch < 0x20 || ch == 0x7F; }, u'\uFFFD');
    return text;
}

// Uses only operator< and never subtracts, because a difference of unsigned sizes would wrap
// instead of going negative.
template <class T>
int CompareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::u16string FormatExplorerSize(std::uint64_t size, ExplorerSizeUnit unit)
{
    // Must come before the switch, or the marker value would be printed as if it were a real size.
    if (size == kUnknownFileSize)
        return {};
    switch (unit) {
    case ExplorerSizeUnit::SizeInBytes:
        return Ascii(fmt::format("{}", size));
    case ExplorerSizeUnit::SizeInFeet:
        // 120 bytes give 120 * 0.00254 = 0.3048 metres, times 3.2808 is just under one foot and
        // prints as "1.00".
        return Ascii(fmt::format("{:.2f}", static_cast<double>(size) * kMetresPerByte * kFeetPerMetre));
    case ExplorerSizeUnit::SizeInMeters:
        return Ascii(fmt::format("{:.2f}", static_cast<double>(size) * kMetresPerByte));
    }
    return {};
}

std::u16string FormatExplorerDate(Ticks time)
{
    if (time == 0)
        return {};
    // Floor division: a time before 1970 still rounds down to its second.
    const Ticks seconds = time / kTicksPerSecond - (time % kTicksPerSecond < 0 ? 1 : 0);
    // Integer division truncates toward zero, so one tick before 1970 would give second 0; the
    // negative remainder subtracts one and gives -1.
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr)
        return {};
    return Ascii(FormatEnglishTm("%m/%d/%Y %I:%M:%S %p", local));
}

void ExplorerListModel::SetupColumns(const ExplorerOptions& options)
{
    options_ = options;
    columns_.clear();
    // The order of these calls fixes the column numbers that clicks, sorting and CellText use.
    // Date and Size move from 3 and 4 to 4 and 5 when the second comment is shown, so code should
    // go by the kind, not the number.
    columns_.push_back({ExplorerColumn::FileName, u"Filename on disk", false, u"Filename on disk", 2, 1});
    columns_.push_back({ExplorerColumn::ProgramName, u"Filename in program", false, u"Filename in program", 1, 1});
    columns_.push_back({ExplorerColumn::Comment, u"Comment", false, u"Comment", 3, 1});
    if (options.ShowSecondComment)
        columns_.push_back({ExplorerColumn::SecondComment, u"Second comment", false, u"Comment", 3, 1});
    columns_.push_back({ExplorerColumn::Date, u"Date", true, u"Date", 6, 1});
    const auto unit = static_cast<std::size_t>(options.SizeUnit);
    // The width text stays "Size/Bytes" for every unit, so the column starts 1.5 times that text
    // wide whichever title it has.
    columns_.push_back({ExplorerColumn::Size, unit < std::size(kSizeTitles) ? std::u16string(kSizeTitles[unit]) : u"",
                        true, u"Size/Bytes", 3, 2});
    // Only sets the mark; no rows are moved here, so the given order stands until the next sort.
    sort_column_ = 0;
    sort_ascending_ = true;
}

void ExplorerListModel::SetFiles(const std::filesystem::path& folder, std::vector<ExplorerFileEntry> files,
                                 const ExplorerOptions& options)
{
    rows_.clear();
    rows_.reserve(files.size());
    for (ExplorerFileEntry& file : files)
        rows_.push_back({std::move(file), {}, true});
    IndexRows();
    folder_ = folder;
    SetupColumns(options);
    // Told last, so a view that reads back at once finds rows, index, folder and columns that
    // belong together.
    if (listener_ != nullptr)
        listener_->OnListReset();
}

void ExplorerListModel::IndexRows()
{
    row_index_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        row_index_[rows_[i].file.name] = static_cast<int>(i);  // a name twice keeps the later row
}

void ExplorerListModel::RebuildRowIndex() { IndexRows(); }

std::optional<int> ExplorerListModel::RowOf(const std::string& name) const
{
    const auto found = row_index_.find(name);
    if (found == row_index_.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> ExplorerListModel::FillRow(const std::string& name, const ExplorerHeaderTexts& header)
{
    // Looked up by name on each call, since a sort between two headers may have moved the row.
    const std::optional<int> row = RowOf(name);
    if (!row)
        return std::nullopt;
    Row& target = rows_[static_cast<std::size_t>(*row)];
    // Cleared even when the header failed, so the cells turn from "Loading..." to empty. The row
    // is not re-sorted here; that waits for SortByMarkedColumn.
    target.loading = false;
    target.header.ok = header.ok;
    if (header.ok) {
        target.header.program_name = CutHeaderText(header.program_name);
        target.header.comment = CutHeaderText(header.comment);
        target.header.second_comment = options_.ShowSecondComment ? CutHeaderText(header.second_comment) : "";
    } else {
        target.header = {{}, {}, {}, false};
    }
    if (listener_ != nullptr)
        listener_->OnRowFilled(*row);
    return row;
}

void ExplorerListModel::SortByMarkedColumn()
{
    if (sort_column_)
        Sort(*sort_column_, sort_ascending_);
}

void ExplorerListModel::OnColumnClick(int column)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // With column 0 marked ascending, a click on column 2 sorts it ascending, a second click
    // descending and a third ascending again. With no mark the comparison is false, so the sort is
    // ascending.
    const bool ascending = !(sort_column_ == column && sort_ascending_);
    sort_column_ = column;
    sort_ascending_ = ascending;
    Sort(column, ascending);
}

// Gives a negative, zero or positive result for ascending order; Sort reverses the test for
// descending. Dates and sizes compare as numbers, not as their formatted text.
int ExplorerListModel::CompareRows(const Row& a, const Row& b, ExplorerColumn kind) const
{
    // Texts of a row still loading compare as the "Loading..." its cell shows.
    const auto text = [](const Row& row, const std::string& loaded) -> std::string_view {
        return row.loading ? std::string_view("Loading...") : std::string_view(loaded);
    };
    switch (kind) {
    case ExplorerColumn::FileName:
        return CompareNoCase(a.file.name, b.file.name);
    case ExplorerColumn::ProgramName:
        return CompareNoCase(text(a, a.header.program_name), text(b, b.header.program_name));
    case ExplorerColumn::Comment:
        return CompareNoCase(text(a, a.header.comment), text(b, b.header.comment));
    case ExplorerColumn::SecondComment:
        return CompareNoCase(text(a, a.header.second_comment), text(b, b.header.second_comment));
    case ExplorerColumn::Date:
        return CompareValues(a.file.last_write, b.file.last_write);
    case ExplorerColumn::Size:
        return CompareValues(a.file.size, b.file.size);
    }
    return 0;
}

void ExplorerListModel::Sort(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount() || rows_.empty())
        return;
    const ExplorerColumn kind = columns_[static_cast<std::size_t>(column)].kind;
    const auto before = [&](const Row& a, const Row& b) {
        const int result = CompareRows(a, b, kind);
        // Both directions are strict, so equal rows are never "before" each other, as the standard
        // sort algorithms require.
        return ascending ? result < 0 : result > 0;
    };
    // Already in order (a listing's own order by name, a batch that changed
    // nothing the column shows): a stable sort would move nothing.
    if (std::is_sorted(rows_.begin(), rows_.end(), before))
        return;
    // Row numbers are sorted instead of the rows, because the listener needs to know where each
    // old row went.
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: rows that compare equal keep their order, in either direction.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return before(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> new_row_of(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Inverts the order: names c, a, b sort to order {1, 2, 0}, which makes new_row_of {2, 0,
        // 1}, so old row 0 is now row 2.
        new_row_of[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[i])]));
    }
    rows_ = std::move(sorted);
    // Must precede the notification, as the index still holds the old row numbers.
    RebuildRowIndex();
    if (listener_ != nullptr)
        listener_->OnRowsSorted(new_row_of);
}

void ExplorerListModel::SetSelectedRow(int row)
{
    // Keeps the name and not the number, so the selection stays on its file through a sort. A row
    // out of range leaves the earlier selection.
    if (row >= 0 && row < RowCount())
        selected_name_ = rows_[static_cast<std::size_t>(row)].file.name;
}

std::optional<std::filesystem::path> ExplorerListModel::PathToOpen() const
{
    if (selected_name_.empty())
        return std::nullopt;
    std::filesystem::path path = folder_ / selected_name_;
    // With an error code the check does not throw; a failed query counts as not existing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;
    return path;
}

// Unlike CellText, which returns empty text, this and RowName throw std::out_of_range for a bad
// row; a negative one becomes a huge index.
bool ExplorerListModel::RowLoading(int row) const { return rows_.at(static_cast<std::size_t>(row)).loading; }

const std::string& ExplorerListModel::RowName(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).file.name;
}

std::u16string ExplorerListModel::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const auto header_text = [&r](const std::string& text) {
        return r.loading ? std::u16string(kLoadingText) : FromUtf8(std::string_view(text));
    };
    switch (columns_[static_cast<std::size_t>(column)].kind) {
    case ExplorerColumn::FileName:
        return DisplayName(r.file.name);
    case ExplorerColumn::ProgramName:
        return header_text(r.header.program_name);
    case ExplorerColumn::Comment:
        return header_text(r.header.comment);
    case ExplorerColumn::SecondComment:
        return header_text(r.header.second_comment);
    case ExplorerColumn::Date:
        return FormatExplorerDate(r.file.last_write);
    case ExplorerColumn::Size:
        return FormatExplorerSize(r.file.size, options_.SizeUnit);
    }
    return {};
}

}  // namespace ovra
