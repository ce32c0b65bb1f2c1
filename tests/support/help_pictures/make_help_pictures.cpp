// make_help_pictures <folder>: draws the help manual's pictures into <folder>
// as PNG files, from fixtures made here: a small shop of six machines in the
// middle of a shift for the dashboards, a named serial setup for the setup
// dialog, and a short milling program in the editor with its 2D backplot.
// Run offscreen (QT_QPA_PLATFORM=offscreen) by tools/make_help_pictures.sh.
#include "editor/frame/child_frame.h"
#include "editor/plot/plot_command_ids.h"
#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "machines/history/machine_history.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_graph.h"
#include "nc/text_edit_document.h"
#include "remote/dashboard_settings.h"
#include "serial/dialogs/configure_dialog.h"
#include "serial/serial_setup.h"
#include "serial/serial_setup_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPixmap>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace ovra;
namespace fs = std::filesystem;

// A time on one fixed day, in local time: At(9, 30) is 570 minutes after midnight. The time zone
// must be set before the first call, which main does.
Ticks At(int hour, int minute = 0)
{
    return FromLocalDateAndTime(CalendarDate(2026, 3, 12), (hour * 60LL + minute) * kTicksPerMinute);
}

MachineStatus StatusOf(StateId state, std::uint8_t cycle)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    return status;
}

// One machine's shift from 6:00 to `now`: cycles of `cycle_seconds` with a
// pause of 10 s, a set-up of 20 minutes at 8:00, an alarm of 10 minutes at
// 9:30, a count at each cycle's end; `last` is the state it is in now.
MachineHistory ShiftHistory(Ticks now, const CycleStandard& standard, int cycle_seconds, MachineStatus last)
{
    // Everything that holds for the whole shift is entered at its very start, before any status.
    const Ticks start = At(6);
    MachineHistory history(start, HeadCommands{}, PartCountFlags{});
    history.AddCycleStandard(standard, start);
    history.AddOperator("J. Weber", start);
    history.AddJobNumber("J-4711", start);
    history.AddOverrides(OverrideValues{100, 95, 50}, start);
    const Ticks cycle = cycle_seconds * kTicksPerSecond;
    // Stops while five minutes are still free, so that the closing state, entered three minutes
    // before now, comes after every cycle. With now at 10:45, the last pause ends before 10:40 and
    // the closing state begins at 10:42.
    for (Ticks t = start; t + cycle + 10 * kTicksPerSecond < now - 5 * kTicksPerMinute;) {
        // Looked at only between cycles, so a running cycle is finished first. With cycles of 95 s
        // one starts every 105 s; the one begun at 7:59:00 ends at 8:00:35, and the set-up begins
        // at 8:00:45. A cycle with its pause must stay shorter than the ten minutes of the alarm,
        // or it could step over it.
        if (t >= At(8) && t < At(8, 20)) {
            history.AddStatus(StatusOf(SetupStateId(), kCycleOff), t);
            // Jumps to the end of the stop, so the stop is entered once and cycles go on from
            // there.
            t = At(8, 20);
            continue;
        }
        if (t >= At(9, 30) && t < At(9, 40)) {
            history.AddStatus(StatusOf(StateId::Builtin(StateKind::Alarm), kCycleOff), t);
            t = At(9, 40);
            continue;
        }
        // Entries are made in order of time; the count falls on the same instant as the cycle's
        // end.
        history.AddStatus(StatusOf(ProductionStateId(), kCycleOn), t);
        history.AddStatus(StatusOf(ProductionStateId(), kCycleOff), t + cycle);
        history.AddCycleCount(1, t + cycle, true);
        t += cycle + 10 * kTicksPerSecond;
    }
    history.AddStatus(last, now - 3 * kTicksPerMinute);
    return history;
}

// The dashboards get plain pointers to these members, so the shop must outlive every window drawn
// from it.
struct Shop {
    fs::path folder;
    std::unique_ptr<AppPathConfiguration> paths;
    MachineRegistry registry;
    DashboardSettingsGuard settings;
};

// Expects shop.folder to be set. Fills the registry in memory and writes the machine list to the
// folder, so it must run before a dashboard is made.
void MakeShop(Shop& shop, Ticks now)
{
    fs::create_directories(shop.folder / "_SETUP");
    fs::create_directories(shop.folder / "_TMP");
    shop.paths = std::make_unique<AppPathConfiguration>(shop.folder);

    ShiftSchedule plan;
    for (auto& day : plan.days) {
        // Three shifts of eight hours from 6:00, 14:00 and 22:00 cover the day without a gap; the
        // last runs until 6:00 the next morning.
        day = {Shift{6 * kTicksPerHour, 8 * kTicksPerHour, {}, {}}, Shift{14 * kTicksPerHour, 8 * kTicksPerHour, {}, {}},
               Shift{22 * kTicksPerHour, 8 * kTicksPerHour, {}, {}}};
    }
    struct Machine {
        const char* name;
        const char* part;
        int cycle_seconds;
        MachineStatus now;
    };
    const Machine machines[] = {
        {"MILL-1", "BRACKET-7", 95, StatusOf(ProductionStateId(), kCycleOn)},
        {"MILL-2", "BRACKET-7", 105, StatusOf(ProductionStateId(), kCycleOff)},
        {"MILL-3", "HOUSING-12", 240, StatusOf(SetupStateId(), kCycleOff)},
        {"LATHE-1", "SHAFT-40", 70, StatusOf(ProductionStateId(), kCycleOn)},
        {"LATHE-2", "SHAFT-41", 80, StatusOf(StateId::Builtin(StateKind::Alarm), kCycleOff)},
    };
    std::string list = "_MT_Machine hall\n_ST_Milling\n";
    for (unsigned index = 0; index < std::size(machines); ++index) {
        const Machine& machine = machines[index];
        // Index 3 is LATHE-1, so the lathes come under the second heading. A machine put in before
        // it moves this border.
        if (index == 3)
            list += "_ST_Turning\n";
        CycleStandard standard;
        standard.type = CycleStandardType::MinMax;
        // Ten seconds either side of the machine's real cycle time: 95 s gives 85 and 105, so
        // every cycle drawn meets its standard.
        standard.primary = machine.cycle_seconds - 10;
        standard.secondary = machine.cycle_seconds + 10;
        standard.part_number = machine.part;
        // The same index goes into the list line below, so that the list and the registry speak of
        // the same machine.
        LockedMachine locked(shop.registry.GetMachine(MachineSpecifier(0, 0, static_cast<std::uint8_t>(index))));
        MachineConfiguration& configuration = locked.RawConfiguration();
        configuration.name = machine.name;
        configuration.monitoring.sources.default_source = SourceSelectors::kBoard;
        configuration.monitoring.department.schedule = plan;
        // The override values in ShiftHistory, 100, 95 and 50, fit under each of these three
        // limits.
        configuration.monitoring.feed_override_input.SetMax(150);
        configuration.monitoring.spindle_override_input.SetMax(120);
        configuration.monitoring.rapid_override_input.SetMax(100);
        locked.History() = ShiftHistory(now, standard, machine.cycle_seconds, machine.now);
        list += fmt::format("x,0,{}\n", index);
    }
    // The stream is a temporary, closed at the end of this statement, so the list is complete on
    // disk before a window is made.
    std::ofstream(shop.folder / "_SETUP" / "MonList.sys", std::ios::binary) << list;
    shop.settings.Update([](DashboardSettings& settings) {
        settings.show_job_number = true;
        settings.oee.decimal_places = 1;
    });
}

// Lets the windows lay out, paint and run their first timers: a picture tool,
// so a bounded wait is enough.
void Settle(int milliseconds)
{
    // Measures real time, which the clock set in main does not touch: the shop stays at 10:45
    // however long this waits.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget& widget, const fs::path& file)
{
    // Draws the widget into a picture without needing a screen. The output folder is not created
    // here; when it does not exist, saving fails and false is returned.
    const bool saved = widget.grab().save(QString::fromStdString(file.string()), "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.string().c_str());
    return saved;
}

// Draws one dashboard of either kind. Its position file is written before the window is
// constructed, and the window is gone again on return, while the shop still exists.
template <class Window, class Services>
bool DrawDashboard(Shop& shop, const char* position_file, const Services& services, const fs::path& file)
{
    constexpr int kWidth = 1000;
    constexpr int kHeight = 330;
    // The window's place and size, font multiplier 100 % and all rows shown.
    std::ofstream(shop.folder / "_TMP" / position_file, std::ios::binary)
        << fmt::format("0\n{}\n0\n{}\n100\n0\n0\n0\n", kWidth, kHeight);
    Window window(services);
    window.resize(kWidth, kHeight);
    window.show();
    window.Initialize();
    Settle(300);
    return Save(window, file);
}

// The serial setups are one table for the whole process, changed here in place. They are loaded
// from and saved to a temporary folder, not the user's own.
bool DrawSerialSetup(const fs::path& folder, const fs::path& file)
{
    fs::create_directories(folder);
    LoadSerialSetups(folder);
    SerialSetupArray& setups = SerialSetupTable();
    // Gives every setup a numbered name from "Setup 1" on; the first is then renamed and filled
    // in.
    for (std::size_t i = 0; i < setups.size(); ++i)
        setups[i].Name = fmt::format("Setup {}", i + 1);
    SerialSetup& mazak = setups[0];
    mazak.Name = "VTC-200 Fanuc";
    mazak.Port = 0;
    mazak.Baud = 9600;
    mazak.Code = CodeIso;
    mazak.Eob = 0;
    mazak.XonMode = XonOn;
    mazak.TxNullCount = 50;
    mazak.TxStartChar = '%';
    mazak.TxEndChar = '%';
    mazak.RxStartChar = '%';
    mazak.RxEndChar = '%';
    mazak.DefaultTxDir = "/home/cnc/programs";
    mazak.DefaultRxDir = "/home/cnc/received";
    CurrentSerialSetup() = 0;
    // A failed save gives up this picture only; main still draws the next one.
    if (!SaveSerialSetups(folder))
        return false;
    CConfigure dialog(folder);
    dialog.show();
    Settle(200);
    return Save(dialog, file);
}

// The first tool goes along Y0 and back along Y40. The second cuts a closed outline from X20 Y10
// round to the same point: a rectangle from X10 to X90 and Y10 to Y40 with corners of radius 10.
constexpr const char* kProgram =
    "%\nO1001 (BRACKET-7 OP1)\n(T1 FACE MILL 50)\nN10 G21 G90 G17\nN20 T1 M6\nN30 G0 X-30 Y0 S1200 M3\n"
    "N40 G43 Z5 H1\nN50 G1 Z-1 F300\nN60 X130\nN70 Y40\nN80 X-30\nN90 G0 Z50\n(T2 END MILL 10)\n"
    "N100 T2 M6\nN110 G0 X20 Y10 S3000 M3\nN120 G43 Z5 H2\nN130 G1 Z-5 F150\nN140 X80\n"
    "N150 G3 X90 Y20 R10\nN160 G1 Y30\nN170 G3 X80 Y40 R10\nN180 G1 X20\nN190 G3 X10 Y30 R10\n"
    "N200 G1 Y20\nN210 G3 X20 Y10 R10\nN220 G0 Z50\nN230 M30\n%\n";

bool DrawBackplot(const fs::path& file)
{
    QMdiArea area;
    area.resize(1000, 520);
    area.show();
    auto document = std::make_unique<TextEditDocument>();
    const std::string program = kProgram;
    // Widens the text character by character, which is right only as long as the program is plain
    // ASCII.
    document->InsertText(std::u16string(program.begin(), program.end()), false);
    document->MoveTo({0, 0, -1});
    document->SetModifiedFlag(false);
    auto* frame = new CChildFrame(std::move(document), "O1001.NC");
    // The area takes over the frame and deletes it with itself, so the frame needs no delete here.
    area.addSubWindow(frame);
    frame->show();
    frame->showMaximized();
    area.setActiveSubWindow(frame);
    Settle(200);
    // The plot is asked for only after the frame has been shown and laid out; without a plot no
    // picture is saved.
    if (!frame->HandleCommand(plot_command::k2DPlot))
        return false;
    Settle(1500);
    // Saves the whole area, so the picture has the area's size.
    return Save(area, file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    // The same pictures on every machine: one time zone, one moment.
    setenv("TZ", "UTC", 1);
    // Makes the C library read TZ again; it has to happen before At is first called for the clock.
    tzset();
    QApplication application(argc, argv);

    // The process number keeps two runs at the same time out of each other's files.
    const fs::path work = fs::temp_directory_path() / fmt::format("ovra_help_pictures_{}", ::getpid());
    ManualClock clock(At(10, 45));
    ScopedClockOverride override_clock(clock);
    // Each result is joined with &=, which does not skip the call after a failure: all pictures
    // are tried, and one failure is enough for exit code 1.
    bool ok = true;
    {
        // The block ends the shop before its folder is removed below.
        Shop shop;
        shop.folder = work / "station";
        MakeShop(shop, clock.Now());
        const TableDashboardServices table{shop.paths.get(), &shop.registry, &shop.settings, nullptr};
        ok &= DrawDashboard<CMonDispDetailed>(shop, "mdpos.sys", table, out / "detailed-dashboard.png");
        ok &= DrawDashboard<CMonDispDetailedGraph>(shop, CMonDispDetailedGraph::kPositionFileName,
                                                   ShiftDashboardServices{table, nullptr, nullptr},
                                                   out / "detailed-graph-dashboard.png");
    }
    ok &= DrawSerialSetup(work / "serial", out / "serial-setup.png");
    ok &= DrawBackplot(out / "backplot.png");
    std::error_code ignored;
    // A folder that cannot be removed does not make the run fail.
    fs::remove_all(work, ignored);
    return ok ? 0 : 1;
}
