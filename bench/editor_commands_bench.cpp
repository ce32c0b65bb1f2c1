// The editor view's Select All and Copy on the 100 MB program of
// document_bench (about 2.6 million lines), the view's command handling
// without painting (the view is not shown; editor_view_bench measures
// paints):
// (a) Select All, against Select All on a ten-line program: it touches no
//     line of the text, so its time does not grow with the program
//     (target: within 1.5x of the small program's);
// (b) Copy of the whole selection to the clipboard, against its floor, a
//     plain copy of the same text to the clipboard: the text, CR LF joins
//     and all, held in one UTF-16 string made outside the timing, copied
//     into a QString and set on the clipboard (target: within 2x of the
//     floor). The summary gives the memory each adds at its peak, above
//     what the process held before (the floor's without its held text).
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    std::u16string clipboard_text;   // the whole program as Copy hands it over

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
        document.SelectAll();
        document.GetSelectedText(clipboard_text, ovra::kClipboardLineSeparator);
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

void CopyFloor(const std::u16string& text)
{
    QGuiApplication::clipboard()->setText(
        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void BM_CopyAllFloor(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    for (auto _ : state) {
        CopyFloor(big.clipboard_text);
        QGuiApplication::clipboard()->clear();
    }
}
BENCHMARK(BM_CopyAllFloor)->Unit(benchmark::kMillisecond);

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:").
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// The most memory `work` adds at once, in MB, above what the process held
// before it: the kernel's peak resident size, reset just before.
template <class Work>
double PeakMegabytes(Work&& work)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS:");
    work();
    const long peak = StatusKilobytes("VmHWM:");
    QGuiApplication::clipboard()->clear();
    return before < 0 || peak < 0 ? -1.0 : static_cast<double>(peak - before) / 1024.0;
}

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
    line("Copy of the whole 100 MB program", "BM_CopyAll", "BM_CopyAllFloor", "<= 2x");
    BigProgram& big = BigProgram::Instance();
    big.document.SelectAll();
    const double copy_peak = PeakMegabytes([&] { big.view->OnEditCopy(); });
    const double floor_peak = PeakMegabytes([&] { CopyFloor(big.clipboard_text); });
    std::printf("program: %zu lines, %zu units to copy (%.0f MB as UTF-16)\n", big.document.LineCount(),
                big.clipboard_text.size(), static_cast<double>(big.clipboard_text.size()) * 2 / 1e6);
    std::printf("peak memory added: Copy %.0f MB, floor %.0f MB\n", copy_peak, floor_peak);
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
