#include "monitoring/dashboards/dashboard_wnd.h"

#include "monitoring/dashboards/dashboard.h"

#include <QEvent>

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

}  // namespace ovra
