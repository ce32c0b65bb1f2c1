/*
 * Holds the editor view's command table and the two ways to read it: the whole table in order, and
 * a lookup by command id. The table is a constexpr array of string literals, so what either
 * function hands out stays valid for the whole run and is not freed by the caller. Two entries,
 * the tool commands, have both texts empty, so code that shows the texts must cope with that.
 * Nothing here runs a command.
 */
#include "editor/view/text_edit_commands.h"

#include <algorithm>
#include <array>

namespace ovra {

namespace {

namespace id = editor_command;

// Later commands (find, bookmarks, tools, renumbering, the value dialogs,
// printing) are listed with their texts so that their handlers only add code.
constexpr std::array kCommands = {
    EditorCommandInfo{id::kUndo, "&Undo\tCtrl+Z", "Undo the last action\nUndo"},
    EditorCommandInfo{id::kRedo, "&Redo\tCtrl+Y", "Redo the previously undone action\nRedo"},
    EditorCommandInfo{id::kCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard\nCut"},
    EditorCommandInfo{id::kCopy, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard\nCopy"},
    EditorCommandInfo{id::kPaste, "&Paste\tCtrl+V", "Insert Clipboard contents\nPaste"},
    EditorCommandInfo{id::kSelectAll, "Select &All\tCtrl+A", "Select the entire document\nSelect All"},
    EditorCommandInfo{id::kInsertFile, "Insert &File as text\tAlt+Shft+F",
                      "Insert another file into the current file as text\nInsert File as Text"},
    EditorCommandInfo{id::kFind, "&Find...\tCtrl+F", "Find the specified text\nFind"},
    EditorCommandInfo{id::kReplace, "R&eplace...\tCtrl+H", "Replace specific text with different text\nReplace"},
    EditorCommandInfo{id::kFindNext, "Find &Next\tF3", "Find the next occurrence\nFind Next"},
    EditorCommandInfo{id::kFindPrevious, "Find &Prev\tShft+F3", "Find the previous occurrence\nFind Previous"},
    EditorCommandInfo{id::kToggleBookmark, "&Toggle Bookmark\tCtrl+F2", "Set or clear a bookmark\nToggle Bookmark"},
    EditorCommandInfo{id::kNextBookmark, "Ne&xt Bookmark\tF2", "Go to the next bookmark\nNext Bookmark"},
    EditorCommandInfo{id::kPreviousBookmark, "Pr&ev Bookmark\tShft+F2",
                      "Go to the previous bookmark\nPrevious Bookmark"},
    EditorCommandInfo{id::kPreviousTool, "", ""},
    EditorCommandInfo{id::kNextTool, "", ""},
    EditorCommandInfo{id::kRenumber, "&Renumber", "Insert 'N' blocknumbers in each line\nRenumber"},
    EditorCommandInfo{id::kRemoveBlockNumbers, "Remove &Blocknumbers",
                      "Remove 'N' blocknumbers from each line\nRemove blocknumber"},
    EditorCommandInfo{id::kCompress, "&Compress", "Remove spaces\nRemove spaces"},
    EditorCommandInfo{id::kExpand, "&Expand", "Insert spaces\nInsert spaces"},
    EditorCommandInfo{id::kModifyValues, "&Modify (+/*)", "Add, divide, multiply an address value\nModify"},
    EditorCommandInfo{id::kRotate, "R&otate (X->Y->Z)", "Rotate X, Y, Z axes\nRotate"},
    EditorCommandInfo{id::kProperties, "M&in/Max", "Minimum and maximum values\nMin/Max"},
    EditorCommandInfo{id::kCycleTime, "C&ycle time", "Estimate the cycle time\nCycle time"},
    EditorCommandInfo{id::kPrint, "&Print...", "Print the active document\nPrint"},
    EditorCommandInfo{id::kPrintDirect, "Print &Direct", "Print the active document directly\nPrint Direct"},
    EditorCommandInfo{id::kPrintPreview, "Print Pre&view", "Display full pages\nPrint Preview"},
};

}  // namespace

// The span views the static table without copying it. Its order is that of the entries above, so
// the place a new command gets in the array is also its place for whoever walks the span.
std::span<const EditorCommandInfo> EditorCommands()
{
    return kCommands;
}

// A linear scan that stops at the first entry with the id, so a second entry with the same id
// would not be found. For example 57635 gives the Cut entry, while 0 matches nothing and gives
// null, which the caller has to test before reading the texts.
const EditorCommandInfo* FindEditorCommand(int command)
{
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(), [command](const EditorCommandInfo& info) {
            return info.id == command;
        });
    // Points into the table itself, so the pointer may be kept and equals the address of the same
    // entry in EditorCommands().
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace ovra
