#include "monitoring/dashboards/dashboard_wnd.h"

#include "monitoring/dashboards/dashboard.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace ovra {

CDashboardWnd::CDashboardWnd(QWidget* parent) : QWidget(parent), m_dashboard(std::make_shared<Dashboard>()) {}

CDashboardWnd::~CDashboardWnd() = default;

void CDashboardWnd::ProcessEvents() {}

bool CDashboardWnd::event(QEvent* event)
{
    // QWidget::event runs the subclass's closeEvent, which may refuse.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Close && event->isAccepted()) {
        OnDestroy();
    }
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && isWindow()) {
        KeepModalDialogOnTop();
    }
    return handled;
}

void CDashboardWnd::KeepModalDialogOnTop()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == this || isAncestorOf(modal)) {
        return;
    }
    // After the window system has mapped or raised this window: raised now,
    // the dialog would go under it again.
    QTimer::singleShot(0, modal, [modal] {
        if (modal->isVisible()) {
            modal->raise();
            modal->activateWindow();
        }
    });
}

void CDashboardWnd::OnDestroy()
{
    // Moved out first, so a second close calls nothing and the callback may
    // safely replace or clear the member while it runs.
    auto callback = std::move(m_onDestroy);
    m_onDestroy = nullptr;
    if (callback) {
        callback(this);
    }
}

void CDashboardWnd::RestoreOuterFrame(int left, int top, int right, int bottom)
{
    const std::int64_t saved_width = std::int64_t{right} - left;
    const std::int64_t saved_height = std::int64_t{bottom} - top;
    if (saved_width <= 0 || saved_height <= 0) {
        return;
    }
    const QSize frame_extra = frameGeometry().size() - size();
    const auto client_extent = [](std::int64_t outer, int frame) {
        return static_cast<int>(std::clamp<std::int64_t>(outer - frame, 1, QWIDGETSIZE_MAX));
    };
    move(left, top);
    resize(client_extent(saved_width, frame_extra.width()), client_extent(saved_height, frame_extra.height()));
}

}  // namespace ovra
