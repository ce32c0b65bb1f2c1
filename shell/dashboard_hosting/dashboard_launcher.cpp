/*
 * Turns menu commands and rotation steps into dashboard windows. Both lead through ShowDashboard
 * to ShowOrCreateDashboard, which reuses a window found in the host's list or makes and registers
 * a new one. The launcher stores only the kinds; whether a window is open is always read from the
 * host.
 */
#include "shell/dashboard_hosting/dashboard_launcher.h"

#include "foundation/clock.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/dashboard_hosting/dashboard_rotation_step.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QSize>
#include <QWidget>

namespace ovra {

namespace {

constexpr QSize kNoFrameClient(800, 600);

}  // namespace

DashboardLauncher::DashboardLauncher(DashboardHost& host, QWidget* frame) : host_(host), frame_(frame) {}

void DashboardLauncher::AddKind(DashboardKind kind)
{
    const auto index = static_cast<std::size_t>(kind.position);
    // `at` throws for a position outside the array, whereas Kind answers null for one.
    kinds_.at(index) = std::move(kind);
}

bool DashboardLauncher::HasKind(RotatingDashboard position) const
{
    return Kind(position) != nullptr;
}

const DashboardKind* DashboardLauncher::Kind(RotatingDashboard position) const
{
    const auto index = static_cast<std::size_t>(position);
    return index < kinds_.size() && kinds_[index] ? &*kinds_[index] : nullptr;
}

std::shared_ptr<CDashboardWnd> DashboardLauncher::FindDashboard(RotatingDashboard position) const
{
    const DashboardKind* kind = Kind(position);
    if (kind == nullptr) {
        return nullptr;
    }
    for (const auto& window : host_.Windows()) {
        if (kind->is_kind(*window)) {
            return window;
        }
    }
    return nullptr;
}

std::shared_ptr<CDashboardWnd> DashboardLauncher::ShowDashboard(RotatingDashboard position)
{
    const DashboardKind* kind = Kind(position);
    if (kind == nullptr) {
        return nullptr;
    }
    // DashboardKindAt does not check its index; the non-null kind above proves that it is in
    // range.
    return ShowOrCreateDashboard(host_, frame_, *kind, DashboardKindAt(position).window_text);
}

std::shared_ptr<CDashboardWnd> ShowOrCreateDashboard(DashboardHost& host, QWidget* frame, const DashboardKind& kind,
                                                     const char* window_text)
{
    for (const auto& open : host.Windows()) {
        if (kind.is_kind(*open)) {
            open->showNormal();
            open->raise();
            open->activateWindow();
            return open;
        }
    }

    const QSize client = frame != nullptr ? frame->size() : kNoFrameClient;
    const int half_width = client.width() / 2;
    const int half_height = client.height() / 2;
    // An empty `make` counts as a window that could not be made.
    std::shared_ptr<CDashboardWnd> window = kind.make ? kind.make() : nullptr;
    if (!window) {
        ShowMessageBox(QStringLiteral("Could not create %1 window").arg(QString::fromUtf8(window_text)));
        return nullptr;
    }
    window->setWindowTitle(QString::fromUtf8(window_text));
    window->move(0, 0);
    // A 1280 x 720 frame gives 639 x 359, and no frame gives 399 x 299. The lower bound of 1
    // matters for a tiny frame, where half the size less one would be zero or negative.
    window->resize(std::max(1, half_width - 1), std::max(1, half_height - 1));
    window->show();
    // Initialisation follows placing and showing, so it can override the default place.
    // Registration comes last, so the host never lists a window that is not initialised.
    kind.initialize(*window);
    host.RegisterDashboardWindow(window);
    return window;
}

std::optional<RotatingDashboard> DashboardLauncher::CommandKind(int command)
{
    for (const DashboardKindInfo& info : kDashboardKinds) {
        if (info.command == command) {
            return info.position;
        }
    }
    return std::nullopt;
}

bool DashboardLauncher::OnShowDashboardCommand(int command)
{
    const auto position = CommandKind(command);
    if (!position || !HasKind(*position)) {
        return false;
    }
    ShowDashboard(*position);
    return true;
}

bool DashboardLauncher::IsCommandEnabled(int command) const
{
    const auto position = CommandKind(command);
    return position && HasKind(*position);
}

void DashboardLauncher::RotateDashboards(DashboardRotation& rotation)
{
    // A dashboard raised now would cover the dialog the user is answering
    // and take the click meant for it: the rotation waits, and the step that
    // fell due meanwhile is taken on the first tick after the dialog closes.
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    DashboardRotation record = rotation;
    const RotationStep step =
        StepRotation(record, NowTicks(), [this](RotatingDashboard position) { return HasKind(position); });
    rotation = record;
    // The record is already written back, so the display time starts afresh even when nothing
    // changes on screen. With no position to show, or the same one again, the open windows stay as
    // they are.
    if (!step.switched || step.next == step.previous || step.next < 0) {
        return;
    }
    const auto next = static_cast<RotatingDashboard>(step.next);
    // Must be asked before ShowDashboard, which would create the window and make the answer always
    // true.
    const bool existed = FindDashboard(next) != nullptr;
    for (const DashboardKindInfo& info : kDashboardKinds) {
        if (auto open = FindDashboard(info.position)) {
            // This hides the next dashboard too if it is open. It stays in the host's list, so
            // ShowDashboard finds it and brings it back.
            open->hide();
        }
    }
    // A window made just now keeps the size and place it was given at creation.
    if (auto shown = ShowDashboard(next); shown && existed) {
        shown->showMaximized();
    }
}

}  // namespace ovra
