// 10,000 dashboard cells (a solid fill, a centred two-line text, a sunken
// edge) drawn through QtCanvas into a 1920 x 1080 image, the way every
// monitoring window draws its cells: fill, measure the text for vertical
// centring (DT_CALCRECT), draw it, bevel. The floor draws the same cells with
// bare QPainter calls from precomputed strings and colours: fillRect,
// drawText(rect, Qt::AlignCenter) and the bevel as eight one-pixel fills. The
// dashboard benchmarks measure against this floor too. The canvas is timed
// on a first paint (no text shaped yet) and on a repaint of the same texts;
// both ratios to the floor are printed at the end (target <= 1.5).
#include "bench/floor_edge.h"
#include "platform/ui/color_conversion.h"
#include "platform/ui/drawing/drawing_conversion.h"
#include "platform/ui/drawing/font_maker.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/shaped_text_cache.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace ovra;

constexpr int kCells = 10000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 12;  // 160 x 30 pixels a cell: the screen holds 432,
constexpr int kRows = 36;     // so the 10,000 cells cover it about 23 times.

constexpr ColorRef kFills[] = {0xFF0000, 0x00FF00, 0x00FFFF, 0x0000FF, 0xC0C0C0, 0x0080FF};

// The dashboards' contrast rule.
ColorRef ContrastText(ColorRef fill)
{
    const int red = fill & 0xFF;
    const int green = (fill >> 8) & 0xFF;
    const int blue = (fill >> 16) & 0xFF;
    return red / 6 + green / 2 + blue / 3 < 120 ? 0xFFFFFF : 0x000000;
}

struct Cell {
    Rect rect;
    ColorRef fill = 0;
    ColorRef text_color = 0;
    std::u16string text;
    QColor qt_fill;
    QColor qt_text_color;
    QString qt_text;
};

const std::vector<Cell>& Cells()
{
    static const std::vector<Cell> cells = [] {
        std::vector<Cell> made;
        made.reserve(kCells);
        for (int n = 0; n < kCells; ++n) {
            Cell cell;
            const int column = n % kColumns;
            const int row = (n / kColumns) % kRows;
            cell.rect = Rect::FromSize(column * kWidth / kColumns, row * kHeight / kRows, kWidth / kColumns,
                                       kHeight / kRows);
            cell.fill = kFills[n % std::size(kFills)];
            cell.text_color = ContrastText(cell.fill);
            // Every cell's first line is its own, as the machine names of a
            // dashboard are; the second repeats, as shift numbers and state
            // names do.
            const std::string text = "MACHINE " + std::to_string(n) + "\nSHIFT " + std::to_string(n % 3 + 1);
            cell.text.assign(text.begin(), text.end());
            cell.qt_fill = ToQColor(cell.fill);
            cell.qt_text_color = ToQColor(cell.text_color);
            cell.qt_text = QString::fromStdU16String(cell.text);
            made.push_back(std::move(cell));
        }
        return made;
    }();
    return cells;
}

const SystemColors kColors = SystemColors::Classic();

Font CellFont()
{
    LogFont log;
    log.face_name = u"Arial";
    log.weight = 400;
    return Font::WithCharacterHeight(log, 11);
}

QImage Target()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// As DrawStateCell paints a cell: the caller's opaque background mode kept,
// the text vertically centred by measuring it first. `first_paint` empties
// the shaped-text cache before each paint (a window's first paint); without
// it each paint finds the texts of the last (a dashboard's once-a-second
// repaint).
void PaintCells(benchmark::State& state, bool first_paint)
{
    QImage image = Target();
    const Font font = CellFont();
    const std::vector<Cell>& cells = Cells();
    for (auto _ : state) {
        if (first_paint) {
            state.PauseTiming();
            ClearShapedTextCache();
            state.ResumeTiming();
        }
        QPainter painter(&image);
        QtCanvas canvas(painter, QtCanvas::Options{0, kColors});
        canvas.SelectFont(font);
        for (const Cell& cell : cells) {
            canvas.FillSolidRect(cell.rect, cell.fill);
            const ColorRef previous = canvas.SetTextColor(cell.text_color);
            const Rect measured = canvas.CalcTextRect(cell.rect, cell.text, DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
            const int margin = std::max(0, cell.rect.Height() - measured.Height()) / 2;
            canvas.DrawText(cell.rect.Deflated(0, margin), cell.text, DT_CENTER | DT_NOPREFIX);
            canvas.SetTextColor(previous);
            canvas.DrawEdge(cell.rect, EdgeKind::kSunken);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = kCells;
}

void BM_CanvasCellsFirstPaint(benchmark::State& state)
{
    PaintCells(state, true);
}
BENCHMARK(BM_CanvasCellsFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CanvasCellsRepaint(benchmark::State& state)
{
    PaintCells(state, false);
}
BENCHMARK(BM_CanvasCellsRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BarePainterFloor(benchmark::State& state)
{
    QImage image = Target();
    const QFont font = MakeQFont(CellFont(), 96);
    const std::vector<Cell>& cells = Cells();
    const QColor edge[4] = {ToQColor(kColors.shadow), ToQColor(kColors.highlight), ToQColor(kColors.dark_shadow),
                            ToQColor(kColors.light)};
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        for (const Cell& cell : cells) {
            const QRect rect = ToQRect(cell.rect);
            painter.fillRect(rect, cell.qt_fill);
            painter.setPen(cell.qt_text_color);
            painter.drawText(rect, Qt::AlignCenter, cell.qt_text);
            DrawFloorEdge(painter, rect, edge);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = kCells;
}
BENCHMARK(BM_BarePainterFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints, after the usual table, the canvas's time as a multiple of the
// floor's. CPU time: painting runs on one thread, and a loaded machine then
// sways the ratio less.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = times_.find("BM_BarePainterFloor");
        if (floor == times_.end() || floor->second <= 0)
            return;
        for (const char* name : {"BM_CanvasCellsFirstPaint", "BM_CanvasCellsRepaint"}) {
            const auto ours = times_.find(name);
            if (ours == times_.end())
                continue;
            std::printf("\n%s: %d cells into %d x %d: canvas %.2f ms, bare QPainter %.2f ms (CPU), ratio %.2f "
                        "(target <= 1.5)",
                        name + 3, kCells, kWidth, kHeight, ours->second, floor->second, ours->second / floor->second);
        }
        std::printf("\n");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
