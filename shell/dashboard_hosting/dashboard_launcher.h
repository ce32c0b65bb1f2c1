#pragma once

#include "shell/dashboard_hosting/dashboard_kind.h"

#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace ovra {

class CDashboardWnd;
class DashboardHost;
struct DashboardRotation;

// The frame's dashboard commands and rotation, apart from the frame: at most
// one window of each kind, shown or created on a command or by the rotation,
// and registered with the frame's DashboardHost. UI thread only.
//
// Dashboards are top-level windows without a parent, placed on the screen
// from (0, 0) at half the frame's client size; the host's list keeps them.
class DashboardLauncher {
public:
    // `host` outlives the launcher; `frame` (may be null: then 800 x 600 is
    // halved) gives the client size the new windows take half of.
    DashboardLauncher(DashboardHost& host, QWidget* frame);

    // A kind this build can show; a later one of the same position replaces it.
    void AddKind(DashboardKind kind);
    bool HasKind(RotatingDashboard position) const;

    // CMainFrame::FindDashboard: the first open window of the kind's class.
    std::shared_ptr<CDashboardWnd> FindDashboard(RotatingDashboard position) const;

    // CMainFrame::ShowDetailedDashboard and its twins: an open window of the
    // kind is restored and brought forward; else a new one is made, placed
    // at (0, 0) with half the frame's client width and height less one
    // pixel, shown, initialised (which may restore its saved place) and
    // registered. A window that cannot be made gives "Could not create {}
    // window". Null when none is shown.
    std::shared_ptr<CDashboardWnd> ShowDashboard(RotatingDashboard position);

    // CMainFrame::OnShowDashboardCommand: 32949, 32951, 32954, 32950, 32965.
    // False for another command or a kind this build does not have.
    bool OnShowDashboardCommand(int command);
    // Whether the command's menu item is enabled: its kind exists here.
    bool IsCommandEnabled(int command) const;
    static std::optional<RotatingDashboard> CommandKind(int command);

    // CMainFrame::RotateDashboards: one step of the rotation at NowTicks on
    // the application's record (written back whether or not it switched).
    // On a switch to another position every open dashboard of the five
    // kinds is hidden and the next one shown; one that was open already is
    // shown maximised. Kinds this build lacks take no part. While a modal
    // dialog of the station is open nothing happens at all: the rotation
    // goes on with the first call after it closes.
    void RotateDashboards(DashboardRotation& rotation);

private:
    const DashboardKind* Kind(RotatingDashboard position) const;

    DashboardHost& host_;
    QWidget* frame_;
    std::array<std::optional<DashboardKind>, kRotatingDashboardCount> kinds_;
};

// The show-or-create procedure of ShowDashboard for any kind, also one
// outside the rotation (its `position` is not read): the first open window
// of the kind's class is restored and brought forward; else a new one is
// made, titled `window_text`, placed, shown, initialised and registered with
// `host`. Null when none is shown.
std::shared_ptr<CDashboardWnd> ShowOrCreateDashboard(DashboardHost& host, QWidget* frame, const DashboardKind& kind,
                                                     const char* window_text);

}  // namespace ovra
