// The backplot's chart painting a path of about 1,000,000 points in 20
// series (rapid moves and 19 tools, each pocketing its own cell of a plate in
// spirals of sub-millimetre steps, as CAM output is) into a 1920 x 1080
// image, in 2D and in 3D, read through the backplot's own path store. The
// floor draws the same points, already projected and cut into runs at the
// gaps outside the timing, with one QPainter::drawPolyline per run and the
// same pens. Targets: the chart within 1.5x the floor, and under 100 ms (the
// animation repaints every 100 ms).
#include "bench/ratio_reporter.h"

#include "editor/backplot/path_collector.h"
#include "platform/ui/chart/path_chart_painter.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace ovra;
using namespace ovra::platform;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTools = 19;             // and the rapid series: 20
constexpr int kPassesPerTool = 10;
constexpr int kPointsPerPass = 5258;   // 19 x 10 x (5258 + 5 rapid and joining points): 999,970 slots
constexpr ColorRef kRapidColor = 0x0000FF;

ColorRef ToolColor(int tool)
{
    static constexpr ColorRef kColors[] = {0xFF0000, 0x00A000, 0x008080, 0x800080, 0x808000, 0x000080, 0x404040};
    return kColors[tool % std::size(kColors)];
}

// The path, as the backplot interpreter leaves it.
struct Path {
    PathCollector store;
    PathBounds bounds;
    std::vector<PathSeriesView> views;

    Path()
    {
        std::uint64_t line = 0;
        const auto add = [&](double x, double y, double z, SeriesKey key) {
            store.AddPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), key, line++, 2, 1,
                           bounds);
        };
        for (int tool = 1; tool <= kTools; ++tool) {
            // A 400 x 250 plate in 5 x 4 cells, one pocket a tool.
            const double cx = 40 + 80 * ((tool - 1) % 5);
            const double cy = 31.25 + 62.5 * ((tool - 1) / 5);
            const double outer = 28;
            for (int pass = 0; pass < kPassesPerTool; ++pass) {
                const double depth = -0.5 * (pass + 1);
                add(cx + outer, cy, 5, RapidSeries);
                add(cx + outer, cy, 1, RapidSeries);
                // Twenty turns inwards: steps of about 0.2 mm.
                for (int i = 0; i < kPointsPerPass; ++i) {
                    const double share = double(i) / (kPointsPerPass - 1);
                    const double radius = outer - (outer - 1) * share;
                    const double angle = 20 * 2 * std::numbers::pi * share;
                    add(cx + radius * std::cos(angle), cy + radius * std::sin(angle), depth, tool);
                }
                add(cx + 1, cy, 5, RapidSeries);
            }
        }
        views.push_back({u"RAPID\t", kRapidColor, PathLineStyle::kDashed, store.Source(RapidSeries),
                         store.SlotCount()});
        for (int tool = 1; tool <= kTools; ++tool)
            views.push_back({u"T\t", ToolColor(tool), PathLineStyle::kSolid, store.Source(tool), store.SlotCount()});
    }

    std::uint64_t DrawnPoints() const
    {
        std::uint64_t points = 0;
        PathSeriesPoint point;
        for (const PathSeriesView& view : views)
            for (std::uint64_t i = 0; i < view.count; ++i)
                points += view.source->PointAt(i, point) ? 1 : 0;
        return points;
    }
};

Path& ThePath()
{
    static Path path;
    return path;
}

// One chart model a mode, laid out as the widget does for a 1920 x 1080 pane.
PathChartModel& Model(PathChartMode mode)
{
    static std::unique_ptr<PathChartModel> models[2];
    auto& model = models[mode == PathChartMode::k3D];
    if (!model) {
        const Path& path = ThePath();
        const PathBounds& b = path.bounds;
        model = std::make_unique<PathChartModel>();
        model->SetMode(mode);
        model->SetBackground(0xF0FFFF, 0xE6BEAA);
        model->SetTextColor(0);
        model->SetMissingValue(GapValue);
        model->SetRanges2D({b.XMin, b.XMax}, {b.YMin, b.YMax});
        model->SetRanges3D({b.XMin, b.XMax}, {b.YMin, b.YMax}, {b.ZMin, b.ZMax});
        model->SetSeries(path.views);
        LayOutPathChart(*model, QFont(), kWidth, kHeight);
    }
    return *model;
}

QImage Target()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void PaintChart(benchmark::State& state, PathChartMode mode)
{
    const PathChartModel& model = Model(mode);
    const QFont font;
    QImage image = Target();
    for (auto _ : state) {
        QPainter painter(&image);
        PaintPathChart(painter, model, font);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The floor's runs: every series' drawn points projected as the chart
// projects them, split at the gaps.
struct FloorSeries {
    QPen pen;
    std::vector<std::vector<QPointF>> runs;
};

const std::vector<FloorSeries>& FloorRuns(PathChartMode mode)
{
    static std::vector<FloorSeries> made[2];
    std::vector<FloorSeries>& runs = made[mode == PathChartMode::k3D];
    if (!runs.empty())
        return runs;
    const PathChartModel& model = Model(mode);
    PathSeriesPoint point;
    for (const PathSeriesView& view : model.Series()) {
        FloorSeries series;
        series.pen = QPen(QColor(view.color & 0xFF, (view.color >> 8) & 0xFF, (view.color >> 16) & 0xFF), 0);
        series.pen.setCapStyle(Qt::SquareCap);
        if (view.style == PathLineStyle::kDashed)
            series.pen.setDashPattern({4, 3});
        std::vector<QPointF> run;
        for (std::uint64_t i = 0; i < view.count; ++i) {
            if (!view.source->PointAt(i, point)) {
                if (!run.empty())
                    series.runs.push_back(std::move(run));
                run.clear();
                continue;
            }
            const ScreenPoint at = model.Projection().Project(point);
            run.emplace_back(at.x, at.y);
        }
        if (!run.empty())
            series.runs.push_back(std::move(run));
        runs.push_back(std::move(series));
    }
    return runs;
}

void PaintFloor(benchmark::State& state, PathChartMode mode)
{
    const std::vector<FloorSeries>& all = FloorRuns(mode);
    QImage image = Target();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const FloorSeries& series : all) {
            painter.setPen(series.pen);
            for (const std::vector<QPointF>& run : series.runs)
                painter.drawPolyline(run.data(), static_cast<int>(run.size()));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PathChart2D(benchmark::State& state)
{
    PaintChart(state, PathChartMode::k2D);
}
BENCHMARK(BM_PathChart2D)->Unit(benchmark::kMillisecond);

void BM_PolylineFloor2D(benchmark::State& state)
{
    PaintFloor(state, PathChartMode::k2D);
}
BENCHMARK(BM_PolylineFloor2D)->Unit(benchmark::kMillisecond);

void BM_PathChart3D(benchmark::State& state)
{
    PaintChart(state, PathChartMode::k3D);
}
BENCHMARK(BM_PathChart3D)->Unit(benchmark::kMillisecond);

void BM_PolylineFloor3D(benchmark::State& state)
{
    PaintFloor(state, PathChartMode::k3D);
}
BENCHMARK(BM_PolylineFloor3D)->Unit(benchmark::kMillisecond);

void PrintSummary(const bench::MedianReporter& reporter)
{
    const Path& path = ThePath();
    std::printf("\npath: %llu slots, %llu points drawn in %zu series, %d x %d image\n",
                static_cast<unsigned long long>(path.store.SlotCount()),
                static_cast<unsigned long long>(path.DrawnPoints()), path.views.size(), kWidth, kHeight);
    std::printf("%-6s %12s %12s %8s   %s\n", "view", "chart", "floor", "ratio", "target: <= 1.5x and < 100 ms");
    for (const char* mode : {"2D", "3D"}) {
        const auto chart = reporter.Median(std::string("BM_PathChart") + mode);
        const auto floor = reporter.Median(std::string("BM_PolylineFloor") + mode);
        if (chart && floor)
            std::printf("%-6s %9.1f ms %9.1f ms %7.2fx\n", mode, *chart * 1e3, *floor * 1e3, *chart / *floor);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::vector<char*> args;
    bench::InitializeWithRepetitions(argc, argv, args);
    FloorRuns(PathChartMode::k2D);   // the path, the models and the floor's runs, outside every timing
    FloorRuns(PathChartMode::k3D);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
