#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovra {

class ExplorerListModel;

// What "Search in results" looks in.
struct ExplorerSearch {
    std::u16string text;
    bool names_on_disk = true;      // "Filename on disk"
    bool names_in_programs = true;  // "Filename in program"
    bool comments = true;           // "Comment" and, when shown, "Second comment"
};

// One pass over the list's rows from the row after `selection_mark` (-1: from
// the first row), wrapping after the last, the mark's own row last: the first
// row in which a chosen column contains the text, case folded on both sides
// by the foundation's upper-casing. Cells still "Loading..." are searched as
// they stand. Nothing in an empty list or with no column chosen.
std::optional<int> FindInList(const ExplorerListModel& list, int selection_mark, const ExplorerSearch& search);

// "No occurrences of "text" found."
std::u16string NotFoundMessage(std::u16string_view text);

}  // namespace ovra
