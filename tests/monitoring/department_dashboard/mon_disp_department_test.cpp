/*
 * Opens a department dashboard window over a temporary folder and a registry of three machines,
 * then checks rows, title, dialog, clicks and position file. The fixture writes the departments
 * file and gives the machines their statuses before a window exists, because opening reads both.
 * Tests then change a file, a status or a setting, trigger the window, and compare the model's
 * rows in order. The clock is overridden with a manual one set to kNow, and each status start is
 * an offset from that instant.
 */
#include "monitoring/department_dashboard/mon_disp_department.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "platform/ui/dialog_controls.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ovra {
namespace {

constexpr Ticks kSecond = kTicksPerSecond;
constexpr Ticks kNow = 1'700'000'000 * kSecond;

// Sets just the state and cycle; the other fields keep their defaults. The cycle value decides
// which department takes the machine: kCycleOn matches "CYCLE ON", kCycleOff matches "CYCLE OFF".
MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus s;
    s.state = ProductionStateId();
    s.cycle = cycle;
    return s;
}

class DepartmentDashboardTest : public test::UiTest {
protected:
    // Ages are chosen so that registry order and newest-first order differ. Milling matches the
    // machines started 300 s and 100 s ago, so its rows are LATHE 20, then MILL 10; Idle gets
    // GRINDER 30 alone. Tests that expect {0, 2, 0} before {0, 1, 0} rely on these numbers.
    void SetUp() override
    {
        test::AddMachine(registry_, {0, 1, 0}, "MILL 10");
        test::AddMachine(registry_, {0, 2, 0}, "LATHE 20");
        test::AddMachine(registry_, {0, 3, 0}, "GRINDER 30");
        SetState({0, 1, 0}, Production(kCycleOn), kNow - 300 * kSecond);
        SetState({0, 2, 0}, Production(kCycleOn), kNow - 100 * kSecond);
        SetState({0, 3, 0}, Production(kCycleOff), kNow - 200 * kSecond);
        WriteDepartments(R"({"departments": [{"name": "Milling", "states": ["CYCLE ON"]},
                                             {"name": "Idle", "states": ["CYCLE OFF", "ALARM"]}]})");
    }

    void SetState(const MachineSpecifier& machine, const MachineStatus& status, Ticks since)
    {
        // The lock object lives for this call alone, so the machine is not still held when a
        // window reads it afterwards.
        LockedMachine locked(registry_.GetMachine(machine));
        locked.History().AddStatus(status, since);
    }
    void WriteDepartments(std::string_view text) { dir_.WriteFile("_SETUP/Departments.json", text); }
    // One value per line: left, right, top, bottom, 100, the item count, two more values and,
    // ninth, the index of the chosen department.
    void WritePosition(std::string_view text) { dir_.WriteFile("_TMP/mddpos.sys", text); }
    std::string PositionText() const { return test::TempDir::ReadFile(dir_.Path() / "_TMP" / "mddpos.sys"); }

    // Files needed by a test must be written before this call, as Initialize reads them. The
    // window gets no message sink, so a test that watches clicks builds its own. Pending events
    // are run before returning, so that checks see a settled window.
    std::unique_ptr<CMonDispDepartment> Open(QSize size = {600, 400})
    {
        auto window = std::make_unique<CMonDispDepartment>(
            DepartmentDashboardServices{&folders_, &registry_, nullptr, nullptr, &departments_});
        window->move(0, 0);
        window->resize(size);
        window->show();
        window->Initialize();
        test::ProcessPendingEvents();
        return window;
    }

    static std::vector<MachineSpecifier> Shown(const CMonDispDepartment& window)
    {
        std::vector<MachineSpecifier> machines;
        for (const DepartmentRow& row : window.Model().Rows()) {
            machines.push_back(row.machine);
        }
        return machines;
    }

    // Declaration order matters: the override refers to clock_ and folders_ is built from dir_, so
    // each must follow what it uses. Windows are locals of the test bodies and are destroyed
    // before these members, whose addresses they were given.
    ManualClock clock_{kNow};
    ScopedClockOverride clock_override_{clock_};
    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry registry_;
    DashboardDepartments departments_;
};

TEST_F(DepartmentDashboardTest, OpensOnTheSavedDepartmentWithItsMachinesNewestFirst)
{
    // The temporary folder has no position file yet, so the window starts on department 0.
    auto window = Open();
    EXPECT_EQ(window->DepartmentList().count(), 2);
    EXPECT_EQ(window->DepartmentList().currentIndex(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Department Dashboard (Milling)"));
    EXPECT_EQ(Shown(*window), (std::vector<MachineSpecifier>{{0, 2, 0}, {0, 1, 0}}));
    EXPECT_EQ(departments_.size(), 2u);  // the application's list

    // The user picks the second department.
    window->DepartmentList().setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test has
    // to emit it to stand in for the click.
    emit window->DepartmentList().activated(1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Department Dashboard (Idle)"));
    EXPECT_EQ(Shown(*window), (std::vector<MachineSpecifier>{{0, 3, 0}}));
}

TEST_F(DepartmentDashboardTest, TheSavedIndexClampsAndAnEmptyListShowsNothing)
{
    // The ninth value asks for department 7 while the list holds indices 0 and 1, so the choice is
    // held to 1.
    WritePosition("0\n600\n0\n400\n100\n0\n0\n0\n7\n");
    auto window = Open();
    EXPECT_EQ(window->DepartmentList().currentIndex(), 1);  // the last
    window->close();

    // A bare array in place of the object with a "departments" key yields no departments, and the
    // window must still open.
    WriteDepartments("[]");
    auto empty = Open();
    EXPECT_EQ(empty->DepartmentList().count(), 0);
    EXPECT_EQ(empty->windowTitle(), QStringLiteral("Department Dashboard"));  // unchanged
    EXPECT_TRUE(empty->Model().Rows().empty());
    EXPECT_FALSE(empty->VerticalScrollBar().isVisible());
}

TEST_F(DepartmentDashboardTest, AnEditedFileCountsAtTheNextOpening)
{
    auto window = Open();
    WriteDepartments(R"({"departments": [{"name": "Grinding", "states": ["CYCLE OFF"]}]})");
    // Rebuilding filters by the departments already loaded. The file now wants CYCLE OFF, which
    // would give {0, 3, 0}, yet Milling's two machines stay.
    window->RebuildRows();
    EXPECT_EQ(Shown(*window), (std::vector<MachineSpecifier>{{0, 2, 0}, {0, 1, 0}}));
    window->close();

    auto reopened = Open();
    EXPECT_EQ(reopened->windowTitle(), QStringLiteral("Department Dashboard (Grinding)"));
    EXPECT_EQ(Shown(*reopened), (std::vector<MachineSpecifier>{{0, 3, 0}}));
}

TEST_F(DepartmentDashboardTest, AnyChangedMachineRebuildsTheRows)
{
    auto window = Open();
    DashboardRegistry registry;
    // Events reach the window through this registry once its dashboard is inserted. The test then
    // calls ProcessEvents itself after posting, so the moment of the rebuild is known.
    registry.Insert(window->m_dashboard);

    // GRINDER 30 joins Milling with a start 10 s ago, ahead of 100 s and 300 s, so it takes the
    // first row. An event for a machine without a row therefore has to rebuild the list too.
    SetState({0, 3, 0}, Production(kCycleOn), kNow - 10 * kSecond);
    registry.PostEvent({0, 3, 0}, DashboardEvent::kMachineChanged);  // not listed before
    window->ProcessEvents();
    EXPECT_EQ(Shown(*window), (std::vector<MachineSpecifier>{{0, 3, 0}, {0, 2, 0}, {0, 1, 0}}));

    // This status already takes LATHE 20 out of Milling. Three rows after the next two events thus
    // prove that neither caused a rebuild; the legacy event then brings the list down to two.
    SetState({0, 2, 0}, Production(kCycleOff), kNow);
    registry.PostEvent({0, 16, 0}, DashboardEvent::kMachineChanged);  // no such machine
    registry.PostEvent({0, 2, 0}, 1);                                 // another kind
    window->ProcessEvents();
    EXPECT_EQ(Shown(*window).size(), 3u);
    registry.PostEvent({0, 2, 0}, DashboardEvent::kMachineChangedLegacy);
    window->ProcessEvents();
    EXPECT_EQ(Shown(*window), (std::vector<MachineSpecifier>{{0, 3, 0}, {0, 1, 0}}));
}

TEST_F(DepartmentDashboardTest, TheFontDialogShowsTheOrderAndItsOkReordersAtOnce)
{
    auto window = Open({600, 400});
    // Taken before the dialog, because the window is 599 wide after OK while the file is expected
    // to hold the frame as it was.
    const QRect frame = window->frameGeometry();
    // The script has to be queued before the click: the dialog is modal, and its answers are
    // checked as soon as mouseClick returns.
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        EXPECT_TRUE(FindControl(&d, CMonDispFontSize::kOldestFirst)->isVisible());
        EXPECT_FALSE(IsButtonChecked(&d, CMonDispFontSize::kOldestFirst));
        EXPECT_TRUE(IsButtonChecked(&d, CMonDispFontSize::kShowAll));
        test::SetChecked(d, CMonDispFontSize::kShowAll, false);
        test::TypeText(d, CMonDispFontSize::kItemCount, QStringLiteral("5"));
        test::SetChecked(d, CMonDispFontSize::kOldestFirst, true);
        test::PressOk(d);
    }});
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(10, 200));
    EXPECT_TRUE(window->Model().Settings().oldest_first);
    // An entry of 5 ends up as 13, both here and on the sixth line of the position file.
    EXPECT_EQ(window->Model().Settings().item_count, 13);
    // Oldest first puts the start 300 s ago before the one 100 s ago.
    EXPECT_EQ(Shown(*window), (std::vector<MachineSpecifier>{{0, 1, 0}, {0, 2, 0}}));
    EXPECT_EQ(window->width(), 599);
    // The right and bottom values are left plus width and top plus height. QRect::right() and
    // bottom() would each be one less.
    EXPECT_EQ(PositionText(), std::to_string(frame.left()) + "\n" + std::to_string(frame.left() + frame.width()) +
                                  "\n" + std::to_string(frame.top()) + "\n" +
                                  std::to_string(frame.top() + frame.height()) + "\n100\n13\n0\n0\n0\n");

    // 2000 of 3 machines stays 2000.
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, CMonDispFontSize::kItemCount, QStringLiteral("2000"));
        test::PressOk(d);
    }});
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(10, 200));
    EXPECT_EQ(window->Model().Settings().item_count, 2000);
}

TEST_F(DepartmentDashboardTest, ClicksReachTheFrameAndAMinimisedCloseKeepsTheFile)
{
    // Records the machines of shift graph requests and ignores the other two messages.
    struct Sink final : DashboardMessageSink {
        void OnMsgShowShiftGraph(MachineIndex m) override { shown.push_back(m); }
        void OnMsgSetStatus(MachineIndex) override {}
        void OnMsgOpenMonitoringFile(MachineIndex) override {}
        std::vector<MachineIndex> shown;
    } sink;
    auto window = std::make_unique<CMonDispDepartment>(
        DepartmentDashboardServices{&folders_, &registry_, nullptr, &sink, &departments_});
    window->resize(600, 400);
    window->show();
    window->Initialize();
    // Row 1 is the second row, MILL 10 in newest-first order, and column 0 supplies its horizontal
    // span. Taking the click point from the model keeps the test independent of fonts and row
    // heights.
    const Rect name = window->Model().RowRect(1, ComputeDepartmentColumns(window->ClientRect())[0]);
    const QPoint centre((name.left + name.right) / 2, (name.top + name.bottom) / 2);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
    test::ProcessPendingEvents();
    EXPECT_EQ(sink.shown, (std::vector<MachineIndex>{MachineIndexOf({0, 1, 0})}));

    // This text is no valid position, so a save on closing would visibly replace it.
    WritePosition("keep me");
    window->showMinimized();
    window->close();
    EXPECT_EQ(PositionText(), "keep me");
}

TEST_F(DepartmentDashboardTest, AWindowTooLowForItsListStillPaints)
{
    // At 20 px high the two rows remain in the model but their height is 0. Painting and hit
    // testing must both cope with that; the hit test answers with an invalid machine.
    auto window = Open({300, 20});
    EXPECT_EQ(window->Model().Rows().size(), 2u);
    EXPECT_EQ(window->Model().CurrentLayout().row_height, 0);
    EXPECT_FALSE(window->RenderImage().isNull());
    EXPECT_TRUE(window->Model().HitTest({10, 10}, {0, 60}).IsInvalid());
}

TEST_F(DepartmentDashboardTest, PictureForAReviewer)
{
    // Groups 4 to 15 add twelve running machines, started 12,000 s to 45,000 s ago. With the
    // fixture's two, Milling has 14 rows, enough to need the scroll bar at this height.
    for (unsigned group = 4; group < 16; ++group) {
        test::AddMachine(registry_, {0, group, 0}, "MACHINE " + std::to_string(group));
        SetState({0, group, 0}, Production(kCycleOn), kNow - Ticks{group} * 3000 * kSecond);
    }
    auto window = Open({700, 420});
    const QImage picture = test::GrabWidgetImage(*window);
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(window->VerticalScrollBar().isVisible());
    // The picture is saved only when the variable names a file; an ordinary run checks just the
    // image and the scroll bar.
    if (const char* out = std::getenv("OVRA_DEPARTMENT_PICTURE")) {
        picture.save(QString::fromUtf8(out));
    }
}

}  // namespace
}  // namespace ovra
