// The dashboards over a full station: 16 servers x 128 machines (2,048), each
// in the fifth hour of an 8-hour shift with a state change every 30 s, cycle
// standards, override inputs and values, counts, operators and job numbers;
// the 128 machines of server 0 listed in "MonList.sys".
//
// (a) One repaint of each dashboard window at 1920 x 1080 into an offscreen
//     image, against the floor of drawing the same cells with bare QPainter
//     calls from precomputed rectangles, strings and colours (the cells are
//     taken once from a recording of the window's own paint): fills, texts,
//     edges as eight one-pixel fills, lines of the gauges. Target <= 2x.
// (b) One one-second tick with all 2,048 machines changed: 2,048 PostEvents,
//     then every open dashboard's ProcessEvents and repaint, against the floor
//     of locking each machine once plus (a)'s floor for each open window.
//     Target: under 100 ms with every dashboard window open. The shift
//     dashboards' tick is the frame's pass and the window's own timer in the
//     same second, which also reloads the shift data of server 0's
//     machines, whose two earlier shifts have ".MON" files: against the
//     floor of stating and reading those 256 files once and (a)'s floor of
//     the window. Target: within 3x. A window paints when the event loop
//     runs, once for all a tick requested: the benchmarks deliver that
//     paint after the tick's calls.
//
// (c) The all-machines display: its 500 ms rebuild of the 128 tiles of server
//     0 against the floor of locking those machines and copying their names,
//     and its repaint at 800 x 600 (the whole content, 144 tiles) against the
//     floor of (a).
//
// (d) The Shop-floor Dashboard: the 128 machines of server 0 as state pies
//     over a 1280 x 960 picture, one repaint at 1920 x 1080 against the floor
//     of (a) with the picture drawn scaled, the pies as QPainter pies and the
//     discs as ellipses. Target <= 1.5x.
//
// Windows are added here as they come; for now the Detailed Dashboard, with
// all 128 rows on the screen (the most any paint reads) and with 32, the
// Detailed Graph and Detailed Timeline dashboards (their ticks also reload
// the shift data of every listed machine), and the all-machines display.
#include "bench/floor_edge.h"
#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "machines/history/machine_history.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/all_machines/mch_disp.h"
#include "monitoring/dashboards/dashboard_event.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_graph.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_timeline.h"
#include "monitoring/shop_floor_dashboard/mon_disp_graph.h"
#include "platform/core/drawing/recording_canvas.h"
#include "platform/ui/color_conversion.h"
#include "platform/ui/drawing/drawing_conversion.h"
#include "platform/ui/drawing/font_maker.h"
#include "platform/ui/drawing/system_colors_service.h"
#include "remote/dashboard_settings.h"
#include "machines/config/server_folders.h"
#include "ratio_reporter.h"
#include "shift_file_text.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <cmath>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ovra;

constexpr unsigned kServers = 16;
constexpr unsigned kMachinesPerServer = MachineSpecifier::kMachinesPerServer;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

Ticks At(int day, int hour, int minute = 0)
{
    return FromLocalDateAndTime(CalendarDate(2024, 3, day), (hour * 60LL + minute) * kTicksPerMinute);
}

MachineStatus StatusOf(StateId state, std::uint8_t cycle)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    return status;
}

// A shift from 6:00 to `now`: a state change every 30 s (cycles of 25 s on,
// 5 s off, a setup every 40 changes), a count at each cycle's end, the
// overrides every 5 minutes, a new operator and job number every 2 hours.
MachineHistory ShiftHistory(Ticks start, Ticks now, const CycleStandard& standard)
{
    MachineHistory history(start, HeadCommands{}, PartCountFlags{});
    history.AddCycleStandard(standard, start);
    int change = 0;
    for (Ticks t = start; t + 30 * kTicksPerSecond < now; t += 30 * kTicksPerSecond, ++change) {
        if (change % 40 == 39) {
            history.AddStatus(StatusOf(SetupStateId(), kCycleOff), t);
            continue;
        }
        history.AddStatus(StatusOf(ProductionStateId(), kCycleOn), t);
        history.AddStatus(StatusOf(ProductionStateId(), kCycleOff), t + 25 * kTicksPerSecond);
        history.AddCycleCount(1, t + 25 * kTicksPerSecond, true);
        if (change % 10 == 0) {
            history.AddOverrides(OverrideValues{90 + change % 30, 100, 50}, t);
        }
        if (change % 240 == 0) {
            history.AddOperator(fmt::format("Operator {}", change / 240), t);
            history.AddJobNumber(fmt::format("J-{}", 4000 + change / 240), t);
        }
    }
    history.AddStatus(StatusOf(ProductionStateId(), kCycleOn), now - 10 * kTicksPerSecond);
    return history;
}

struct Station {
    std::filesystem::path folder;
    std::unique_ptr<AppPathConfiguration> paths;
    MachineRegistry registry;
    DashboardSettingsGuard settings;
    DashboardRegistry dashboards;
    ManualClock clock{At(5, 11)};
    std::vector<std::filesystem::path> shift_files;  // the earlier shifts' of server 0
};

Station& TheStation()
{
    static Station* station = [] {
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        auto* s = new Station;
        char name[] = "/tmp/ovra_dashboard_bench_XXXXXX";
        s->folder = ::mkdtemp(name);
        std::filesystem::create_directories(s->folder / "_SETUP");
        std::filesystem::create_directories(s->folder / "_TMP");
        s->paths = std::make_unique<AppPathConfiguration>(s->folder);

        ShiftSchedule plan;
        for (auto& day : plan.days) {
            day = {Shift{6 * kTicksPerHour, 8 * kTicksPerHour, {}, {}},
                   Shift{14 * kTicksPerHour, 8 * kTicksPerHour, {}, {}},
                   Shift{22 * kTicksPerHour, 8 * kTicksPerHour, {}, {}}};
        }
        CycleStandard standard;
        standard.type = CycleStandardType::MinMax;
        standard.primary = 22;
        standard.secondary = 28;
        standard.ignore_below = 5;
        standard.part_number = "BRACKET-7";
        const MachineHistory shift = ShiftHistory(At(5, 6), s->clock.Now(), standard);

        std::string list = "_MT_Machine hall\n";
        for (unsigned server = 0; server < kServers; ++server) {
            for (unsigned index = 0; index < kMachinesPerServer; ++index) {
                const MachineSpecifier machine(static_cast<std::uint16_t>(server), index / 8, index % 8);
                LockedMachine locked(s->registry.GetMachine(machine));
                MachineConfiguration& configuration = locked.RawConfiguration();
                configuration.name = fmt::format("MCH {}-{}", server, index + 1);
                configuration.monitoring.sources.default_source = SourceSelectors::kBoard;
                configuration.monitoring.department.schedule = plan;
                configuration.monitoring.feed_override_input.SetMax(150);
                configuration.monitoring.spindle_override_input.SetMax(120);
                configuration.monitoring.rapid_override_input.SetMax(100);
                locked.History() = shift;
                // DNC links for the all-machines display: FTP, serial with a
                // device online or offline, and none.
                configuration.dnc.connection_kind = index % 3 == 0 ? ConnectionKind::FTP : ConnectionKind::Serial;
                configuration.dnc.serial[0].port_index = index % 7 == 6 ? -1 : static_cast<std::int32_t>(index % 4);
                locked.Runtime().devices.push_back(HardwareDevice{.code = 1, .online = std::uint8_t(index % 5 != 0)});
                if (server == 0) {
                    if (index % 32 == 0) {
                        list += fmt::format("_ST_Cell {}\n", index / 32 + 1);
                    }
                    list += fmt::format("x,{},{}\n", index / 8, index % 8);
                }
            }
        }
        std::ofstream(s->folder / "_SETUP" / "MonList.sys", std::ios::binary) << list;

        // The two shifts before the running one, filed under their start
        // day: 14:00 and 22:00 of the 4th, 2,000 lines each.
        const std::filesystem::path month = ServerMonitoringFolder(*s->paths, 0) / "2024-03";
        std::filesystem::create_directories(month);
        const std::string afternoon = bench::ShiftFileText(4, 14, 2000);
        const std::string night = bench::ShiftFileText(4, 22, 2000);
        for (unsigned index = 0; index < kMachinesPerServer; ++index) {
            for (const auto& [shift, text] : {std::pair{2, &afternoon}, std::pair{3, &night}}) {
                s->shift_files.push_back(month / fmt::format("Mar04_MCH 0-{}_SHIFT{}.MON", index + 1, shift));
                std::ofstream(s->shift_files.back(), std::ios::binary) << *text;
            }
        }
        std::filesystem::last_write_time(month, std::filesystem::last_write_time(month) - std::chrono::hours(1));
        s->settings.Update([](DashboardSettings& settings) {
            settings.show_job_number = true;
            settings.oee.decimal_places = 1;
        });
        return s;
    }();
    return *station;
}

// A table dashboard of 1920 x 1080 showing `rows` rows (0: all), open and
// registered as the main frame registers it.
template <class Window, class Services>
std::unique_ptr<Window> OpenTable(const char* position_file, int rows, const Services& services)
{
    Station& s = TheStation();
    std::ofstream(s.folder / "_TMP" / position_file, std::ios::binary)
        << fmt::format("0\n{}\n0\n{}\n100\n{}\n0\n0\n", kWidth, kHeight, rows);
    auto window = std::make_unique<Window>(services);
    window->resize(kWidth, kHeight);
    window->show();
    window->Initialize();
    QApplication::processEvents();
    return window;
}

TableDashboardServices TableServices()
{
    Station& s = TheStation();
    return {s.paths.get(), &s.registry, &s.settings, nullptr};
}

std::unique_ptr<CMonDispDetailed> OpenDetailed(int rows)
{
    return OpenTable<CMonDispDetailed>("mdpos.sys", rows, TableServices());
}

std::unique_ptr<CMonDispDetailedGraph> OpenGraph(int rows)
{
    return OpenTable<CMonDispDetailedGraph>(CMonDispDetailedGraph::kPositionFileName, rows,
                                            ShiftDashboardServices{TableServices(), nullptr, nullptr});
}

std::unique_ptr<CMonDispDetailedTimeline> OpenShiftTimeline(int rows)
{
    return OpenTable<CMonDispDetailedTimeline>(CMonDispDetailedTimeline::kPositionFileName, rows,
                                               ShiftDashboardServices{TableServices(), nullptr, nullptr});
}

// One precomputed drawing step of the floor.
struct FloorFill {
    QRect rect;
    QColor color;
};
struct FloorText {
    QRect rect;
    int flags;
    QColor color;
    QString text;
};
struct FloorLine {
    QPoint from;
    QPoint to;
    QColor color;
};
struct FloorEdge {
    QRect rect;
};
// A pie or a whole ellipse (span 5760) in the pen and brush colours; angles in
// sixteenths of a degree, as QPainter takes them.
struct FloorPie {
    QRect rect;
    int start = 0;
    int span = 5760;
    QColor pen;
    QColor brush;
};
struct FloorImage {
    QRect rect;
};
using FloorStep = std::variant<FloorFill, FloorText, FloorLine, FloorEdge, FloorPie, FloorImage>;

struct FloorPicture {
    QColor background;
    QFont font;
    QColor edge[4];
    QImage image;  // what FloorImage steps draw
    std::vector<FloorStep> steps;
};

// The angle of `p` about the rectangle's centre, counter-clockwise from 3
// o'clock, in sixteenths of a degree.
int AngleOf(const Rect& rect, Point p)
{
    const double dx = p.x - (rect.left + rect.right) / 2.0;
    const double dy = (rect.top + rect.bottom) / 2.0 - p.y;
    return static_cast<int>(std::lround(std::atan2(dy, dx) * 180.0 / 3.14159265358979 * 16.0));
}

// The window's paint as bare QPainter steps: what its cells draw, recorded
// once, with every string, colour and rectangle made ahead.
FloorPicture FloorFromRecording(const RecordingCanvas& recording, ColorRef background, const Font& font)
{
    const SystemColors colors = SystemColors::Classic();
    FloorPicture picture;
    picture.background = ToQColor(background);
    picture.font = MakeQFont(font, 96);
    picture.edge[0] = ToQColor(colors.shadow);
    picture.edge[1] = ToQColor(colors.highlight);
    picture.edge[2] = ToQColor(colors.dark_shadow);
    picture.edge[3] = ToQColor(colors.light);
    for (const CanvasCall& call : recording.Calls()) {
        switch (call.verb) {
        case CanvasVerb::kFillSolidRect:
            picture.steps.push_back(FloorFill{ToQRect(call.rect), ToQColor(call.color)});
            break;
        case CanvasVerb::kRectangle:
            picture.steps.push_back(FloorFill{ToQRect(call.rect), ToQColor(call.state.brush.color)});
            break;
        case CanvasVerb::kPolyline:
            for (std::size_t i = 1; i < call.points.size(); ++i) {
                picture.steps.push_back(FloorLine{QPoint(call.points[i - 1].x, call.points[i - 1].y),
                                                  QPoint(call.points[i].x, call.points[i].y),
                                                  ToQColor(call.state.pen.color)});
            }
            break;
        case CanvasVerb::kDrawEdge:
            picture.steps.push_back(FloorEdge{ToQRect(call.rect)});
            break;
        case CanvasVerb::kDrawText:
            if ((call.format & DT_CALCRECT) == 0) {
                const int wrap = (call.format & DT_WORDBREAK) != 0 ? Qt::TextWordWrap : 0;
                picture.steps.push_back(FloorText{ToQRect(call.rect), Qt::AlignCenter | wrap,
                                                  ToQColor(call.state.text_color),
                                                  QString::fromStdU16String(call.text)});
            }
            break;
        case CanvasVerb::kEllipse:
            picture.steps.push_back(FloorPie{ToQRect(call.rect), 0, 5760, ToQColor(call.state.pen.color),
                                             ToQColor(call.state.brush.color)});
            break;
        case CanvasVerb::kPie: {
            const int start = AngleOf(call.rect, call.points[0]);
            int span = AngleOf(call.rect, call.points[1]) - start;
            if (span <= 0) {
                span += 5760;
            }
            picture.steps.push_back(FloorPie{ToQRect(call.rect), start, span, ToQColor(call.state.pen.color),
                                             ToQColor(call.state.brush.color)});
            break;
        }
        case CanvasVerb::kStretchImage:
            picture.steps.push_back(FloorImage{ToQRect(call.rect)});
            break;
        case CanvasVerb::kTextOut:
            picture.steps.push_back(FloorText{ToQRect(call.rect), Qt::AlignLeft | Qt::AlignTop,
                                              ToQColor(call.state.text_color), QString::fromStdU16String(call.text)});
            break;
        default:
            break;
        }
    }
    return picture;
}

template <class Window>
FloorPicture RecordFloor(Window& window)
{
    const Rect client = window.ClientRect();
    RecordingCanvas recording;
    recording.FillSolidRect(client, window.BackgroundColor());
    recording.SelectPen(Pen::Solid(0x000000));
    recording.SelectFont(window.CellFont());
    window.DrawTable(recording, client);
    return FloorFromRecording(recording, window.BackgroundColor(), window.CellFont());
}

void PaintFloor(QImage& image, const FloorPicture& picture)
{
    QPainter painter(&image);
    painter.fillRect(image.rect(), picture.background);
    painter.setFont(picture.font);
    for (const FloorStep& step : picture.steps) {
        if (const auto* fill = std::get_if<FloorFill>(&step)) {
            painter.fillRect(fill->rect, fill->color);
        } else if (const auto* text = std::get_if<FloorText>(&step)) {
            painter.setPen(text->color);
            painter.drawText(text->rect, text->flags, text->text);
        } else if (const auto* line = std::get_if<FloorLine>(&step)) {
            painter.setPen(line->color);
            painter.drawLine(line->from, line->to);
        } else if (const auto* edge = std::get_if<FloorEdge>(&step)) {
            DrawFloorEdge(painter, edge->rect, picture.edge);
        } else if (const auto* pie = std::get_if<FloorPie>(&step)) {
            painter.setPen(pie->pen);
            painter.setBrush(pie->brush);
            if (pie->span == 5760) {
                painter.drawEllipse(pie->rect);
            } else {
                painter.drawPie(pie->rect, pie->start, pie->span);
            }
        } else if (const auto* image = std::get_if<FloorImage>(&step)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(image->rect, picture.image);
        }
    }
}

// The paint a tick asked for (QWidget::update) as the event loop makes it
// next: the windows never paint inside their handlers, and however many
// requests a tick made, this paints once, or not at all when none came.
void PaintRequested(QWidget& window)
{
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// (a) The window's paint handler into an image of its size.
void BM_DetailedRepaint(benchmark::State& state)
{
    ScopedClockOverride clock(TheStation().clock);
    auto window = OpenDetailed(static_cast<int>(state.range(0)));
    QImage image(window->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        image.save(QString::fromStdString(fmt::format("{}/dashboard_bench_{}.png", where, state.range(0))));
    }
}
BENCHMARK(BM_DetailedRepaint)->Arg(0)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetailedFloor(benchmark::State& state)
{
    ScopedClockOverride clock(TheStation().clock);
    auto window = OpenDetailed(static_cast<int>(state.range(0)));
    const FloorPicture picture = RecordFloor(*window);
    QImage image(window->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        PaintFloor(image, picture);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["steps"] = static_cast<double>(picture.steps.size());
}
BENCHMARK(BM_DetailedFloor)->Arg(0)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) The frame's one-second tick with every machine changed.
void BM_Tick(benchmark::State& state)
{
    Station& s = TheStation();
    ScopedClockOverride clock(s.clock);
    auto window = OpenDetailed(0);
    s.dashboards.Insert(window->m_dashboard);
    for (auto _ : state) {
        for (unsigned server = 0; server < kServers; ++server) {
            for (unsigned index = 0; index < kMachinesPerServer; ++index) {
                s.dashboards.PostEvent(MachineSpecifier(static_cast<std::uint16_t>(server), index / 8, index % 8),
                                       DashboardEvent::kMachineChanged);
            }
        }
        window->ProcessEvents();
        PaintRequested(*window);
    }
    s.dashboards.Erase(window->m_dashboard);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TickFloor(benchmark::State& state)
{
    Station& s = TheStation();
    ScopedClockOverride clock(s.clock);
    auto window = OpenDetailed(0);
    const FloorPicture picture = RecordFloor(*window);
    QImage image(window->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        for (unsigned server = 0; server < kServers; ++server) {
            for (unsigned index = 0; index < kMachinesPerServer; ++index) {
                LockedMachine locked(
                    s.registry.GetMachine(MachineSpecifier(static_cast<std::uint16_t>(server), index / 8, index % 8)));
                benchmark::DoNotOptimize(&locked.History());
            }
        }
        PaintFloor(image, picture);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TickFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// (a) and (b) for the Detailed Graph (0) and Detailed Timeline (1)
// dashboards. Their tick is the frame's pass (events, ProcessEvents) and
// their own timer, which reloads every listed machine's shift data.
template <class Run>
void WithShiftDashboard(benchmark::State& state, Run&& run)
{
    if (state.range(0) == 0) {
        run(*OpenGraph(0));
    } else {
        run(*OpenShiftTimeline(0));
    }
}

void BM_ShiftDashboardRepaint(benchmark::State& state)
{
    ScopedClockOverride clock(TheStation().clock);
    WithShiftDashboard(state, [&](auto& window) {
        QImage image(window.size(), QImage::Format_RGB32);
        for (auto _ : state) {
            window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            benchmark::DoNotOptimize(image.constBits());
        }
        if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
            image.save(QString::fromStdString(fmt::format("{}/shift_dashboard_bench_{}.png", where, state.range(0))));
        }
    });
}
BENCHMARK(BM_ShiftDashboardRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShiftDashboardFloor(benchmark::State& state)
{
    ScopedClockOverride clock(TheStation().clock);
    WithShiftDashboard(state, [&](auto& window) {
        const FloorPicture picture = RecordFloor(window);
        QImage image(window.size(), QImage::Format_RGB32);
        for (auto _ : state) {
            PaintFloor(image, picture);
            benchmark::DoNotOptimize(image.constBits());
        }
        state.counters["steps"] = static_cast<double>(picture.steps.size());
    });
}
BENCHMARK(BM_ShiftDashboardFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShiftDashboardTick(benchmark::State& state)
{
    Station& s = TheStation();
    ScopedClockOverride clock(s.clock);
    WithShiftDashboard(state, [&](auto& window) {
        s.dashboards.Insert(window.m_dashboard);
        for (auto _ : state) {
            for (unsigned server = 0; server < kServers; ++server) {
                for (unsigned index = 0; index < kMachinesPerServer; ++index) {
                    s.dashboards.PostEvent(MachineSpecifier(static_cast<std::uint16_t>(server), index / 8, index % 8),
                                           DashboardEvent::kMachineChanged);
                }
            }
            window.ProcessEvents();
            window.OnTimer();
            PaintRequested(window);
        }
        s.dashboards.Erase(window.m_dashboard);
    });
}
BENCHMARK(BM_ShiftDashboardTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a tick cannot do without: state each earlier shift's file and read it
// once, and draw the window once (the floor of (a)).
void BM_ShiftDashboardTickFloor(benchmark::State& state)
{
    Station& s = TheStation();
    ScopedClockOverride clock(s.clock);
    WithShiftDashboard(state, [&](auto& window) {
        const FloorPicture picture = RecordFloor(window);
        QImage image(window.size(), QImage::Format_RGB32);
        std::string bytes;
        for (auto _ : state) {
            for (const auto& path : s.shift_files) {
                struct stat info {};
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::fstat(fd, &info) != 0) {
                    state.SkipWithError("a shift file is missing");
                    break;
                }
                bytes.resize(static_cast<std::size_t>(info.st_size));
                benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
                ::close(fd);
            }
            PaintFloor(image, picture);
            benchmark::DoNotOptimize(image.constBits());
        }
    });
}
BENCHMARK(BM_ShiftDashboardTickFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// (c) The all-machines display, 800 x 600 of client: every tile shows.
CMchDisp* OpenMachineDisplay()
{
    auto* window = new CMchDisp(TheStation().registry, {}, nullptr);
    window->show();
    window->resize(820, 600 + window->MenuBar()->sizeHint().height());
    window->Initialize();
    window->Timer()->stop();  // the benchmark ticks it
    QApplication::processEvents();
    return window;
}

void BM_MachineDisplayRebuild(benchmark::State& state)
{
    MchDispModel model;
    for (auto _ : state) {
        model.RebuildTiles(TheStation().registry);
        benchmark::DoNotOptimize(model.Tiles().data());
    }
    state.counters["tiles"] = static_cast<double>(model.Tiles().size());
}
BENCHMARK(BM_MachineDisplayRebuild)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MachineDisplayRebuildFloor(benchmark::State& state)
{
    Station& s = TheStation();
    std::vector<std::string> names(kMachinesPerServer);
    for (auto _ : state) {
        for (unsigned index = 0; index < kMachinesPerServer; ++index) {
            LockedMachine locked(s.registry.GetMachine(MachineSpecifier(0, index / 8, index % 8)));
            names[index] = locked.RawConfiguration().name;
        }
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_MachineDisplayRebuildFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MachineDisplayRepaint(benchmark::State& state)
{
    CMchDisp* window = OpenMachineDisplay();
    QImage image(window->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        image.save(QString::fromStdString(fmt::format("{}/dashboard_bench_all_machines.png", where)));
    }
    delete window;
}
BENCHMARK(BM_MachineDisplayRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MachineDisplayFloor(benchmark::State& state)
{
    CMchDisp* window = OpenMachineDisplay();
    const QRect area = window->ClientArea();
    RecordingCanvas recording;
    window->Render(recording, Rect{0, 0, area.width(), area.height()});
    // The large font for every text: the floor needs no second font.
    const FloorPicture picture =
        FloorFromRecording(recording, GetSysColor(SystemColor::kMenu), recording.CallsOf(CanvasVerb::kDrawText).front().state.font);
    QImage image(area.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        PaintFloor(image, picture);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["steps"] = static_cast<double>(picture.steps.size());
    delete window;
}
BENCHMARK(BM_MachineDisplayFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// (d) The Shop-floor Dashboard: 128 icons in a grid over the floor picture.
std::unique_ptr<CMonDispGraph> OpenShopFloor()
{
    Station& s = TheStation();
    QImage hall(1280, 960, QImage::Format_RGB32);
    hall.fill(QColor(214, 214, 206));
    const std::filesystem::path picture = s.folder / "hall.bmp";
    hall.save(QString::fromStdString(picture.string()), "BMP");
    std::ofstream(s.folder / "GBKGND.sys", std::ios::binary) << picture.string() << "\n";
    std::string machines;
    for (unsigned group = 0; group < 16; ++group) {
        machines += group == 0 ? "[" : ",[";
        for (unsigned channel = 0; channel < 8; ++channel) {
            machines += fmt::format("{}{{\"position\":[{},{}]}}", channel == 0 ? "" : ",", (group + 0.5) / 16,
                                    (channel + 0.5) / 8);
        }
        machines += "]";
    }
    std::ofstream(s.folder / "_SETUP" / "mgpos.json", std::ios::binary)
        << fmt::format(R"({{"machines":[{}],"multiplier":10}})", machines);
    auto window = std::make_unique<CMonDispGraph>(
        ShopFloorDashboardServices{s.paths.get(), &s.registry, &s.settings, nullptr, nullptr});
    window->show();
    window->Initialize();
    window->resize(kWidth, kHeight);
    QApplication::processEvents();
    return window;
}

void BM_ShopFloorRepaint(benchmark::State& state)
{
    // Every repaint a second later, as the window's blink timer paints: the
    // pies and the legend count up to a new time each time.
    ManualClock clock(TheStation().clock.Now());
    ScopedClockOverride use_clock(clock);
    auto window = OpenShopFloor();
    // The client area below the menu bar: what every repaint draws.
    QWidget& canvas = window->CanvasArea();
    QImage image(canvas.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        clock.Advance(kTicksPerSecond);
        canvas.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        image.save(QString::fromStdString(fmt::format("{}/dashboard_bench_shop_floor.png", where)));
    }
}
BENCHMARK(BM_ShopFloorRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShopFloorFloor(benchmark::State& state)
{
    ScopedClockOverride clock(TheStation().clock);
    auto window = OpenShopFloor();
    RecordingCanvas recording;
    window->Render(recording, window->ClientRect());
    FloorPicture picture = FloorFromRecording(recording, 0xFFFFFF, window->LabelFont());
    picture.image = QImage(1280, 960, QImage::Format_RGB32);
    picture.image.fill(QColor(214, 214, 206));
    QImage image(window->CanvasArea().size(), QImage::Format_RGB32);
    for (auto _ : state) {
        PaintFloor(image, picture);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["steps"] = static_cast<double>(picture.steps.size());
}
BENCHMARK(BM_ShopFloorFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatio(const bench::MedianReporter& reporter, const char* what, const std::string& ours,
                const std::string& floor, const char* target)
{
    const auto a = reporter.Median(ours);
    const auto b = reporter.Median(floor);
    if (!a || !b || *b <= 0) {
        return;
    }
    std::printf("%s: %.2f ms, floor %.2f ms, ratio %.2f (%s)\n", what, *a * 1e3, *b * 1e3, *a / *b, target);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<char*> arguments;
    bench::InitializeWithRepetitions(argc, argv, arguments);
    TheStation();  // the 2,048 histories made once, outside every timing
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "(a) Detailed Dashboard repaint, 128 rows, 1920 x 1080", "BM_DetailedRepaint/0/real_time",
               "BM_DetailedFloor/0/real_time", "target <= 2");
    PrintRatio(reporter, "(a) Detailed Dashboard repaint, 32 rows, 1920 x 1080", "BM_DetailedRepaint/32/real_time",
               "BM_DetailedFloor/32/real_time", "target <= 2");
    PrintRatio(reporter, "(b) one-second tick, 2,048 machines changed, 1 dashboard open", "BM_Tick/real_time",
               "BM_TickFloor/real_time", "target: under 100 ms");
    PrintRatio(reporter, "(b) Detailed Graph tick with its shift load", "BM_ShiftDashboardTick/0/real_time",
               "BM_ShiftDashboardTickFloor/0/real_time", "target <= 3");
    PrintRatio(reporter, "(b) Detailed Timeline tick with its shift load", "BM_ShiftDashboardTick/1/real_time",
               "BM_ShiftDashboardTickFloor/1/real_time", "target <= 3");
    PrintRatio(reporter, "(c) all-machines display rebuild, 128 machines", "BM_MachineDisplayRebuild/real_time",
               "BM_MachineDisplayRebuildFloor/real_time", "target <= 2");
    PrintRatio(reporter, "(c) all-machines display repaint, 800 x 600", "BM_MachineDisplayRepaint/real_time",
               "BM_MachineDisplayFloor/real_time", "target <= 2");
    PrintRatio(reporter, "(d) Shop-floor Dashboard repaint, 128 icons, 1920 x 1080", "BM_ShopFloorRepaint/real_time",
               "BM_ShopFloorFloor/real_time", "target <= 1.5");
    benchmark::Shutdown();
    std::filesystem::remove_all(TheStation().folder);
    return 0;
}
