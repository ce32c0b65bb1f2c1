/*
 * Checks the monitoring colours dialog at two levels: the plain view built from colour settings
 * and a state table, which needs no window, and the running dialog opened through its command.
 * SomeColors and SomeStates feed both, so the dialog test can rebuild the same view and compare
 * its rows with the widgets. The dialog has to be a read-only display: settings, machine states
 * and the list of files in the station's folder must be the same after it closes.
 */
#include "shell/monitoring_dialogs/graph_colors_dialog.h"

#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/color_conversion.h"
#include "platform/ui/dialog_controls.h"
#include "shell/monitoring_dialogs/graph_colors_model.h"
#include "shell/monitoring_dialogs/monitoring_dialog_commands.h"
#include "shell/settings/station_settings.h"
#include "tests/shell/settings/station_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <QFrame>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <future>
#include <map>

namespace ovra {
namespace {

// Indexes the rows by button number. A button that occurs twice fails the test and keeps its first
// row, since emplace does not overwrite.
std::map<int, GraphColorRow> ByButton(const GraphColorView& view)
{
    std::map<int, GraphColorRow> rows;
    for (const GraphColorRow& row : view.rows) {
        EXPECT_TRUE(rows.emplace(row.button, row).second) << "twice: " << row.button;
    }
    return rows;
}

// The colour fields all get different values, so a row that reads the wrong one shows up.
GraphColorSettings SomeColors()
{
    GraphColorSettings colors;
    colors.UseGradient = true;
    colors.Background = 0x102030;
    colors.Text = 0x405060;
    colors.Availability = 0x000001;
    colors.Performance = 0x000002;
    colors.Quality = 0x000003;
    colors.Oee = 0x000004;
    return colors;
}

// Changes one state of each kind and leaves the rest at their defaults: standard slot 2,
// terminating slot 7 and the built-in alarm. The alarm keeps its colour and only changes its name,
// which lets the tests see that its caption is fixed.
MachineStateTable SomeStates()
{
    MachineStateTable states;
    states.SetStandard(2, StateDefinition("Wartung \xC3\xBC", "W", "", {}, 0x0A0B0C));
    states.SetTerminating(7, StateDefinition("SCRAP", "S", "", {}, 0x0C0B0A));
    StateDefinition alarm = states.Builtin(BuiltinState::Alarm);
    alarm.name = "RED ALERT";
    states.SetAlarm(alarm);
    return states;
}

TEST(GraphColorViewTest, EveryControlShowsItsColourAndCaption)
{
    const GraphColorView view = BuildGraphColorView(SomeColors(), SomeStates());
    EXPECT_TRUE(view.use_gradient);
    const std::map<int, GraphColorRow> rows = ByButton(view);
    // Graph, nine built-ins (not locked), 8 terminating, 16 standard, OEE.
    EXPECT_EQ(rows.size(), 2u + 9u + 8u + 16u + 4u);

    // Untouched states are expected in the default table's colours. Slots map to buttons in
    // sequence: terminating 0 to 7 are 1001 to 1008 and standard 0 to 15 are 1009 to 1024, so
    // standard slot 2 is 1011. Their swatches lie 42 higher, here 1053.
    const MachineStateTable defaults;
    const struct {
        int button;
        int swatch;
        std::u16string caption;
        ColorRef color;
    } cases[] = {
        {1036, 1034, u"Background", 0x102030},
        {1037, 1035, u"Text", 0x405060},
        {1029, 1071, u"CYCLE ON", defaults.Builtin(BuiltinState::CycleOn).color},
        {1030, 1072, u"CYCLE OFF", defaults.Builtin(BuiltinState::CycleOff).color},
        {1031, 1073, u"SETUP", defaults.Builtin(BuiltinState::Setup).color},
        {1032, 1080, u"LOADING", defaults.Builtin(BuiltinState::Loading).color},
        {1041, 1078, u"FEED HOLD", defaults.Builtin(BuiltinState::FeedHold).color},
        // Fixed captions stay whatever the table calls the state.
        {1038, 1076, u"Alarm", defaults.Builtin(BuiltinState::Alarm).color},
        {1039, 1077, u"Spindle ON", defaults.Builtin(BuiltinState::SpindleOn).color},
        {1042, 1079, u"Cycle/Spindle ON", defaults.Builtin(BuiltinState::CycleSpindleOn).color},
        {1040, 1075, u"NO PYRLO", defaults.Builtin(BuiltinState::NoMonitor).color},
        {1001, 1043, u"MAINTENANCE", defaults.TerminatingState(0).color},
        {1007, 1049, u"", defaults.TerminatingState(6).color},  // an unnamed slot
        {1008, 1050, u"SCRAP", 0x0C0B0A},
        {1011, 1053, u"Wartung \u00FC", 0x0A0B0C},
        {1024, 1066, u"", defaults.StandardState(15).color},
        {1081, 1082, u"Availability", 0x000001},
        {1083, 1084, u"Performance", 0x000002},
        {1085, 1086, u"Quality", 0x000003},
        {1087, 1088, u"OEE", 0x000004},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rows.contains(c.button)) << c.button;
        const GraphColorRow& row = rows.at(c.button);
        EXPECT_EQ(row.swatch, c.swatch) << c.button;
        EXPECT_EQ(row.caption, c.caption) << c.button;
        EXPECT_EQ(row.color, c.color) << c.button;
    }
    for (int id = 1001; id <= 1024; ++id) {
        EXPECT_TRUE(rows.contains(id)) << id;
    }
}

// A table always holds 8 terminating and 16 standard states; a state past
// the end reads as the shared empty one, which the dialog shows as an empty
// caption on white.
TEST(GraphColorViewTest, StatesPastTheTableShowEmptyAndWhite)
{
    // Valid slots end at 15 and 7, so 16 and 8 are the first ones past the end.
    const MachineStateTable states;
    EXPECT_EQ(states.StandardState(16).name, "");
    EXPECT_EQ(states.StandardState(16).color, 0xFFFFFFu);
    EXPECT_EQ(states.TerminatingState(8).color, 0xFFFFFFu);
}

class GraphColorsDialogTest : public test::UiTest {
protected:
    GraphColorsDialogTest()
        : folders(dir.Path() / "station"), settings(folders, registry, std::make_shared<test::RecordingLogger>())
    {
        std::filesystem::create_directories(dir.Path() / "station");
        settings.graph_colors = SomeColors();
        MonitoringConfiguration first;
        first.states = SomeStates();
        registry.ApplyMonitoring({0, 0, 0}, first);
        // The second machine uses the same slot with other content, so a dialog that picked the
        // wrong machine would show "Elsewhere" on control 1011.
        MonitoringConfiguration other;
        other.states.SetStandard(2, StateDefinition("Elsewhere", "E", "", {}, 0x777777));
        registry.ApplyMonitoring({0, 0, 1}, other);
    }

    MonitoringDialogServices Services() { return {&settings, &folders, &registry}; }

    // Declaration order matters: folders is built from dir, and settings from folders and
    // registry, so each has to come before its user.
    test::TempDir dir;
    AppPathConfiguration folders;
    MachineRegistry registry;
    StationSettings settings;
};

TEST_F(GraphColorsDialogTest, ShowsTheFirstMachinesColoursReadOnly)
{
    test::ScriptedModalDialogs dialogs;
    // The script is only stored here; it runs inside the modal loop once RunGraphColorsCommand
    // opens the dialog further down.
    dialogs.Expect({[this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Setting Monitoring display/graph/pie colors");
        // The machine is not locked while the dialog runs.
        MachineEntry& first = registry.GetMachine({0, 0, 0});
        // The lock is tried from another thread, because a try by the thread that may hold it
        // proves nothing: a recursive mutex would grant it, and for std::mutex it is undefined.
        // The helper releases what it took, and get waits for its answer.
        EXPECT_TRUE(std::async(std::launch::async, [&] {
                        const bool locked = first.mutex.try_lock();
                        if (locked)
                            first.mutex.unlock();
                        return locked;
                    }).get());

        EXPECT_TRUE(IsButtonChecked(&d, CGraphColors::kUseGradient));
        EXPECT_FALSE(FindControl(&d, CGraphColors::kUseGradient)->isEnabled());
        EXPECT_EQ(ControlText(FindControl(&d, 1011)), QString::fromUtf8("Wartung \xC3\xBC"));
        EXPECT_EQ(ControlText(FindControl(&d, 1038)), "Alarm");
        // The expected rows are built again from the same inputs, so the widgets are checked
        // against the view and not against repeated constants.
        for (const GraphColorRow& row : BuildGraphColorView(SomeColors(), SomeStates()).rows) {
            EXPECT_FALSE(FindControl(&d, row.button)->isEnabled()) << row.button;
            const QFrame* swatch = FindControl<QFrame>(&d, row.swatch);
            ASSERT_NE(swatch, nullptr) << row.swatch;
            EXPECT_TRUE(swatch->isEnabled()) << row.swatch;
            EXPECT_EQ(swatch->palette().color(QPalette::Window), ToQColor(row.color)) << row.swatch;
        }
        EXPECT_FALSE(FindControl(&d, 1)->isEnabled());
        EXPECT_TRUE(FindControl(&d, 2)->isEnabled());
        if (const char* grab = std::getenv("OVRA_GRAPH_COLORS_GRAB")) {
            test::GrabWidgetImage(d).save(QString::fromLocal8Bit(grab));
        }
        test::PressCancel(d);
    }});
    const MachineStateTable before = registry.FindMachine({0, 0, 0}).configuration.monitoring.states;
    // The station's folder holds its empty data folders; nothing is written into them.
    const auto listing = [this] {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "station"))
            entries.push_back(entry.path());
        // Directory iteration has no fixed order, so the paths are sorted to make two listings
        // comparable. Only paths are compared, not contents.
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    const std::vector<std::filesystem::path> files_before = listing();
    RunGraphColorsCommand(Services(), nullptr);
    EXPECT_EQ(settings.graph_colors, SomeColors());
    EXPECT_EQ(registry.FindMachine({0, 0, 0}).configuration.monitoring.states, before);
    EXPECT_EQ(listing(), files_before);
}

TEST_F(GraphColorsDialogTest, EscapeCloses)
{
    // The dialog is run directly here, without the command; Escape has to end it as a rejection.
    CGraphColors dialog;
    dialog.m_GraphColors = settings.graph_colors;
    const int result = test::RunModal(dialog, {[](QDialog& d) {
                                                   QTest::keyClick(&d, Qt::Key_Escape);
                                               }});
    EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
}  // namespace ovra
