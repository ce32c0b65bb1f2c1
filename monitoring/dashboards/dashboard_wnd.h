#pragma once

#include "machines/history/history_totals_cache.h"
#include "machines/registry/machine_specifier.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class QEvent;

namespace ovra {

class Dashboard;

// The base of every dashboard window. It owns the window's Dashboard model,
// which the main frame registers with the DashboardRegistry while the window
// is open, and it tells the frame when the window goes.
//
// The frame holds each window through a shared pointer; a window is closed
// for good when its close is accepted (the Qt form of being destroyed): then
// m_onDestroy runs once, after the subclass's own close handling. The holder
// must not release its last pointer inside that call; the frame keeps it
// until its next tick.
class CDashboardWnd : public QWidget {
    Q_OBJECT

public:
    explicit CDashboardWnd(QWidget* parent = nullptr);
    ~CDashboardWnd() override;

    // Drains the model and repaints when one of the window's machines
    // changed (DrainDashboard has the shared steps). Called once a second by
    // the main frame's timer; the base does nothing.
    virtual void ProcessEvents();

    // Never empty.
    const std::shared_ptr<Dashboard> m_dashboard;
    // Set by the frame when it registers the window; empty otherwise.
    std::function<void(CDashboardWnd*)> m_onDestroy;

protected:
    bool event(QEvent* event) override;

    // Places the window at a saved outer frame (screen coordinates, as the
    // dashboards' position files hold it); Qt sizes the client inside it.
    // A rectangle without area (a damaged file) keeps the creator's
    // placement. Widths are computed in 64 bits and held to Qt's largest.
    void RestoreOuterFrame(int left, int top, int right, int bottom);

    // The figures of the machine's live history, kept from one paint to the
    // next: its time per status, counts and OEE each walk its whole shift.
    HistoryTotalsCache& TotalsOf(const MachineSpecifier& machine) { return totals_[machine.Packed()]; }

private:
    // The close was accepted: hands the window to m_onDestroy, which runs at most once.
    void OnDestroy();
    // A dashboard shown or activated while a modal dialog of another window
    // is open puts the dialog back above it, so the user's next click still
    // reaches the dialog.
    void KeepModalDialogOnTop();

    std::unordered_map<std::uint32_t, HistoryTotalsCache> totals_;  // by packed machine; references stay valid
};

}  // namespace ovra
