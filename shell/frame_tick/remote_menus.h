#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// Commands of the remote menus and of the Edit toolbar buttons that the tick
// shows or hides.
namespace remote_command {
inline constexpr int kReceive = 32770;  // receive with the current serial setup (Edit toolbar)
inline constexpr int kTransmit = 32771;  // transmit with the current serial setup (Edit toolbar)
inline constexpr int kOvraRemote = 32945;
inline constexpr int kDetailedDashboard = 32949;
inline constexpr int kTimelineDashboard = 32950;
inline constexpr int kDetailedGraphDashboard = 32951;
inline constexpr int kShiftGraph = 32952;
inline constexpr int kShiftPie = 32953;
inline constexpr int kDetailedTimelineDashboard = 32954;
inline constexpr int kDisplayAllMachines = 32955;
inline constexpr int kCreateDisplayList = 32960;
inline constexpr int kShopFloorDashboard = 32965;
inline constexpr int kDepartmentDashboard = 32966;
inline constexpr int kCurrentShiftStart = 32980;
inline constexpr int kPreviousShiftStart = 32981;
}  // namespace remote_command

// One item of a menu: a command, a separator or a pop-up.
struct MenuItemDefinition {
    std::string text;                       // with its '&' mnemonic; empty for a separator
    int command = 0;                        // 0 for a separator or a pop-up
    std::vector<MenuItemDefinition> items;  // a pop-up's items; empty otherwise

    bool IsSeparator() const { return text.empty(); }
    bool IsPopup() const { return !items.empty(); }
};

// A menu that the frame inserts as a pop-up of its menu bar.
struct MenuDefinition {
    std::string resource;  // the name the menu is known by ("CORLA_MENU")
    std::string title;     // the text of the pop-up in the menu bar
    std::vector<MenuItemDefinition> items;
};

// "CORLA_MENU" as the pop-up "Machines": the all-machines display and the
// remote send/receive command.
const MenuDefinition& MachinesMenu();
// "REMOTE_MENU" as the pop-up "Monitoring": the dashboards, the display list,
// the shift views and the shift start reports.
const MenuDefinition& MonitoringMenu();

// Where a menu goes "just behind" the item whose text equals `after` exactly
// (case-sensitive): that item's position + 1; position 0 when no item has
// that text.
int PositionBehind(const std::vector<std::string>& items, std::string_view after);

}  // namespace ovra
