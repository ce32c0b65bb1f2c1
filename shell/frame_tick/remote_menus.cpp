/*
 * Holds the fixed contents of the two remote menus as plain data and works out where a menu
 * belongs in a bar. The frame's tick passes both results to the menu sink.
 */
#include "shell/frame_tick/remote_menus.h"

#include <algorithm>

namespace ovra {

namespace {

MenuItemDefinition Command(std::string text, int command)
{
    // The empty item list keeps IsPopup false, so the entry counts as a command.
    return MenuItemDefinition{std::move(text), command, {}};
}

MenuItemDefinition Separator()
{
    // The default item has an empty text, which is what IsSeparator tests.
    return MenuItemDefinition{};
}

}  // namespace

const MenuDefinition& MachinesMenu()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const MenuDefinition menu{
        "CORLA_MENU",
        "Machines",
        {
            Command("&Display All Machines", remote_command::kDisplayAllMachines),
            Separator(),
            Command("&OvraDNC remote", remote_command::kOvraRemote),
        },
    };
    return menu;
}

const MenuDefinition& MonitoringMenu()
{
    // The shift entry has command 0 and items of its own, which makes it a nested pop-up.
    static const MenuDefinition menu{
        "REMOTE_MENU",
        "Monitoring",
        {
            Command("&Detailed Dashboard", remote_command::kDetailedDashboard),
            Command("Detailed &Graph Dashboard", remote_command::kDetailedGraphDashboard),
            Command("&Timeline Dashboard", remote_command::kTimelineDashboard),
            Command("Detailed &Timeline Dashboard", remote_command::kDetailedTimelineDashboard),
            Command("&Shop-floor Dashboard", remote_command::kShopFloorDashboard),
            Command("Depa&rtment Dashboard", remote_command::kDepartmentDashboard),
            Separator(),
            Command("&Create list to Display", remote_command::kCreateDisplayList),
            Separator(),
            MenuItemDefinition{"&View detailed shift",
                               0,
                               {
                                   Command("&Graph", remote_command::kShiftGraph),
                                   Command("&Piechart", remote_command::kShiftPie),
                               }},
            Separator(),
            Command("&Start of current shift", remote_command::kCurrentShiftStart),
            Command("Start &of previous shift", remote_command::kPreviousShiftStart),
        },
    };
    return menu;
}

int PositionBehind(const std::vector<std::string>& items, std::string_view after)
{
    // The '&' is part of the comparison: in "&File", "&Edit", a search for "&File" gives 0 + 1 =
    // 1, while "File" matches nothing and gives 0.
    const auto found = std::find(items.begin(), items.end(), after);
    // Not found counts as position -1, so the menu goes first.
    return found == items.end() ? 0 : static_cast<int>(found - items.begin()) + 1;
}

}  // namespace ovra
