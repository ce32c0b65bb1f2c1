/*
 * Exercises the host of dashboard windows together with the registry that queues events for their
 * models. Registering a window enters it in both, and closing it takes it out of both at once.
 * Posting only queues; the windows are called when the host runs its processing pass, in the order
 * of registration. A closed window's object stays alive until a later pass releases it, so it is
 * not destroyed inside its own close.
 */
#include "shell/dashboard_hosting/dashboard_host.h"

#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "tests/shell/recording_dashboard.h"
#include "tests/shell/remote_station.h"
#include "tests/support/widget_suite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::RecordingDashboard;

class DashboardHostTest : public test::WidgetSuite {
protected:
    std::shared_ptr<RecordingDashboard> Open(std::string name)
    {
        // Each window appends its name to the shared list when it is processed, so the list shows
        // both who was called and in which order.
        auto window = std::make_shared<RecordingDashboard>(std::move(name), &calls_);
        window->show();
        host_.RegisterDashboardWindow(window);
        return window;
    }

    void Post() { registry_.PostEvent(MachineSpecifier(0, 1, 2), DashboardEvent::kMachineChanged); }

    // The order of these members matters: the host is declared last and so destroyed first, while
    // the registry it unregisters from and the list its windows write to still exist.
    DashboardRegistry registry_;
    std::vector<std::string> calls_;
    DashboardHost host_{registry_, nullptr};
};

TEST_F(DashboardHostTest, OpenWindowsGetEventsInOrderAndAClosedOneNothingMore)
{
    auto a = Open("A");
    auto b = Open("B");
    auto c = Open("C");
    host_.RegisterDashboardWindow(a);  // again: still one entry
    host_.RegisterDashboardWindow(nullptr);
    EXPECT_EQ(host_.Windows().size(), 3u);
    EXPECT_EQ(registry_.Count(), 3u);
    EXPECT_EQ(host_.FindDashboard<RecordingDashboard>(), a);

    Post();
    host_.ProcessDashboardEvents();
    EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(b->seen.size(), 1u);

    // A weak pointer lets the test watch the window without owning it; after the reset below, only
    // the host can be keeping it alive.
    std::weak_ptr<RecordingDashboard> closed = b;
    b->close();
    b.reset();
    EXPECT_EQ(registry_.Count(), 2u);
    ASSERT_EQ(host_.Windows().size(), 2u);
    EXPECT_EQ(host_.Windows()[0], a);
    EXPECT_EQ(host_.Windows()[1], c);
    EXPECT_FALSE(closed.expired());  // not released inside its own close

    Post();
    // The model left the registry on close, so this second event never reaches its queue although
    // the object still exists.
    EXPECT_EQ(closed.lock()->m_dashboard->QueuedEvents(), 0u);
    calls_.clear();
    host_.ProcessDashboardEvents();
    EXPECT_EQ(calls_, (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(closed.expired());
    EXPECT_EQ(a->seen.size(), 2u);
}

TEST_F(DashboardHostTest, ACloseCallbackForAWindowNotInTheListOnlyErasesItsModel)
{
    auto open = Open("open");
    RecordingDashboard stranger("stranger");
    // Entered directly, so the registry knows the model while the host has no window for it.
    registry_.Insert(stranger.m_dashboard);
    host_.OnDashboardClosed(&stranger);
    host_.OnDashboardClosed(nullptr);
    EXPECT_FALSE(registry_.Contains(stranger.m_dashboard));
    EXPECT_TRUE(registry_.Contains(open->m_dashboard));
    EXPECT_EQ(host_.Windows().size(), 1u);
    EXPECT_TRUE(static_cast<bool>(open->m_onDestroy));
}

TEST_F(DashboardHostTest, WindowsClosedWhileThePassRunsAreNeitherUsedAfterwardsNorProcessed)
{
    std::weak_ptr<RecordingDashboard> a = Open("A");
    auto b = Open("B");
    std::weak_ptr<RecordingDashboard> c = Open("C");
    // The callback is stored in the window itself, so capturing a shared pointer would form a
    // cycle and the window would never expire.
    a.lock()->during = [a] { a.lock()->close(); };  // closed inside its own processing
    // C already has the event queued but is closed before its turn, so the pass has to leave it
    // out.
    b->during = [c] { c.lock()->close(); };         // closes a window later in the list
    Post();
    host_.ProcessDashboardEvents();
    EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(host_.Windows().size(), 1u);
    EXPECT_EQ(registry_.Count(), 1u);

    // C may be gone by the next pass, and locking its weak pointer would then give null.
    b->during = nullptr;
    calls_.clear();
    host_.ProcessDashboardEvents();
    // B is called again although nothing new was posted: the pass visits each open window.
    EXPECT_EQ(calls_, (std::vector<std::string>{"B"}));
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(c.expired());
}

TEST_F(DashboardHostTest, AHostThatGoesFirstLeavesNoWindowRegisteredNorCallingBack)
{
    auto survivor = std::make_shared<RecordingDashboard>("survivor");
    {
        DashboardHost host(registry_, nullptr);
        host.RegisterDashboardWindow(survivor);
        EXPECT_EQ(registry_.Count(), 1u);
    }
    EXPECT_EQ(registry_.Count(), 0u);
    // The window outlives the host, so a callback left in place would call into a destroyed object
    // on the close below.
    EXPECT_FALSE(static_cast<bool>(survivor->m_onDestroy));
    survivor->show();
    EXPECT_TRUE(survivor->close());
}

// With the network thread running.
class DashboardHostRemote : public DashboardHostTest {};

TEST_F(DashboardHostRemote, ARegistrationAsksOnlyTheOfflineServersForTheirConfiguration)
{
    test::FakeOvradncServer servers[3];
    test::RemoteStation station({&servers[0], &servers[1], &servers[2]});
    // Server 0 is marked online before the registration, which is why it receives no request at
    // all.
    station.flags->Set(0, true);
    DashboardHost host(registry_, station.client.get());
    host.RegisterDashboardWindow(std::make_shared<RecordingDashboard>("D"));

    // Servers 1 and 2 go the whole way online; server 0 was skipped.
    ASSERT_TRUE(test::Eventually([&] { return station.flags->IsOnline(1) && station.flags->IsOnline(2); }));
    EXPECT_EQ(test::CountRequests(servers[1], "GET", "/api/config"), 1u);
    EXPECT_EQ(test::CountRequests(servers[2], "GET", "/api/config"), 1u);
    EXPECT_TRUE(servers[0].Requests().empty());
}

}  // namespace
}  // namespace ovra
