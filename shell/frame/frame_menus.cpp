/*
 * Describes the frame's two menu bars as plain data and turns one such definition into a QMenu on
 * request. Small builder functions return the item lists, and a flag or a shared function lets
 * both bars use the same lists where they agree. BuildMenu walks a definition recursively, takes
 * each command's action from the FrameCommandMap and sets its status tip and tooltip. Because the
 * actions come from the map, a command keeps its enabled and checked state in whichever menu shows
 * it.
 */
#include "shell/frame/frame_menus.h"

#include "editor/calculators/calculator_windows.h"
#include "editor/view/text_edit_commands.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"

#include <QAction>
#include <QMenu>

namespace ovra {

namespace {

using Items = std::vector<MenuItemDefinition>;
namespace id = command_id;

// The text may carry a tab and a key, as in "&New\tCtrl+N". It stays whole in the definition and
// is split only when FrameCommandMap::Action makes the action.
MenuItemDefinition Item(const char* text, int command)
{
    return MenuItemDefinition{text, command, {}};
}
MenuItemDefinition Separator()
{
    return MenuItemDefinition{};
}
MenuItemDefinition Popup(const char* text, Items items)
{
    // A pop-up has 0 in place of a command id. AddItems tests for separators and pop-ups before it
    // reads the command, so this 0 does not reach the command map.
    return MenuItemDefinition{text, 0, std::move(items)};
}

// Both bars start with New and Open and end with the recent file entry and Exit. Print setup is
// spelled "Print Set&up..." with documents and "P&rint Setup..." without, so that one command gets
// two actions in the map, and a state has to go to both through Apply.
Items FileItems(bool documents)
{
    Items items{Item("&New\tCtrl+N", id::kFileNew), Item("&Open...\tCtrl+O", id::kFileOpen)};
    if (documents) {
        items.insert(items.end(), {Item("&Close", id::kFileClose), Item("&Save", id::kFileSave),
                                   Item("Save &As...", id::kFileSaveAs), Separator(),
                                   Item("&Print \tCtrl+P", id::kFilePrint), Item("Print Pre&view\tShift+Alt+P", id::kFilePrintPreview),
                                   Item("Print Set&up...", id::kFilePrintSetup)});
    } else {
        items.insert(items.end(), {Separator(), Item("P&rint Setup...", id::kFilePrintSetup)});
    }
    items.insert(items.end(), {Separator(), Item("Recent File", id::kRecentFile), Separator(),
                               Item("E&xit", id::kAppExit)});
    return items;
}

Items EditItems()
{
    // The keys are the frame's accelerators; with the focus in an editor the
    // view takes them first, so that its own enable rule decides.
    return {Item("&Undo\tCtrl+Z", id::kEditUndo),
            Item("&Redo\tCtrl+Y", id::kEditRedo),
            Separator(),
            Item("Cu&t\tCtrl+X", id::kEditCut),
            Item("&Copy\tCtrl+C", id::kEditCopy),
            Item("&Paste\tCtrl+V", id::kEditPaste),
            Separator(),
            Item("Select &All\tCtrl+A", id::kEditSelectAll),
            Separator(),
            Item("&Find...\tCtrl+F", editor_command::kFind),
            Item("R&eplace...\tCtrl+H", editor_command::kReplace),
            Item("Find &Next\tF3", editor_command::kFindNext),
            Item("Find &Prev\tShift+F3", editor_command::kFindPrevious),
            Separator(),
            Item("&Toggle Bookmark\tCtrl+F2", editor_command::kToggleBookmark),
            Item("Ne&xt Bookmark\tF2", editor_command::kNextBookmark),
            Item("Pr&ev Bookmark\tShift+F2", editor_command::kPreviousBookmark),
            Separator(),
            Item("Insert &File as text\tAlt+Shift+F", editor_command::kInsertFile),
            Separator(),
            Item("&Compress", editor_command::kCompress),
            Item("&Expand", editor_command::kExpand),
            Separator(),
            Item("&Renumber", editor_command::kRenumber),
            Item("Remove &Blocknumbers", editor_command::kRemoveBlockNumbers),
            Item("&Modify (+/*)", editor_command::kModifyValues),
            Item("R&otate (X->Y->Z)", editor_command::kRotate),
            Item("M&in/Max", editor_command::kProperties),
            Item("C&ycle time", editor_command::kCycleTime)};
}

Items ViewItems(bool documents)
{
    // The toolbar entries have the same texts in both bars and so share their actions. The
    // explorer toggle does not: it is "&Directory Window" on Alt+D with documents and "&Explorer
    // View" on Alt+E without, which gives one command two actions, each with its own key.
    Items items{Item("E&ditor Toolbar", id::kToggleEditToolbar), Item("&Backplot Toolbar", id::kToggleBackplotToolbar),
                Item("Mo&nitoring Toolbar", id::kToggleMonitoringToolbar),
                documents ? Item("&Directory Window\tAlt+D", id::kToggleExplorer)
                          : Item("&Explorer View\tAlt+E", id::kToggleExplorer)};
    if (documents) {
        items.insert(items.end(),
                     {Separator(), Item("Enable &Block Skip", id::kEnableBlockSkip),
                      Item("&Mouse wheel scrolls all", id::kMouseWheelScrollsAll),
                      Item("Scroll &bar scrolls all ", id::kScrollBarScrollsAll),
                      Item("Show &line numbers", id::kShowLineNumbers), Item("Show &Spaces", id::kShowSpaces),
                      Item("Show &EOB", id::kShowEob), Item("&Colorize editor", id::kColorizeEditor)});
    }
    items.insert(items.end(), {Separator(), Item("Small Toolbar Buttons", id::kSmallToolbarButtons)});
    return items;
}

Items Rs232Items()
{
    return {Item("&Transmit", id::kTransmit), Item("&Receive", id::kReceive), Item("&Terminal mode", id::kTerminalMode),
            Item("Tran&smit/REPOS", id::kTransmitRepos)};
}

Items ToolsItems()
{
    // The calculators come first, in the order of their table; the batch utilities are collected
    // apart because they go into a submenu further down.
    Items items;
    for (const CalculatorCommand& calculator : CalculatorCommands())
        items.push_back(Item(calculator.menu_text, calculator.id));
    Items cleanup;
    int index = 0;
    for (const BatchUtilityCommand& utility : kBatchUtilityCommands) {
        // The index is compared before it is raised, so the separator goes in front of the utility
        // at that position. Were the constant 3, utilities 0, 1 and 2 would stand above the line
        // and utility 3 would be the first below it. A constant at or past the end of the table
        // adds no separator.
        if (index++ == kBatchUtilitiesBeforeSeparator)
            cleanup.push_back(Separator());
        cleanup.push_back(Item(utility.menu_text, utility.id));
    }
    items.insert(items.end(), {Separator(), Item("&Calculator", id::kDesktopCalculator), Separator(),
                               Popup("&File cleanup", std::move(cleanup)),
                               Popup("&Directory log", {Item("&Create", id::kCreateDirectoryLog),
                                                        Item("&View", id::kViewDirectoryLog)})});
    return items;
}

Items SettingsItems()
{
    // "&Edit..." appears under both Colors and Fonts. The two do not share an action, since the
    // map compares texts only among the actions of one command id.
    return {Popup("&Colors", {Item("&Edit...", id::kEditorColors), Item("&Backplot...", id::kBackplotColors),
                              Item("&View graph/pie colors...", id::kGraphColors)}),
            Popup("&Fonts", {Item("&Edit...", id::kEditorFont), Item("&Printer...", id::kPrinterFont),
                             Item("&RS232 port...", id::kRs232Font), Item("&Dashboard...", id::kDashboardFont)}),
            Separator(),
            Item("&RS232 parameters...", id::kRs232Parameters),
            Item("&OvraDNC remote...", id::kRemoteSettings),
            Item("&Other options...", id::kOtherOptions)};
}

Items WindowItems()
{
    return {Item("&Cascade", id::kWindowCascade), Item("Tile &Horizontally", id::kWindowTileHorizontal),
            Item("Tile &Vertically", id::kWindowTileVertical), Item("&Arrange Icons", id::kWindowArrange), Separator(),
            Item("Smart Compare (2 files)", id::kSmartCompare)};
}

Items HelpItems()
{
    return {Item("&Help Topics", id::kHelpIndex), Separator(), Item("&Version", id::kAppAbout)};
}

MenuDefinition Top(const char* title, Items items)
{
    return MenuDefinition{"", title, std::move(items)};
}

}  // namespace

const std::vector<MenuDefinition>& MenuWithoutDocuments()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The calculator and batch utility tables are read at that moment only; a later
    // change to them would not show in the menu.
    static const std::vector<MenuDefinition> menus{Top("&File", FileItems(false)),  Top("&View", ViewItems(false)),
                                                   Top("&RS232", Rs232Items()),     Top("&Tools", ToolsItems()),
                                                   Top("&Settings", SettingsItems()), Top("&Help", HelpItems())};
    return menus;
}

const std::vector<MenuDefinition>& MenuWithDocuments()
{
    // Compared with the other bar this one adds Edit and Window and takes the longer File and View
    // lists. The order here is the order in the vector the caller gets.
    static const std::vector<MenuDefinition> menus{
        Top("&File", FileItems(true)),   Top("&Edit", EditItems()),         Top("&View", ViewItems(true)),
        Top("&RS232", Rs232Items()),     Top("&Tools", ToolsItems()),       Top("&Settings", SettingsItems()),
        Top("&Window", WindowItems()),   Top("&Help", HelpItems())};
    return menus;
}

namespace {

// The station's own commands that carry a status-bar prompt.
const char* FramePrompt(int command)
{
    // Commands without a prompt yield an empty string and not null, because ApplyEditorPrompt
    // looks at the first character without a null check. A new case must keep to that.
    switch (command) {
    case command_id::kEditorColors: return "Set editor colors";
    default: return "";
    }
}

// A command's status-bar prompt, "<status>\n<tooltip>": an editor command's
// from its table, a frame command's from FramePrompt.
void ApplyEditorPrompt(QAction& action, int command)
{
    // The editor table wins: FramePrompt is asked only for commands the table does not know. An
    // editor command with an empty prompt therefore gets no tip, even if FramePrompt had a text
    // for its id.
    const EditorCommandInfo* info = FindEditorCommand(command);
    const char* text = info != nullptr ? info->prompt : FramePrompt(command);
    if (*text == '\0')
        return;
    const QString prompt = QString::fromUtf8(text);
    const qsizetype newline = prompt.indexOf(QLatin1Char('\n'));
    // For "Cut the selection\nCut" the newline is at 17: the first 17 characters become the status
    // tip and "Cut" the tooltip. Without a newline the index is -1, for which left() returns the
    // whole string, and the tooltip stays as Qt derives it from the action's text.
    action.setStatusTip(prompt.left(newline));
    if (newline >= 0)
        action.setToolTip(prompt.mid(newline + 1));
}

void AddItems(QMenu& menu, const std::vector<MenuItemDefinition>& items, FrameCommandMap& commands)
{
    for (const MenuItemDefinition& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.IsPopup()) {
            // The new submenu is owned by the menu it is added to, and the recursion fills it with
            // the same command map, so nesting may go to any depth.
            QMenu* popup = menu.addMenu(QString::fromStdString(item.text));
            AddItems(*popup, item.items, commands);
        } else {
            // Adding an action to a menu does not give the menu ownership of it. The map's owner
            // keeps it, so a menu can be deleted and built again while its actions, with their
            // state and connections, live on.
            QAction* action = commands.Action(item.command, QString::fromStdString(item.text));
            // Runs again when an existing action is reused. That is harmless, since the prompt
            // depends on the command id alone.
            ApplyEditorPrompt(*action, item.command);
            menu.addAction(action);
        }
    }
}

}  // namespace

QMenu* BuildMenu(const MenuDefinition& definition, FrameCommandMap& commands, QWidget* parent)
{
    // Each call makes a new menu, owned by the parent when one is given. With a null parent the
    // caller has to delete it.
    auto* menu = new QMenu(QString::fromStdString(definition.title), parent);
    AddItems(*menu, definition.items, commands);
    return menu;
}

}  // namespace ovra
