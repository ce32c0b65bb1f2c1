// The Timeline Dashboard at its heaviest: 16 listed machines whose histories
// hold 50,000 status records each (a short cycle every half second over
// eight hours), in a 1600 x 900 window.
// (a) the one-second tick while refreshing: every history copied under its
//     machine's lock, a status of kind none appended, the time window reset;
//     against the floor of copying the same record vectors without locks;
// (b) one repaint of the whole client (legend, 16 text lines and timelines,
//     axis) through the canvas; against bare QPainter filling one rectangle
//     per plot column of each row, the least the strips can cost.
// Ratios of medians over interleaved repetitions (bench/ratio_reporter.h).
#include "bench/ratio_reporter.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/timeline_dashboard/mon_disp_timeline.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace ovra {
namespace {

constexpr int kMachines = 16;
constexpr int kRecords = 50'000;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr Ticks kStart = 19787 * kTicksPerDay + 6 * kTicksPerHour;
constexpr Ticks kStep = 8 * kTicksPerHour / kRecords;

MachineSpecifier MachineAt(int n)
{
    return MachineSpecifier(0, static_cast<unsigned>(n / 8), static_cast<unsigned>(n % 8));
}

// The station: the machines, their list and one open window.
struct Station {
    Station()
        : folder(std::filesystem::temp_directory_path() / ("ovra-timeline-bench-" + std::to_string(::getpid()))),
          folders(folder)
    {
        std::filesystem::create_directories(folder / "_SETUP");
        std::ofstream list(folder / "_SETUP" / "MonList.sys");
        list << "_MT_Machining hall\n";
        for (int n = 0; n < kMachines; ++n) {
            const MachineSpecifier machine = MachineAt(n);
            MachineConfiguration configuration;
            configuration.name = "MACHINE " + std::to_string(n + 1);
            configuration.monitoring.sources.default_source = SourceSelectors::kBoard;
            machines.ApplyConfiguration(machine, std::move(configuration));
            MachineHistory history;
            history.statuses.reserve(kRecords);
            for (int r = 0; r < kRecords; ++r) {
                MachineStatus status;
                status.state = kProductionState;
                status.cycle = r % 2 == 0 ? kCycleOn : kCycleOff;
                history.statuses.push_back({kStart + r * kStep, status, StateRecord::kNoCount, {}});
            }
            LockedMachine locked(machines.GetMachine(machine));
            locked.History() = std::move(history);
            list << "x," << machine.Group() + 0 << "," << machine.Channel() + 0 << "\n";
        }
        list.close();
        window = std::make_unique<CMonDispTimeLine>(TimelineDashboardServices{&folders, &machines, nullptr});
        window->resize(kWidth, kHeight);
        window->Initialize();
    }
    ~Station()
    {
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    AppPathConfiguration folders;
    MachineRegistry machines;
    std::unique_ptr<CMonDispTimeLine> window;
};

Station& TheStation()
{
    static Station station;
    return station;
}

void BM_TimelineSnapshotTick(benchmark::State& state)
{
    Station& station = TheStation();
    station.window->Model().SetRefreshing(true);  // the repaint's runs freeze it
    for (auto _ : state) {
        station.window->OnTimer();
        benchmark::DoNotOptimize(station.window->Model().Window());
    }
}
BENCHMARK(BM_TimelineSnapshotTick)->Unit(benchmark::kMillisecond);

void BM_CopyRecordsFloor(benchmark::State& state)
{
    Station& station = TheStation();
    std::vector<std::vector<StateRecord>> sources;
    for (int n = 0; n < kMachines; ++n) {
        LockedMachine locked(station.machines.GetMachine(MachineAt(n)));
        sources.push_back(locked.History().statuses);
    }
    std::vector<std::vector<StateRecord>> copies(kMachines);
    for (auto _ : state) {
        for (int n = 0; n < kMachines; ++n) {
            copies[static_cast<std::size_t>(n)] = sources[static_cast<std::size_t>(n)];
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_CopyRecordsFloor)->Unit(benchmark::kMillisecond);

void BM_TimelineRepaint(benchmark::State& state)
{
    Station& station = TheStation();
    station.window->Model().SetRefreshing(false);  // the same picture at every paint
    for (auto _ : state) {
        benchmark::DoNotOptimize(station.window->RenderImage());
    }
    // The picture, to compare the drawing before and after a change.
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        station.window->RenderImage().save(QString::fromUtf8(where) + QStringLiteral("/timeline_bench_repaint.png"));
    }
}
BENCHMARK(BM_TimelineRepaint)->Unit(benchmark::kMillisecond);

void BM_BarePainterColumnsFloor(benchmark::State& state)
{
    const TimelineDashboardModel& model = TheStation().window->Model();
    const int band = std::max(1, kHeight / (kMachines + 3));
    for (auto _ : state) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int n = 0; n < kMachines; ++n) {
            const int top = n * band;
            for (int x = 0; x < kWidth; ++x) {
                painter.fillRect(x, top, 1, band, (x & 1) != 0 ? Qt::green : Qt::gray);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(image);
    }
    benchmark::DoNotOptimize(model.ContentHeight());
}
BENCHMARK(BM_BarePainterColumnsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovra

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<char*> arguments;
    ovra::bench::InitializeWithRepetitions(argc, argv, arguments);
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* ours, const char* floor, const char* what) {
        const auto a = reporter.Median(ours);
        const auto b = reporter.Median(floor);
        if (a && b && *b > 0) {
            std::printf("\n%s: %.2f ms, floor %.2f ms, ratio %.2f", what, *a * 1e3, *b * 1e3, *a / *b);
        }
    };
    ratio("BM_TimelineSnapshotTick", "BM_CopyRecordsFloor", "snapshot tick, 16 x 50,000 records");
    ratio("BM_TimelineRepaint", "BM_BarePainterColumnsFloor", "repaint 1600 x 900, 16 rows");
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
