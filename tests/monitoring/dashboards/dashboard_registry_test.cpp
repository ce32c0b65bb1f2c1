/*
 * Follows an event from a post on the registry, through the queues of the registered dashboards,
 * to the drain that turns it into flags for repainting, restarting or a new layout. Events and
 * resets wait in separate queues, and a relayout request is a flag beside them. A drain uses up
 * what it reads, so the tests look at a second drain or at the queue lengths after the first. The
 * last test posts on one thread while another registers and removes dashboards.
 */
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/dashboards/dashboard_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

namespace ovra {
namespace {

// Takes events until the queue gives none, so the dashboard is left empty and later counts start
// from zero.
std::vector<DashboardEvent> Drain(Dashboard& dashboard)
{
    std::vector<DashboardEvent> events;
    while (auto event = dashboard.TakeEvent()) {
        events.push_back(*event);
    }
    return events;
}

DashboardEvent Changed(const MachineSpecifier& machine)
{
    return {machine.Packed(), DashboardEvent::kMachineChanged};
}

TEST(DashboardRegistry, PostsReachEveryRegisteredDashboardInOrderAndNoOtherOne)
{
    DashboardRegistry registry;
    registry.PostEvent(MachineSpecifier(1, 2, 3), DashboardEvent::kMachineChanged);  // nobody listens: nothing happens

    auto first = std::make_shared<Dashboard>();
    auto second = std::make_shared<Dashboard>();
    auto outside = std::make_shared<Dashboard>();
    registry.Insert(first);
    // A second entry would deliver each event to this dashboard twice and break the comparison
    // below.
    registry.Insert(first);  // stays once
    registry.Insert(second);
    registry.Insert(nullptr);
    registry.Erase(outside);  // absent: ignored
    EXPECT_EQ(registry.Count(), 2u);

    registry.PostEvent(MachineSpecifier(1, 2, 3), DashboardEvent::kMachineChanged);
    // The second event carries kind 1, which a drain ignores. The registry still passes it on,
    // since filtering happens in the drain.
    const std::vector<DashboardEvent> batch{Changed(MachineSpecifier(0, 0, 0)), {0x0705'0002u, 1}};
    registry.PostEvents(batch);
    registry.PostEvents({});

    const std::vector<DashboardEvent> expected{Changed(MachineSpecifier(1, 2, 3)), batch[0], batch[1]};
    EXPECT_EQ(Drain(*first), expected);
    EXPECT_EQ(Drain(*second), expected);
    EXPECT_EQ(outside->QueuedEvents(), 0u);

    registry.Erase(second);
    registry.PostEvent(MachineSpecifier(4, 5, 6), DashboardEvent::kMachineChanged);
    EXPECT_EQ(first->QueuedEvents(), 1u);
    EXPECT_EQ(second->QueuedEvents(), 0u);
    EXPECT_FALSE(registry.Contains(second));
}

TEST(DashboardRegistry, APostTrimsTheResetQueueToTheNewestThousand)
{
    DashboardRegistry registry;
    auto dashboard = std::make_shared<Dashboard>();
    registry.Insert(dashboard);
    // Pushing alone applies no limit: all 1005 resets stay queued until a post to the registry
    // cuts them down.
    for (int n = 0; n < 1005; ++n) {
        dashboard->PushReset(Changed(MachineSpecifier(0, 0, 0)));
    }
    EXPECT_EQ(dashboard->QueuedResets(), 1005u);
    registry.PostEvent(MachineSpecifier(0, 1, 1), DashboardEvent::kMachineChanged);
    EXPECT_EQ(dashboard->QueuedResets(), Dashboard::kMaxResets);
    EXPECT_EQ(dashboard->QueuedEvents(), 1u);  // the event queue has no limit of its own
}

TEST(DashboardRegistry, RelayoutIsTakenOnceByTheNextDrain)
{
    DashboardRegistry registry;
    auto dashboard = std::make_shared<Dashboard>();
    registry.Insert(dashboard);
    registry.RequestRelayout();
    const auto shows_all = [](const MachineSpecifier&) { return true; };
    EXPECT_TRUE(DrainDashboard(*dashboard, shows_all).relayout);
    EXPECT_FALSE(DrainDashboard(*dashboard, shows_all).relayout);
}

// The machine the drained dashboard shows.
constexpr MachineSpecifier kShown(0, 3, 4);

// One row of the drain test: what is queued and whether a repaint is expected. The name also
// becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct DrainCase {
    const char* name;
    std::vector<DashboardEvent> events;
    bool repaint;
};

// Keeps the test names free of the object's bytes.
void PrintTo(const DrainCase& c, std::ostream* out)
{
    *out << c.name;
}

class DashboardDrain : public ::testing::TestWithParam<DrainCase> {};

TEST_P(DashboardDrain, RepaintsOnceWhenAShownMachineChangedAndEmptiesTheQueue)
{
    Dashboard dashboard;
    dashboard.Append(GetParam().events);
    int asked = 0;
    const DashboardWork work = DrainDashboard(dashboard, [&](const MachineSpecifier& machine) {
        ++asked;
        return machine == kShown;
    });
    EXPECT_EQ(work.repaint, GetParam().repaint);
    EXPECT_EQ(dashboard.QueuedEvents(), 0u);
    // An upper bound, so the drain is free to skip the question for events it ignores by kind or
    // once a repaint is settled.
    EXPECT_LE(asked, static_cast<int>(GetParam().events.size()));
}

// Packed words with a group or channel past the valid range (the specifier
// type itself never holds them).
constexpr std::uint32_t kGroup16 = (16u << 16) | (4u << 24);
// The group starts at bit 16 and the channel at bit 24, which gives 0x04100000 for the word above
// and 0x08030000 here.
constexpr std::uint32_t kChannel8 = (3u << 16) | (8u << 24);

// In other_kinds_ignored the machine is the shown one, so the kind alone holds the repaint back.
// In last_of_many two events that call for nothing come first, so the drain has to read on to the
// third.
INSTANTIATE_TEST_SUITE_P(
    Events, DashboardDrain,
    ::testing::Values(DrainCase{"nothing", {}, false},
                      DrainCase{"shown_changed", {Changed(kShown)}, true},
                      DrainCase{"shown_twice", {Changed(kShown), Changed(kShown)}, true},
                      DrainCase{"kind_0_counts", {{kShown.Packed(), 0}}, true},
                      DrainCase{"other_kinds_ignored", {{kShown.Packed(), 1}, {kShown.Packed(), 2}, {kShown.Packed(), 4}},
                                false},
                      DrainCase{"not_shown", {Changed(MachineSpecifier(1, 3, 4))}, false},
                      DrainCase{"group_16", {{kGroup16, 3}}, false},
                      DrainCase{"channel_8", {{kChannel8, 3}}, false},
                      DrainCase{"last_of_many", {{kShown.Packed(), 2}, Changed(MachineSpecifier(0, 0, 0)), Changed(kShown)},
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DashboardDrain, ATimelineRestartsOnAResetAndEveryDashboardEmptiesTheResetQueue)
{
    // Two resets give one restart, and just for the accumulated view. The other view empties the
    // queue all the same, so old resets can't pile up or cause a restart later.
    for (const AccumulatedView view : {AccumulatedView::kNo, AccumulatedView::kYes}) {
        Dashboard dashboard;
        dashboard.PushReset(Changed(kShown));
        dashboard.PushReset(Changed(kShown));
        const DashboardWork work = DrainDashboard(dashboard, [](const MachineSpecifier&) { return true; }, view);
        EXPECT_EQ(work.restart, view == AccumulatedView::kYes);
        EXPECT_EQ(dashboard.QueuedResets(), 0u);
        EXPECT_FALSE(DrainDashboard(dashboard, [](const MachineSpecifier&) { return true; }, view).restart);
    }
}

// A post copies the set and visits the copy without the registry's lock: a
// dashboard erased and dropped meanwhile stays alive until its visit is over,
// and the registry stays usable while dashboards are visited.
TEST(DashboardRegistryThreads, DashboardsComeAndGoWhilePostsRun)
{
    DashboardRegistry registry;
    auto kept = std::make_shared<Dashboard>();
    // Registered before the thread starts and never erased, so it must receive all 2000 posts.
    registry.Insert(kept);
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int n = 0; n < 2000; ++n) {
            registry.PostEvent(MachineSpecifier(0, n % 16, n % 8), DashboardEvent::kMachineChanged);
            if (n % 100 == 0) {
                registry.RequestRelayout();
            }
        }
        done = true;
    });
    while (!done) {
        auto passing = std::make_shared<Dashboard>();
        registry.Insert(passing);
        registry.Erase(passing);
        // `passing` dies here unless a post still visits it.
    }
    // The thread uses the registry and the flag by reference, so it has to end before they go out
    // of scope. Joining also makes sure that no post is still running when the counts are read.
    poster.join();
    EXPECT_EQ(kept->QueuedEvents(), 2000u);
    EXPECT_EQ(registry.Count(), 1u);
}

}  // namespace
}  // namespace ovra
