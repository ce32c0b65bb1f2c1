/*
 * Checks how a menu command or a rotation step leads to a dashboard window, where that window is
 * placed and when the rotation moves on. A command number selects a kind, the kind makes the
 * window, and the host registers it so that its model receives events. An open window is restored
 * instead of being made twice. The rotation state holds the current position, the time of the last
 * switch and a display time per position; a manual clock supplies the time. The last two tests put
 * real dashboards in place of the small counting windows.
 */
#include "shell/dashboard_hosting/dashboard_launcher.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/dashboard_hosting/dashboard_rotation_step.h"
#include "shell/dashboard_hosting/department_dashboard_kind.h"
#include "shell/dashboard_hosting/table_dashboard_kinds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"
#include "tests/support/widget_suite.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra {
namespace {

constexpr Ticks kSecond = kTicksPerSecond;

// A dashboard class per position, counting its initialisations.
template <int Position>
class KindWindow final : public CDashboardWnd {
public:
    // Counted so that a test can tell a restored window, which stays at 1, from one set up again.
    void Initialize() { ++initialized; }
    int initialized = 0;
};

// Each position gets a window type of its own, so a cast to that type also proves that the right
// kind was opened.
template <int Position>
DashboardKind TestKind()
{
    return DashboardKind::Of<KindWindow<Position>>(static_cast<RotatingDashboard>(Position),
                                                   [] { return std::make_shared<KindWindow<Position>>(); });
}

class DashboardLauncherTest : public test::WidgetSuite {
protected:
    // Positions 2 and 4 get no kind, which the tests for missing kinds rely on. With the frame at
    // 800 by 600, a new window measures 800 / 2 - 1 = 399 by 600 / 2 - 1 = 299.
    void SetUp() override
    {
        frame_.resize(800, 600);
        launcher_.AddKind(TestKind<0>());
        launcher_.AddKind(TestKind<1>());
        launcher_.AddKind(TestKind<3>());
    }

    template <int Position>
    std::shared_ptr<KindWindow<Position>> Open() const
    {
        // Null when no such window is open, because casting an empty pointer gives an empty one.
        return std::dynamic_pointer_cast<KindWindow<Position>>(
            launcher_.FindDashboard(static_cast<RotatingDashboard>(Position)));
    }

    // Rotates at `seconds` and gives the position then current.
    int RotateAt(Ticks seconds)
    {
        // Sets an absolute time instead of adding to it, so a test can also turn the clock back.
        clock_.Set(seconds * kSecond);
        launcher_.RotateDashboards(rotation_);
        return rotation_.current_index;
    }

    // The override refers to the clock, and the launcher to the host and the frame, so each is
    // declared after what it uses and destroyed before it.
    ManualClock clock_{0};
    ScopedClockOverride clock_override_{clock_};
    QWidget frame_;
    DashboardRegistry registry_;
    DashboardHost host_{registry_, nullptr};
    DashboardLauncher launcher_{host_, &frame_};
    DashboardRotation rotation_;
};

TEST_F(DashboardLauncherTest, ACommandTwiceRestoresTheOpenWindow)
{
    ASSERT_TRUE(launcher_.OnShowDashboardCommand(32949));
    const auto window = Open<0>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Detailed Dashboard"));
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(window->size(), QSize(399, 299));  // half the frame's client, less a pixel
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->initialized, 1);
    EXPECT_TRUE(registry_.Contains(window->m_dashboard));

    window->showMinimized();
    ASSERT_TRUE(launcher_.OnShowDashboardCommand(32949));
    // The same object comes back, no longer minimised and not initialised a second time.
    EXPECT_EQ(Open<0>(), window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->initialized, 1);
    EXPECT_EQ(host_.Windows().size(), 1u);
}

TEST_F(DashboardLauncherTest, CommandsOfKindsThisBuildLacksAreDisabled)
{
    EXPECT_TRUE(launcher_.IsCommandEnabled(32949));
    EXPECT_TRUE(launcher_.IsCommandEnabled(32951));
    EXPECT_TRUE(launcher_.IsCommandEnabled(32950));
    EXPECT_FALSE(launcher_.IsCommandEnabled(32954));
    EXPECT_FALSE(launcher_.IsCommandEnabled(32965));
    EXPECT_FALSE(launcher_.OnShowDashboardCommand(32954));
    // A number that belongs to no dashboard is refused in the same way as one whose kind was not
    // added.
    EXPECT_FALSE(launcher_.OnShowDashboardCommand(12345));
    EXPECT_TRUE(host_.Windows().empty());
}

TEST_F(DashboardLauncherTest, AWindowThatCannotBeMadeIsReportedAndNotRegistered)
{
    test::ScriptedMessageBoxes boxes;
    DashboardKind broken = TestKind<1>();
    broken.make = [] { return std::shared_ptr<CDashboardWnd>(); };
    // Position 1 already has a kind from the set-up; adding another for the same position replaces
    // it, so the failing factory is the one used.
    launcher_.AddKind(broken);
    EXPECT_EQ(launcher_.ShowDashboard(RotatingDashboard::DetailedGraph), nullptr);
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("Could not create Detailed Graph Dashboard window")}));
    EXPECT_TRUE(host_.Windows().empty());
    EXPECT_EQ(registry_.Count(), 0u);
}

TEST_F(DashboardLauncherTest, ARotationOfTwoKindsAlternatesAndMaximisesTheOneOpenBefore)
{
    // Position 1 is shown for 10 s and position 3 for 20 s. The others keep no display time and
    // are passed over.
    rotation_.display_times[1] = 10 * kSecond;
    rotation_.display_times[3] = 20 * kSecond;

    EXPECT_EQ(RotateAt(100), 1);  // from none: the first with a time
    const auto graph = Open<1>();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->isMaximized());  // made now: half size
    EXPECT_EQ(graph->size(), QSize(399, 299));

    // The switch was at 100, so at 109 only 9 of the 10 seconds have gone by.
    EXPECT_EQ(RotateAt(109), 1);
    EXPECT_EQ(RotateAt(110), 3);  // the display time passed: equal is enough
    const auto timeline = Open<3>();
    ASSERT_NE(timeline, nullptr);
    // The rotation hides the previous window but does not close it, so the same object can return
    // on its next turn.
    EXPECT_TRUE(graph->isHidden());
    EXPECT_FALSE(timeline->isMaximized());

    // Position 3 came up at 110 and stays for 20 s: 129 is one second early, 130 is due. Position
    // 1 then runs from 130 to 140.
    EXPECT_EQ(RotateAt(129), 3);
    EXPECT_EQ(RotateAt(130), 1);
    EXPECT_EQ(Open<1>(), graph);
    EXPECT_TRUE(graph->isVisible());
    EXPECT_TRUE(graph->isMaximized());  // open before: maximised this time round
    EXPECT_TRUE(timeline->isHidden());
    EXPECT_EQ(RotateAt(140), 3);
    EXPECT_TRUE(timeline->isMaximized());
    EXPECT_EQ(rotation_.last_switch, 140 * kSecond);
}

TEST_F(DashboardLauncherTest, TheRotationWaitsWhileAModalDialogIsOpen)
{
    rotation_.display_times[1] = 10 * kSecond;
    rotation_.display_times[3] = 10 * kSecond;
    QDialog dialog(&frame_);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // The waiting below depends on Qt reporting this dialog as the active modal widget.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    // -1 stands for no position, so even the very first window is held back.
    EXPECT_EQ(RotateAt(100), -1) << "nothing shown yet, and nothing shown over the dialog";
    EXPECT_TRUE(host_.Windows().empty());
    dialog.hide();
    EXPECT_EQ(RotateAt(101), 1);
    const auto graph = Open<1>();
    ASSERT_NE(graph, nullptr);

    dialog.show();
    EXPECT_EQ(RotateAt(111), 1) << "a switch fell due while the dialog was open";
    EXPECT_EQ(RotateAt(130), 1);
    EXPECT_EQ(Open<3>(), nullptr);
    EXPECT_TRUE(graph->isVisible());
    // The waiting ticks leave the switch time at 101. The step is therefore still overdue when the
    // dialog closes, and turns missed meanwhile are not made up: one step leads from 1 to 3.
    EXPECT_EQ(rotation_.last_switch, 101 * kSecond);
    dialog.hide();
    EXPECT_EQ(RotateAt(131), 3) << "the step resumes on the first tick after it closes";
    EXPECT_TRUE(graph->isHidden());
    EXPECT_EQ(rotation_.last_switch, 131 * kSecond);
}

TEST_F(DashboardLauncherTest, ADashboardShownUnderAModalDialogGivesTheDialogBackTheFocus)
{
    frame_.show();
    QDialog dialog(&frame_);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    // The dialog must really be the active window first, or the final check could not show that it
    // got the focus back.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return QApplication::activeWindow() == &dialog; }));

    launcher_.OnShowDashboardCommand(32950);  // as a command or the rotation would
    const auto timeline = Open<3>();
    ASSERT_NE(timeline, nullptr);
    // Tries to take the focus for the dashboard; the event loop then has to hand it back to the
    // dialog.
    timeline->activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return QApplication::activeWindow() == &dialog; }));
    dialog.hide();
}

TEST_F(DashboardLauncherTest, AClockSetBackStopsTheRotationUntilItPassesTheLastSwitch)
{
    rotation_.display_times[0] = 10 * kSecond;
    rotation_.display_times[1] = 10 * kSecond;
    EXPECT_EQ(RotateAt(1000), 0);
    // The elapsed time is negative here and does not count as due. The switch at 1000 stays the
    // reference, so position 1 comes only at 1010.
    EXPECT_EQ(RotateAt(500), 0);
    EXPECT_EQ(RotateAt(999), 0);
    EXPECT_EQ(RotateAt(1005), 0);
    EXPECT_EQ(RotateAt(1010), 1);
}

TEST_F(DashboardLauncherTest, KindsThisBuildLacksTakeNoPartInTheRotation)
{
    // Position 2 has a display time but no kind, so the first step goes on to 3. Being the only
    // one left, 3 follows itself without a second window.
    rotation_.display_times[2] = 10 * kSecond;  // no such kind here
    rotation_.display_times[3] = 10 * kSecond;
    EXPECT_EQ(RotateAt(10), 3);
    EXPECT_EQ(RotateAt(20), 3);
    EXPECT_EQ(host_.Windows().size(), 1u);
}

TEST_F(DashboardLauncherTest, AClosedDashboardsModelGetsNoFurtherEvents)
{
    launcher_.OnShowDashboardCommand(32949);
    // Holding the window keeps its model readable after the close, and also ensures that the new
    // window made below cannot reuse its address.
    const auto window = Open<0>();
    ASSERT_NE(window, nullptr);
    window->close();
    registry_.PostEvent({0, 1, 2}, DashboardEvent::kMachineChanged);
    EXPECT_EQ(window->m_dashboard->QueuedEvents(), 0u);
    EXPECT_EQ(launcher_.FindDashboard(RotatingDashboard::Detailed), nullptr);

    launcher_.OnShowDashboardCommand(32949);  // a new one
    EXPECT_NE(Open<0>(), window);
}

TEST(DashboardRotationStep, TheNextPositionIsTheFirstWithADisplayTime)
{
    // Works on the bare rotation state, with plain tick numbers. In "wraps round", 9 - 0 reaches
    // the 9 of position 4, and the search starts over at 0, which has a time. The index 17 is
    // outside the five positions and is treated like none, so the search finds position 1.
    const struct {
        const char* name;
        DashboardDisplayTimes times;
        int current;
        Ticks last_switch;
        Ticks now;
        bool switched;
        int next;
    } cases[] = {
        {"from none", {0, 0, 5, 0, 5}, -1, 0, 0, true, 2},
        {"wraps round", {7, 0, 0, 0, 9}, 4, 0, 9, true, 0},
        {"one alone stays", {0, 0, 0, 4, 0}, 3, 0, 4, true, 3},
        {"not yet due", {0, 0, 0, 4, 0}, 3, 0, 3, false, 3},
        {"every time 0", {0, 0, 0, 0, 0}, 2, 0, 100, true, -1},
        {"every time 0 from none", {0, 0, 0, 0, 0}, -1, 0, 0, true, -1},
        {"clock set back", {1, 1, 1, 1, 1}, 0, 50, 49, false, 0},
        {"a damaged index", {0, 3, 0, 0, 0}, 17, 0, 0, true, 1},
    };
    for (const auto& c : cases) {
        DashboardRotation rotation;
        rotation.display_times = c.times;
        rotation.current_index = c.current;
        rotation.last_switch = c.last_switch;
        const RotationStep step = StepRotation(rotation, c.now);
        EXPECT_EQ(step.switched, c.switched) << c.name;
        EXPECT_EQ(step.next, c.next) << c.name;
        EXPECT_EQ(rotation.current_index, c.next) << c.name;
        // The switch time moves to now only when a switch happens; a step that is not due leaves
        // the state as it was.
        EXPECT_EQ(rotation.last_switch, c.switched ? c.now : c.last_switch) << c.name;
    }
}

TEST_F(DashboardLauncherTest, TheDetailedDashboardOpensFromItsCommand)
{
    test::TempDir dir;
    AppPathConfiguration folders(dir.Path());
    MachineRegistry machines;
    // Takes the place of the counting window at position 0, so the same command now opens the real
    // dashboard.
    launcher_.AddKind(DetailedDashboardKind({&folders, &machines, nullptr, nullptr}));
    ASSERT_TRUE(launcher_.OnShowDashboardCommand(32949));
    const auto window = std::dynamic_pointer_cast<CMonDispDetailed>(launcher_.FindDashboard(RotatingDashboard::Detailed));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Detailed Dashboard"));
    EXPECT_EQ(window->Model().MachineCount(), 0);  // no "MonList.sys": the header alone
    // Closed while the folders and machines given to it still exist; both are locals and go before
    // the fixture's host.
    window->close();
}

TEST_F(DashboardLauncherTest, TheDepartmentDashboardOpensOnceRegistersAndStaysOutOfTheRotation)
{
    test::TempDir dir;
    // One department that watches a single state; its name appears in the window title below.
    dir.WriteFile("_SETUP/Departments.json", R"({"departments": [{"name": "Milling", "states": ["CYCLE ON"]}]})");
    AppPathConfiguration folders(dir.Path());
    MachineRegistry machines;
    DashboardDepartments departments;
    const DepartmentDashboardServices services{&folders, &machines, nullptr, nullptr, &departments};

    const auto window = std::dynamic_pointer_cast<CMonDispDepartment>(ShowDepartmentDashboard(host_, &frame_, services));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Department Dashboard (Milling)"));
    EXPECT_EQ(window->size(), QSize(399, 299));
    // The list was passed in empty and is filled from the file when the dashboard opens.
    EXPECT_EQ(departments.size(), 1u);
    registry_.PostEvent({0, 1, 2}, DashboardEvent::kMachineChanged);
    EXPECT_EQ(window->m_dashboard->QueuedEvents(), 1u);  // registered
    host_.ProcessDashboardEvents();
    EXPECT_EQ(window->m_dashboard->QueuedEvents(), 0u);

    window->showMinimized();
    EXPECT_EQ(ShowDepartmentDashboard(host_, &frame_, services), window);  // restored, not a second one
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(host_.Windows().size(), 1u);

    // These times are in raw ticks, so five seconds later the first one has long run out and
    // position 1 follows 0.
    rotation_.display_times = {5, 5, 0, 0, 0};
    EXPECT_EQ(RotateAt(0), 0);
    EXPECT_EQ(RotateAt(5), 1);
    EXPECT_TRUE(window->isVisible());  // the rotation hides only its own kinds
    // This dashboard has no kind in the launcher; its command goes through the separate function
    // used above.
    EXPECT_FALSE(DashboardLauncher::CommandKind(kDepartmentDashboardCommand).has_value());

    window->close();
    EXPECT_EQ(host_.FindDashboard<CMonDispDepartment>(), nullptr);
}

}  // namespace
}  // namespace ovra
