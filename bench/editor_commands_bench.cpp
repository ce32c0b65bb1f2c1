// The editor view's Select All and Copy on the 100 MB program of
// document_bench (about 2.6 million lines), the view's command handling
// without painting (the view is not shown; editor_view_bench measures
// paints):
// (a) Select All, against Select All on a ten-line program: it touches no
//     line of the text, so its time does not grow with the program
//     (target: within 1.5x of the small program's);
// (b) Copy of the whole selection to the clipboard, against its floor, the
//     copies the clipboard itself needs: the selected text with CR LF
//     joins and its QString (target: within 1.3x of the floor).
#include "bench/nc_program_files.h"
#include "bench/ratio_reporter.h"

#include "editor/view/editor_clipboard.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QApplication>
#include <QClipboard>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;

// The program and its view, made once outside every timing.
class BigProgram {
public:
    static BigProgram& Instance()
    {
        static BigProgram program;
        return program;
    }
    ~BigProgram()
    {
        view.reset();
        fs::remove_all(dir_);
    }

    ovra::TextEditDocument document;
    std::unique_ptr<ovra::TextEditView> view;

private:
    BigProgram()
    {
        dir_ = fs::temp_directory_path() / fmt::format("ovra-editor-commands-bench-{}", ::getpid());
        fs::create_directories(dir_);
        std::mt19937 random(7);
        const fs::path path = dir_ / "big.nc";
        ovra::bench::WriteBigProgram(path, random);
        if (!document.OnOpenDocument(path))
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
        view = std::make_unique<ovra::TextEditView>(document);
        view->resize(1920, 1080);
    }
    fs::path dir_;
};

class SmallProgram {
public:
    static SmallProgram& Instance()
    {
        static SmallProgram program;
        return program;
    }
    ovra::TextEditDocument document;
    std::unique_ptr<ovra::TextEditView> view;

private:
    SmallProgram()
    {
        std::u16string text;
        for (int i = 0; i < 10; ++i)
            text += u"N10 G1 X12.5 Y-3.25 F200\n";
        document.InsertText(text, false);
        view = std::make_unique<ovra::TextEditView>(document);
        view->resize(1920, 1080);
    }
};

void SelectAllOn(benchmark::State& state, ovra::TextEditDocument& document, ovra::TextEditView& view)
{
    for (auto _ : state) {
        document.MoveTo({5, 3, -1});
        view.OnEditSelectAll();
    }
}

void BM_SelectAllBig(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    SelectAllOn(state, big.document, *big.view);
}
BENCHMARK(BM_SelectAllBig)->Unit(benchmark::kMicrosecond);

void BM_SelectAllSmall(benchmark::State& state)
{
    SmallProgram& small = SmallProgram::Instance();
    SelectAllOn(state, small.document, *small.view);
}
BENCHMARK(BM_SelectAllSmall)->Unit(benchmark::kMicrosecond);

void BM_CopyAll(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    big.document.SelectAll();
    for (auto _ : state) {
        big.view->OnEditCopy();
        QGuiApplication::clipboard()->clear();
    }
}
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond);

void BM_CopyAllFloor(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    big.document.SelectAll();
    for (auto _ : state) {
        std::u16string text;
        big.document.GetSelectedText(text, ovra::kClipboardLineSeparator);
        QString copy = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        benchmark::DoNotOptimize(copy.constData());
    }
}
BENCHMARK(BM_CopyAllFloor)->Unit(benchmark::kMillisecond);

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    std::printf("\n%-44s %12s %12s %8s   %s\n", "figure (medians of the repetitions)", "measured", "floor", "ratio",
                "target");
    const auto line = [&](const char* what, const char* name, const char* floor, const char* target) {
        const auto measured = reporter.Median(name);
        const auto bound = reporter.Median(floor);
        if (measured && bound)
            std::printf("%-44s %9.3f ms %9.3f ms %7.2fx   %s\n", what, *measured * 1e3, *bound * 1e3,
                        *measured / *bound, target);
    };
    line("Select All, 100 MB against ten lines", "BM_SelectAllBig", "BM_SelectAllSmall", "<= 1.5x");
    line("Copy of the whole 100 MB program", "BM_CopyAll", "BM_CopyAllFloor", "<= 1.3x");
    std::printf("program: %zu lines\n", BigProgram::Instance().document.LineCount());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    BigProgram::Instance();   // written and opened once, outside every timing
    SmallProgram::Instance();
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
