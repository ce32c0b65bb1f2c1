#pragma once

#include <span>

namespace ovra {

// The editor view's commands as the main frame's menus, toolbars and keys
// send them to the active view. The view handles those it has a handler for
// (TextEditView::HandleCommand); the others stay disabled until their
// handler exists.
namespace editor_command {
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kSelectAll = 57642;
inline constexpr int kInsertFile = 32806;
inline constexpr int kFind = 32820;
inline constexpr int kReplace = 32821;
inline constexpr int kFindNext = 32822;
inline constexpr int kFindPrevious = 32823;
inline constexpr int kToggleBookmark = 32824;
inline constexpr int kNextBookmark = 32825;
inline constexpr int kPreviousBookmark = 32826;
inline constexpr int kPreviousTool = 31001;
inline constexpr int kNextTool = 31002;
inline constexpr int kRenumber = 32852;
inline constexpr int kRemoveBlockNumbers = 32853;
inline constexpr int kCompress = 32854;
inline constexpr int kExpand = 32855;
inline constexpr int kModifyValues = 32856;
inline constexpr int kRotate = 32857;
inline constexpr int kProperties = 32858;
inline constexpr int kCycleTime = 32943;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;
}  // namespace editor_command

// One command of the view: its menu text (a key after a tab) and its
// status-bar prompt, "<status text>\n<tooltip>" (empty: none).
struct EditorCommandInfo {
    int id;
    const char* menu_text;
    const char* prompt;
};

// Every command of the view, in the order of the table the menus follow.
std::span<const EditorCommandInfo> EditorCommands();
// The command's entry; null for an id that is not the view's.
const EditorCommandInfo* FindEditorCommand(int id);

}  // namespace ovra
