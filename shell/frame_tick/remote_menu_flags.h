#pragma once

namespace ovra {

// RemoteMenuFlags: the process-wide value that tells the main frame's tick
// which remote menu bars it still has to extend. 0 means that no server with
// an install folder is configured (the tick then hides the remote bars every
// second). Read and written on the UI thread only.
namespace remote_menu_flag {
inline constexpr int kAddWithoutDocuments = 1;    // still to add to the menu bar shown without documents
inline constexpr int kAddWithDocuments = 2;       // still to add to the menu bar shown with documents
inline constexpr int kAddedWithoutDocuments = 4;  // added there
inline constexpr int kAddedWithDocuments = 8;     // added there
}  // namespace remote_menu_flag

// What the start-up settings loader and the remote server settings command do
// once the first configured server has an install folder: ask for both menu
// bars, unless the flags were already set (the menus stay until the program
// ends, so they are never asked for twice).
constexpr int RequestRemoteMenus(int flags)
{
    return flags == 0 ? remote_menu_flag::kAddWithoutDocuments | remote_menu_flag::kAddWithDocuments : flags;
}

}  // namespace ovra
