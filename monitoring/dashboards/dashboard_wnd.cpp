#include "monitoring/dashboards/dashboard_wnd.h"

#include "monitoring/dashboards/dashboard.h"

#include <QEvent>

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
    return handled;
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
