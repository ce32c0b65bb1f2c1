// The editor's search on the 100 MB program of document_bench (about 2.6
// million lines):
// (a) Find Next through the view for a text that occurs once, near the end,
//     without "Match case", against its floor, a plain case-sensitive
//     UTF-16 search of the same lines held as std::u16string
//     (target: within 2x of the floor);
// (b) Replace All of "G01" by "G1" over the whole program (every move
//     block has one), one undoable edit, against its floor, building the
//     same replaced text in one string from those UTF-16 lines
//     (target: within 2x of the floor).
// The summary also gives the number of matches and the undo record Replace
// All leaves: one record holding the removed and the inserted text.
#include "bench/nc_program_files.h"
#include "bench/ratio_reporter.h"

#include "editor/find/text_edit_find_dialog.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "nc/text_matcher.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QApplication>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kRareText = u"PROBE TOOL 12";
constexpr std::u16string_view kFrequentText = u"G01";
constexpr std::u16string_view kReplacement = u"G1";

// The program, its view and its lines as UTF-16 strings, made once outside
// every timing. One block near the end carries the rare text.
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
    std::vector<std::u16string> lines;
    std::size_t rare_line = 0;

private:
    BigProgram()
    {
        dir_ = fs::temp_directory_path() / fmt::format("ovra-editor-search-bench-{}", ::getpid());
        fs::create_directories(dir_);
        std::mt19937 random(7);
        const fs::path path = dir_ / "big.nc";
        ovra::bench::WriteBigProgram(path, random);
        if (!document.OnOpenDocument(path))
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
        rare_line = document.LineCount() - 20;
        document.MoveTo({rare_line, 0, -1});
        document.InsertText(std::u16string(u"(") + std::u16string(kRareText) + u")\n", false);
        document.SetModifiedFlag(false);
        lines.reserve(document.LineCount());
        for (const ovra::TextLine& line : document.Lines())
            lines.push_back(line.text.ToU16String());
        view = std::make_unique<ovra::TextEditView>(document);
        view->resize(1920, 1080);
        auto* dialog = new ovra::TextEditFindDialog(view.get());
        dialog->m_FindText = std::u16string(kRareText);
        view->m_FindDialog = dialog;
    }
    fs::path dir_;
};

void BM_FindNext(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    for (auto _ : state) {
        big.document.MoveTo({0, 0, -1});
        const bool found = big.view->FindNext(false);
        benchmark::DoNotOptimize(found);
        if (!found || big.document.Anchor().line != big.rare_line)
            state.SkipWithError("the rare text was not found");
    }
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond);

void BM_FindNextFloor(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    for (auto _ : state) {
        std::size_t found_line = 0;
        for (std::size_t i = 0; i < big.lines.size(); ++i) {
            if (std::u16string_view(big.lines[i]).find(kRareText) != std::u16string_view::npos) {
                found_line = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found_line);
    }
}
BENCHMARK(BM_FindNextFloor)->Unit(benchmark::kMillisecond);

std::size_t g_replaced = 0;
std::size_t g_records = 0;
std::size_t g_removed_units = 0;
std::size_t g_inserted_units = 0;

void BM_ReplaceAll(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    for (auto _ : state) {
        big.document.SelectAll();
        g_replaced = big.document.ReplaceAll(kFrequentText, kReplacement, false, false, true,
                                             ovra::kSearchWordCharacters);
        state.PauseTiming();
        const ovra::UndoHistory& history = big.document.GetUndoHistory();
        g_records = history.index;
        if (g_records > 0) {
            g_removed_units = history.records[g_records - 1].removed.size();
            g_inserted_units = history.records[g_records - 1].inserted.size();
        }
        big.document.Undo();
        big.document.GetUndoHistory().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllFloor(benchmark::State& state)
{
    BigProgram& big = BigProgram::Instance();
    std::size_t total = 0;
    for (const std::u16string& line : big.lines)
        total += line.size() + 1;
    for (auto _ : state) {
        std::u16string result;
        result.reserve(total);
        for (std::size_t i = 0; i < big.lines.size(); ++i) {
            const std::u16string_view line = big.lines[i];
            std::size_t copied = 0;
            for (std::size_t at = line.find(kFrequentText); at != std::u16string_view::npos;
                 at = line.find(kFrequentText, copied)) {
                result.append(line.substr(copied, at - copied));
                result.append(kReplacement);
                copied = at + kFrequentText.size();
            }
            result.append(line.substr(copied));
            if (i + 1 < big.lines.size())
                result.push_back(u'\n');
        }
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_ReplaceAllFloor)->Unit(benchmark::kMillisecond);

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
    line("Find Next, one match near the end", "BM_FindNext", "BM_FindNextFloor", "<= 2x");
    line("Replace All G01 -> G1, whole program", "BM_ReplaceAll", "BM_ReplaceAllFloor", "<= 2x");
    const BigProgram& big = BigProgram::Instance();
    std::printf("program: %zu lines; Replace All: %zu matches, %zu undo record(s) of %zu removed and %zu inserted "
                "units\n",
                big.document.LineCount(), g_replaced, g_records, g_removed_units, g_inserted_units);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    BigProgram::Instance();   // written and opened once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    std::fflush(stdout);
    BigProgram::Instance().view.reset();   // its dialog goes before the application does
    benchmark::Shutdown();
    return 0;
}
