/*
 * Checks when a dashboard window reports its closing and what is left of its dashboard afterwards.
 * The window has a dashboard from construction on, apart from any registry, and calls its callback
 * when a close is accepted. A refused close leaves the callback unused, so a later close can still
 * report.
 */
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "tests/support/widget_suite.h"

#include <QCloseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra {
namespace {

class RefusingDashboard final : public CDashboardWnd {
public:
    bool refuse = true;

protected:
    // Doesn't call the base handler. Qt hands over the event already accepted, so doing nothing
    // lets the close go through, and ignoring it makes close() return false.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse) {
            event->ignore();
        }
    }
};

class DashboardWnd : public test::WidgetSuite {};

TEST_F(DashboardWnd, AClosedWindowCallsItsCallbackOnceAndARefusedCloseNever)
{
    RefusingDashboard window;
    ASSERT_NE(window.m_dashboard, nullptr);
    std::vector<CDashboardWnd*> calls;
    window.m_onDestroy = [&](CDashboardWnd* closing) { calls.push_back(closing); };
    window.show();

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(calls.empty());

    window.refuse = false;
    EXPECT_TRUE(window.close());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], &window);

    // The callback is spent by the first accepted close: showing and closing the same window again
    // adds no call.
    window.show();
    window.close();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DashboardWnd, AWindowNeverRegisteredOrDestroyedWithEventsQueuedGoesCleanly)
{
    DashboardRegistry registry;
    auto other = std::make_shared<Dashboard>();
    registry.Insert(other);
    std::weak_ptr<Dashboard> model;
    {
        auto window = std::make_unique<CDashboardWnd>();
        // A weak pointer adds no owner, so it can tell whether the window was the dashboard's last
        // one.
        model = window->m_dashboard;
        const DashboardEvent events[] = {{MachineSpecifier(0, 1, 1).Packed(), 3}, {MachineSpecifier(0, 1, 2).Packed(), 3}};
        window->m_dashboard->Append(events);
        window->ProcessEvents();  // the base drains nothing
        EXPECT_EQ(window->m_dashboard->QueuedEvents(), 2u);
        window->show();
        window->close();  // no callback set
    }
    EXPECT_TRUE(model.expired());
    EXPECT_EQ(registry.Count(), 1u);
    registry.PostEvent(MachineSpecifier(0, 2, 2), DashboardEvent::kMachineChanged);
    EXPECT_EQ(other->QueuedEvents(), 1u);
}

}  // namespace
}  // namespace ovra
