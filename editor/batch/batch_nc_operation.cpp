/*
 * Keeps the menu, caption and description texts of the batch operations in one constant table and
 * answers lookups by operation or by menu command id. A row's position equals the operation's
 * numeric value, so the rows must stay in enum order. The pointers handed out lead into that table
 * and stay valid while the program runs. Whether an operation rewrites the file is decided by a
 * separate switch, so a new operation needs an entry in both places.
 */
#include "editor/batch/batch_nc_operation.h"

#include <array>

namespace ovra {
namespace {

// The Cincinnati850 title keeps its old spelling "Cincinatti850": it is the
// caption users know.
constexpr std::array<BatchNcOperationInfo, 9> kOperations{{
    {BatchNcOperation::EobCleanup, 32942, "&End of Block cleanup", "EOB cleanup", "clean EOB characters"},
    {BatchNcOperation::BlankLineCleanup, 32944, "&Blank line", "Blank line cleanup",
     "cleanup blank lines at the beginning of the file"},
    {BatchNcOperation::InsertFilenameComment, 32962, "&Insert filename as comment", "Insert filename comment",
     "insert the filename as a comment after the program number"},
    {BatchNcOperation::RenameToFirstComment, 32963, "&Rename file to first comment", "Rename to first comment",
     "rename the file to the first comment"},
    {BatchNcOperation::PercentSearch, 33009, "% &Sign search", "Search for percent", "search for the percent sign"},
    {BatchNcOperation::OkumaHeader, 32961, "&Okuma format", "Create OKUMA header",
     "try to create a OKUMA style header"},
    {BatchNcOperation::RenameToProgramNumber, 33008, "Rename to &G-Code program number", "Rename to program number",
     "rename the file to the program number"},
    {BatchNcOperation::Pc2100Header, 33007, "&PC2100 format", "Create PC2100 header",
     "try to create a PC2100 style header"},
    {BatchNcOperation::Cincinnati850Header, 33006, "C&incinnati850 format", "Create Cincinatti850 header",
     "try to create a Cincinnati850 style header"},
}};

}  // namespace

std::span<const BatchNcOperationInfo> BatchNcOperations() { return kOperations; }

const BatchNcOperationInfo* FindBatchNcOperation(BatchNcOperation operation)
{
    // The value is the row number. A number cast to the enum may lie outside it, so the range is
    // checked first: 5 gives the Okuma row, -1 and 9 give null.
    const int index = static_cast<int>(operation);
    if (index < 0 || index >= static_cast<int>(kOperations.size()))
        return nullptr;
    return &kOperations[static_cast<std::size_t>(index)];
}

const BatchNcOperationInfo* FindBatchNcCommand(int command_id)
{
    // Command ids are not in sequence (33009 is followed by 32961), so they are searched for and
    // not computed from the row.
    for (const BatchNcOperationInfo& info : kOperations) {
        if (info.command_id == command_id)
            return &info;
    }
    return nullptr;
}

bool RewritesFile(BatchNcOperation operation)
{
    // Without a default label a compiler can warn when a new operation is missing here; values
    // outside the enum reach the return below.
    switch (operation) {
    case BatchNcOperation::EobCleanup:
    case BatchNcOperation::BlankLineCleanup:
    case BatchNcOperation::InsertFilenameComment:
    case BatchNcOperation::OkumaHeader:
    case BatchNcOperation::Pc2100Header:
    case BatchNcOperation::Cincinnati850Header: return true;
    case BatchNcOperation::RenameToFirstComment:
    case BatchNcOperation::PercentSearch:
    case BatchNcOperation::RenameToProgramNumber: return false;
    }
    return false;
}

}  // namespace ovra
