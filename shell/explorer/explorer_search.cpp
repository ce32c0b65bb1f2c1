/*
 * Searches the texts a file list displays, row by row, and words the message for a search without
 * a match. FindInList first picks the columns that the search options allow, then compares
 * upper-cased cell text with the upper-cased search text. It only returns a row; moving the
 * selection is left to the caller.
 */
#include "shell/explorer/explorer_search.h"

#include "foundation/wide_char.h"
#include "shell/explorer/explorer_list_model.h"

#include <vector>

namespace ovra {
namespace {

std::u16string UpperCase(std::u16string text)
{
    for (char16_t& ch : text)
        ch = static_cast<char16_t>(ToUpperWide(ch));
    return text;
}

// Collects column numbers by kind, so it holds whether or not the second comment column is
// present. Date and Size are never searched.
std::vector<int> SearchedColumns(const ExplorerListModel& list, const ExplorerSearch& search)
{
    std::vector<int> columns;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        switch (list.Columns()[static_cast<std::size_t>(column)].kind) {
        case ExplorerColumn::FileName:
            if (search.names_on_disk)
                columns.push_back(column);
            break;
        case ExplorerColumn::ProgramName:
            if (search.names_in_programs)
                columns.push_back(column);
            break;
        case ExplorerColumn::Comment:
        case ExplorerColumn::SecondComment:
            if (search.comments)
                columns.push_back(column);
            break;
        default: break;
        }
    }
    return columns;
}

}  // namespace

std::optional<int> FindInList(const ExplorerListModel& list, int selection_mark, const ExplorerSearch& search)
{
    const int rows = list.RowCount();
    if (rows == 0)
        return std::nullopt;
    const std::vector<int> columns = SearchedColumns(list, search);
    if (columns.empty())
        return std::nullopt;
    const std::u16string sought = UpperCase(search.text);
    // With 5 rows and mark 1 the visits run 2, 3, 4, 0, 1. The remainder needs the check for zero
    // rows above.
    const int start = selection_mark < 0 ? 0 : (selection_mark + 1) % rows;
    for (int visited = 0; visited < rows; ++visited) {
        const int row = (start + visited) % rows;
        for (const int column : columns) {
            // An empty search text is found in any cell, so the first row visited is returned.
            if (UpperCase(list.CellText(row, column)).find(sought) != std::u16string::npos)
                return row;
        }
    }
    return std::nullopt;
}

std::u16string NotFoundMessage(std::u16string_view text)
{
    std::u16string message = u"No occurrences of \"";
    message += text;
    message += u"\" found.";
    return message;
}

}  // namespace ovra
