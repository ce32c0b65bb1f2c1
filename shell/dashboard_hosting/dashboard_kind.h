#pragma once

#include "remote/dashboard_rotation.h"

#include <array>
#include <functional>
#include <memory>

namespace ovra {

class CDashboardWnd;

// The five dashboard kinds in rotation order, with the frame's command and
// the window text of each.
struct DashboardKindInfo {
    RotatingDashboard position;
    const char* window_text;
    int command;
};

inline constexpr std::array<DashboardKindInfo, kRotatingDashboardCount> kDashboardKinds = {{
    {RotatingDashboard::Detailed, "Detailed Dashboard", 32949},                   // "&Detailed Dashboard"
    {RotatingDashboard::DetailedGraph, "Detailed Graph Dashboard", 32951},        // "Detailed &Graph Dashboard"
    {RotatingDashboard::DetailedTimeline, "Detailed Timeline Dashboard", 32954},  // "Detailed &Timeline Dashboard"
    {RotatingDashboard::Timeline, "Timeline Dashboard", 32950},                   // "&Timeline Dashboard"
    {RotatingDashboard::ShopFloor, "Shop-floor Dashboard", 32965},                // "&Shop-floor Dashboard"
}};

const DashboardKindInfo& DashboardKindAt(RotatingDashboard position);

// How the frame makes and recognises the windows of one kind: the class's
// own creation and initialisation, and its dynamic type.
struct DashboardKind {
    RotatingDashboard position = RotatingDashboard::Detailed;
    // A new window object; null when it cannot be made.
    std::function<std::shared_ptr<CDashboardWnd>()> make;
    // The class's Initialize, after the window was placed and shown.
    std::function<void(CDashboardWnd&)> initialize;
    // Whether an open window is of this kind's class.
    std::function<bool(const CDashboardWnd&)> is_kind;

    // The kind of `Window`, made by `make` (which returns a shared_ptr to a
    // Window) and initialised by its Initialize().
    template <class Window, class Make>
    static DashboardKind Of(RotatingDashboard position, Make make)
    {
        return {position, [make = std::move(make)]() -> std::shared_ptr<CDashboardWnd> { return make(); },
                [](CDashboardWnd& window) { static_cast<Window&>(window).Initialize(); },
                [](const CDashboardWnd& window) { return dynamic_cast<const Window*>(&window) != nullptr; }};
    }
};

}  // namespace ovra
