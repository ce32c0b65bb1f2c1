#pragma once

#include <span>
#include <string_view>

namespace ovra {

// One clean-up or conversion that the batch utilities apply to every file of
// a folder. The values are the numbers the "&File cleanup" commands pass.
enum class BatchNcOperation : int {
    EobCleanup = 0,             // every line end CR LF
    BlankLineCleanup = 1,       // blank lines at the start dropped
    InsertFilenameComment = 2,  // comments after the program number become the file name
    RenameToFirstComment = 3,   // file renamed after its first comment
    PercentSearch = 4,          // files without "%" listed in "Percent.txt"
    OkumaHeader = 5,            // "$NAME.MIN%" header, "$" and "%" lines dropped
    RenameToProgramNumber = 6,  // file renamed after its first program number + ".TXT"
    Pc2100Header = 7,           // (PGM, NAME="...") before a first line ":..."
    Cincinnati850Header = 8,    // (MSG, FILE = ...) after a first line ":..."
};

// What the shell and the dialogue show of an operation.
struct BatchNcOperationInfo {
    BatchNcOperation operation;
    int command_id;                // the "&File cleanup" menu command
    std::string_view menu_text;
    std::string_view title;        // caption of the folder picker
    std::string_view description;  // completes "This utility will ... for all files in"
};

// The nine operations in menu order (their values in turn). The submenu puts
// a separator after kBatchNcMenuSeparatorAfter.
std::span<const BatchNcOperationInfo> BatchNcOperations();
inline constexpr BatchNcOperation kBatchNcMenuSeparatorAfter = BatchNcOperation::PercentSearch;

// The row of an operation; null for a value outside the nine.
const BatchNcOperationInfo* FindBatchNcOperation(BatchNcOperation operation);
// The row of a menu command; null for any other id.
const BatchNcOperationInfo* FindBatchNcCommand(int command_id);

// The six operations that write the file anew (the others rename it or only
// read it).
bool RewritesFile(BatchNcOperation operation);

}  // namespace ovra
