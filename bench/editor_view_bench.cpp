// The editor view on the 100 MB program of document_bench (about 5 million
// lines), painting into an offscreen 1920 x 1080 image: (a) the first paint
// of a new view on the open program (the open itself is document_bench's,
// the making of the window is not counted either);
// (b) 1,000 scroll steps, each with a full paint: page down from random
// places, a thumb drag to the end, wheel notches; (c) Backspace held on the
// longest line, 1,000 presses with a paint each. The floor of (b) and (c) is
// bare QPainter drawing of the same visible lines in one colour. Target:
// every step within 1.5x of its floor and under 16 ms, whatever the size of
// the program. (The program has about 2.6 million lines.)
// (d) 1,000 caret keys (arrows, Page Up and Down, End, Ctrl+End, Ctrl+Home,
// with and without Shift) from random lines, each with the view's key
// handling and a full paint, against bare drawing of the same lines: a key
// scans nothing of the program, so it stays within 1.5x of the floor.
#include "bench/nc_program_files.h"
#include "bench/ratio_reporter.h"

#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/drawing/font_maker.h"
#include "platform/ui/drawing/qt_canvas.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSteps = 1000;

// The program, opened once outside every timing.
class BigProgram {
public:
    static BigProgram& Instance()
    {
        static BigProgram program;
        return program;
    }
    ~BigProgram() { fs::remove_all(dir_); }

    ovra::TextEditDocument document;

private:
    BigProgram()
    {
        dir_ = fs::temp_directory_path() / fmt::format("ovra-editor-view-bench-{}", ::getpid());
        fs::create_directories(dir_);
        std::mt19937 random(7);
        const fs::path path = dir_ / "big.nc";
        ovra::bench::WriteBigProgram(path, random);
        if (!document.OnOpenDocument(path))
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
    }
    fs::path dir_;
};

// The image every paint goes into, and the view's paint into it.
QImage& Image()
{
    static QImage image(kWidth, kHeight, QImage::Format_RGB32);
    return image;
}

void PaintView(ovra::TextEditView& view)
{
    QPainter painter(&Image());
    ovra::QtCanvas canvas(painter);
    view.OnDraw(canvas, ovra::Rect{0, 0, kWidth, kHeight});
}

// The floor: the visible lines from `top`, one drawText each, one colour.
void PaintBare(const ovra::TextEditDocument& document, const QFont& font, std::size_t top)
{
    QPainter painter(&Image());
    painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const int height = std::max(metrics.height(), 1);
    const std::size_t rows = static_cast<std::size_t>(kHeight / height) + 1;
    int y = metrics.ascent();
    for (const ovra::TextLine& line : document.Lines(top, top + rows)) {
        const std::string_view bytes = line.text.Latin1();
        painter.drawText(20, y, QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
        y += height;
    }
}

QFont ViewFont(const ovra::TextEditView& view)
{
    return ovra::MakeQFont(view.EditorFont(), Image().logicalDpiY());
}

// The 1,000 scroll steps: a third page downs from random places, a third a
// thumb dragged from the top to the end, a third wheel notches down.
void ScrollStep(ovra::TextEditView& view, int step, std::mt19937& random)
{
    const auto lines = static_cast<int>(view.GetDocument().LineCount());
    constexpr int kThird = kSteps / 3;
    if (step < kThird) {
        view.SetTopLine(random() % lines);
        view.OnVScrollRequest(ovra::ScrollRequest::kPageDown);
    } else if (step < 2 * kThird) {
        const auto thumb = static_cast<int>(static_cast<std::int64_t>(lines) * (step - kThird + 1) / kThird);
        view.OnVScrollRequest(ovra::ScrollRequest::kThumbTrack, thumb);
    } else {
        if (step == 2 * kThird)
            view.SetTopLine(random() % lines);
        view.OnMouseWheel(-120);
    }
}

// The top lines the scroll steps reach, for the floor to paint.
const std::vector<std::size_t>& ScrollTops()
{
    static const std::vector<std::size_t> tops = [] {
        ovra::TextEditView view(BigProgram::Instance().document);
        PaintView(view);   // sets the bars' ranges
        std::mt19937 random(11);
        std::vector<std::size_t> result;
        for (int step = 0; step < kSteps; ++step) {
            ScrollStep(view, step, random);
            result.push_back(static_cast<std::size_t>(view.TopLine()));
        }
        return result;
    }();
    return tops;
}

void BM_FirstPaint(benchmark::State& state)
{
    ovra::TextEditDocument& document = BigProgram::Instance().document;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<ovra::TextEditView>(document);   // the window is made apart
        state.ResumeTiming();
        PaintView(*view);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_FirstPaintFloor(benchmark::State& state)
{
    ovra::TextEditDocument& document = BigProgram::Instance().document;
    ovra::TextEditView view(document);
    const QFont font = ViewFont(view);
    for (auto _ : state)
        PaintBare(document, font, 0);
}
BENCHMARK(BM_FirstPaintFloor)->Unit(benchmark::kMillisecond);

void BM_ScrollSteps(benchmark::State& state)
{
    ovra::TextEditView view(BigProgram::Instance().document);
    PaintView(view);
    for (auto _ : state) {
        std::mt19937 random(11);
        view.SetTopLine(0);
        for (int step = 0; step < kSteps; ++step) {
            ScrollStep(view, step, random);
            PaintView(view);
        }
    }
}
BENCHMARK(BM_ScrollSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScrollStepsFloor(benchmark::State& state)
{
    const ovra::TextEditDocument& document = BigProgram::Instance().document;
    ovra::TextEditView view(BigProgram::Instance().document);
    const QFont font = ViewFont(view);
    const std::vector<std::size_t>& tops = ScrollTops();
    for (auto _ : state)
        for (const std::size_t top : tops)
            PaintBare(document, font, top);
}
BENCHMARK(BM_ScrollStepsFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

// Backspace at the end of the program's longest line, with the view on it.
void BM_BackspaceHeld(benchmark::State& state)
{
    ovra::TextEditDocument& document = BigProgram::Instance().document;
    ovra::TextEditView view(document);
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t line = document.LongestLine();
        document.MoveTo({line, document.GetLine(line).text.size(), -1});
        view.SetTopLine(static_cast<std::int64_t>(line) - 10);
        state.ResumeTiming();
        for (int press = 0; press < kSteps; ++press) {
            const ovra::TextPosition caret = document.Caret();
            if (caret.column > 0)
                document.SetAnchor({caret.line, caret.column - 1, -1});
            document.DeleteSelection(true, false);
            view.EnsureVisible(document.Caret());
            PaintView(view);
        }
        state.PauseTiming();
        while (document.CanUndo())
            document.Undo();   // the line back for the next repetition
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackspaceHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BackspaceHeldFloor(benchmark::State& state)
{
    const ovra::TextEditDocument& document = BigProgram::Instance().document;
    ovra::TextEditView view(BigProgram::Instance().document);
    const QFont font = ViewFont(view);
    const std::size_t top = document.LongestLine() - 10;
    for (auto _ : state)
        for (int press = 0; press < kSteps; ++press)
            PaintBare(document, font, top);
}
BENCHMARK(BM_BackspaceHeldFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The caret keys: every tenth step the caret goes to a random line first.
void CaretStep(ovra::TextEditView& view, int step, std::mt19937& random)
{
    struct Press {
        int key;
        int modifiers;
    };
    static constexpr Press kPresses[] = {
        {ovra::kKeyDown, 0},
        {ovra::kKeyDown, ovra::kNavigationShift},
        {ovra::kKeyPageDown, ovra::kNavigationShift},
        {ovra::kKeyEnd, 0},
        {ovra::kKeyRight, 0},
        {ovra::kKeyLeft, ovra::kNavigationShift},
        {ovra::kKeyUp, 0},
        {ovra::kKeyEnd, ovra::kNavigationCtrl},
        {ovra::kKeyHome, ovra::kNavigationCtrl | ovra::kNavigationShift},
        {ovra::kKeyPageUp, 0},
    };
    ovra::TextEditDocument& document = view.GetDocument();
    if (step % 10 == 0)
        document.MoveTo({random() % document.LineCount(), 0, -1});
    const Press& press = kPresses[step % 10];
    view.OnNavigationKey(press.key, press.modifiers);
}

// The top lines the caret keys reach, for the floor to paint.
const std::vector<std::size_t>& CaretTops()
{
    static const std::vector<std::size_t> tops = [] {
        ovra::TextEditView view(BigProgram::Instance().document);
        PaintView(view);
        std::mt19937 random(13);
        std::vector<std::size_t> result;
        for (int step = 0; step < kSteps; ++step) {
            CaretStep(view, step, random);
            result.push_back(static_cast<std::size_t>(view.TopLine()));
        }
        return result;
    }();
    return tops;
}

void BM_CaretKeys(benchmark::State& state)
{
    ovra::TextEditView view(BigProgram::Instance().document);
    PaintView(view);
    for (auto _ : state) {
        std::mt19937 random(13);
        for (int step = 0; step < kSteps; ++step) {
            CaretStep(view, step, random);
            PaintView(view);
        }
    }
}
BENCHMARK(BM_CaretKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CaretKeysFloor(benchmark::State& state)
{
    const ovra::TextEditDocument& document = BigProgram::Instance().document;
    ovra::TextEditView view(BigProgram::Instance().document);
    const QFont font = ViewFont(view);
    const std::vector<std::size_t>& tops = CaretTops();
    for (auto _ : state)
        for (const std::size_t top : tops)
            PaintBare(document, font, top);
}
BENCHMARK(BM_CaretKeysFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    std::printf("\n%-44s %12s %12s %8s   %s\n", "figure (medians of the repetitions)", "per step", "floor", "ratio",
                "target");
    const auto line = [&](const char* what, const char* name, const char* floor, double steps) {
        const auto measured = reporter.Median(name);
        const auto bound = reporter.Median(floor);
        if (measured && bound)
            std::printf("%-44s %9.2f ms %9.2f ms %7.2fx   <= 1.5x, < 16 ms\n", what, *measured * 1e3 / steps,
                        *bound * 1e3 / steps, *measured / *bound);
    };
    line("first paint of a new view (open not counted)", "BM_FirstPaint", "BM_FirstPaintFloor", 1);
    line("scroll step with a full paint", "BM_ScrollSteps/iterations:1", "BM_ScrollStepsFloor/iterations:1", kSteps);
    line("Backspace on the longest line with a paint", "BM_BackspaceHeld/iterations:1",
         "BM_BackspaceHeldFloor/iterations:1", kSteps);
    line("caret key with a full paint", "BM_CaretKeys/iterations:1", "BM_CaretKeysFloor/iterations:1", kSteps);
    std::printf("program: %zu lines\n", BigProgram::Instance().document.LineCount());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    BigProgram::Instance();   // written and opened once, outside every timing
    ScrollTops();
    CaretTops();
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
