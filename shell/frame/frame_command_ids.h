#pragma once

namespace ovra {

// Menu and toolbar command ids of the main frame's menus, toolbars and bars.
// The remote menus' ids are in shell/frame_tick/remote_menus.h.
namespace command_id {
// File
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintDirect = 57608;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kRecentFile = 57616;
inline constexpr int kAppExit = 57665;
// Edit (the editor's)
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditFind = 57636;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditReplace = 57641;
inline constexpr int kEditSelectAll = 57642;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
// View
inline constexpr int kToggleEditToolbar = 32990;
inline constexpr int kToggleBackplotToolbar = 32991;
inline constexpr int kToggleMonitoringToolbar = 32992;
inline constexpr int kToggleExplorer = 32872;
inline constexpr int kSmallToolbarButtons = 32989;
inline constexpr int kEnableBlockSkip = 1949;
inline constexpr int kMouseWheelScrollsAll = 32875;
inline constexpr int kScrollBarScrollsAll = 32876;
inline constexpr int kShowLineNumbers = 32870;
inline constexpr int kShowSpaces = 32873;
inline constexpr int kShowEob = 32874;
inline constexpr int kColorizeEditor = 32871;
// RS232
inline constexpr int kTransmit = 32931;
inline constexpr int kReceive = 32932;
inline constexpr int kTerminalMode = 32933;
inline constexpr int kTransmitRepos = 32936;
// Tools
inline constexpr int kDesktopCalculator = 32937;
inline constexpr int kCreateDirectoryLog = 32941;
inline constexpr int kViewDirectoryLog = 32976;
// Settings
inline constexpr int kEditorColors = 32890;
inline constexpr int kBackplotColors = 32891;
inline constexpr int kGraphColors = 32895;
inline constexpr int kEditorFont = 32892;
inline constexpr int kPrinterFont = 32893;
inline constexpr int kRs232Font = 32894;
inline constexpr int kDashboardFont = 32896;
inline constexpr int kRs232Parameters = 32934;
inline constexpr int kRemoteSettings = 32946;
inline constexpr int kOtherOptions = 32930;
// Window
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTileHorizontal = 57651;
inline constexpr int kWindowTileVertical = 57652;
inline constexpr int kSmartCompare = 32861;
// Help
inline constexpr int kAppAbout = 57664;
inline constexpr int kHelpIndex = 57667;
inline constexpr int kHelp = 57669;
inline constexpr int kContextHelp = 57670;
inline constexpr int kHelpDefault = 57671;
// Backplot (the editor's child frame and view)
inline constexpr int k3DPlot = 34003;
inline constexpr int k2DPlot = 34004;
inline constexpr int kPreviousTool = 31001;
inline constexpr int kNextTool = 31002;
// Editor: the Insert key switches every view between insert and overwrite
inline constexpr int kToggleInsert = 59140;
}  // namespace command_id

// Control ids of the frame's bars.
inline constexpr int kStatusBarId = 59393;
inline constexpr int kEditToolbarId = 108;
inline constexpr int kBackplotToolbarId = 208;
inline constexpr int kMonitoringToolbarId = 210;
inline constexpr int kExplorerBarId = 32881;

// The file-cleanup utilities: command, menu text, operation number.
struct BatchUtilityCommand {
    int id;
    const char* menu_text;
    int operation;
};
inline constexpr BatchUtilityCommand kBatchUtilityCommands[] = {
    {32942, "&End of Block cleanup", 0},
    {32944, "&Blank line", 1},
    {32962, "&Insert filename as comment", 2},
    {32963, "&Rename file to first comment", 3},
    {33009, "% &Sign search", 4},
    {32961, "&Okuma format", 5},
    {33008, "Rename to &G-Code program number", 6},
    {33007, "&PC2100 format", 7},
    {33006, "C&incinnati850 format", 8},
};
// The separator of the "&File cleanup" menu comes before this many items.
inline constexpr int kBatchUtilitiesBeforeSeparator = 5;

}  // namespace ovra
