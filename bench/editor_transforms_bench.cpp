// Modify Values and Rotate on a program of 1,000,000 lines, against two
// floors measured in the same run: tokenizing the same lines with
// TextLine::Tokenize alone, and writing every line into one new text of the
// program's size (on a virtual machine the fresh pages of that text can cost
// ten times the tokenizing). Both tools must do both.
// (a) the new text of the whole program: X and Y multiplied by 2 with 3
//     decimals; X and Y swapped;
// (b) the whole command as the user waits for it under the wait cursor: the
//     new text and its one recorded replacement of the program.
// Targets: (a) within 1.5x the sum of the two floors; (b) within 2x of it.
#include "bench/nc_program_files.h"
#include "bench/ratio_reporter.h"
#include "bench/tokenize_floor.h"

#include "editor/tools/line_range_rewrite.h"
#include "editor/tools/modify_values.h"
#include "editor/tools/rotate_axes.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using ovra::TextEditDocument;

constexpr std::size_t kLines = 1'000'000;

std::u16string ProgramText()
{
    std::mt19937 random(23);
    std::string text = "%\nO1000 (TRANSFORMS BENCH)\n";
    for (std::size_t n = 1; n <= kLines - 3; ++n) {
        text += ovra::bench::ProgramLine(n, random);
        text += '\n';
    }
    text += "%";
    return std::u16string(text.begin(), text.end());
}

// The program, made once outside every timing; the command benchmarks work
// on their own copy.
TextEditDocument& Program()
{
    static TextEditDocument* document = [] {
        auto* made = new TextEditDocument;
        made->InsertText(ProgramText(), false);
        return made;
    }();
    return *document;
}

ovra::ModifyValuesTable DoubleXY()
{
    ovra::ModifyValuesTable table;
    table.Set(u'X', ovra::ModifyValuesRow{ovra::ModifyOperation::Multiply, 2.0, 3});
    table.Set(u'Y', ovra::ModifyValuesRow{ovra::ModifyOperation::Multiply, 2.0, 3});
    return table;
}

ovra::RotateTable SwapXY()
{
    ovra::RotateTable table;
    table.Set(u'X', u'Y');
    table.Set(u'Y', u'X');
    return table;
}

void BM_TokenizeFloor(benchmark::State& state)
{
    ovra::bench::TokenizeEveryLine(state, Program());
}

void BM_CopyFloor(benchmark::State& state)
{
    ovra::bench::CopyEveryLine(state, Program());
}

void BM_ModifyText(benchmark::State& state)
{
    const ovra::ModifyValuesTable table = DoubleXY();
    for (auto _ : state) {
        const ovra::RewriteResult result =
            ovra::ModifyValues(Program(), ovra::WholeProgramRange(Program()), table, true);
        benchmark::DoNotOptimize(result.text.data());
    }
}

void BM_RotateText(benchmark::State& state)
{
    const ovra::RotateTable table = SwapXY();
    for (auto _ : state) {
        const ovra::RewriteResult result =
            ovra::RotateAxes(Program(), ovra::WholeProgramRange(Program()), table, true);
        benchmark::DoNotOptimize(result.text.data());
    }
}

// The whole command on a copy of the program: the new text and its one
// recorded replacement. The undo history is emptied after each round, out of
// the timing, so memory stays flat.
template <class Rewrite>
void RunCommand(benchmark::State& state, Rewrite&& rewrite)
{
    TextEditDocument document;
    document.InsertText(ProgramText(), false);
    for (auto _ : state) {
        const ovra::RewriteRange range = ovra::WholeProgramRange(document);
        ovra::RewriteResult result = rewrite(document, range);
        ovra::ReplaceRangeLines(document, range, std::move(result.text));
        state.PauseTiming();
        document.GetUndoHistory().Clear();
        state.ResumeTiming();
    }
}

// Multiplying by 1 keeps the program's size from one round to the next.
void BM_ModifyCommand(benchmark::State& state)
{
    ovra::ModifyValuesTable table;
    table.Set(u'X', ovra::ModifyValuesRow{ovra::ModifyOperation::Multiply, 1.0, 3});
    table.Set(u'Y', ovra::ModifyValuesRow{ovra::ModifyOperation::Multiply, 1.0, 3});
    RunCommand(state, [&](const TextEditDocument& document, const ovra::RewriteRange& range) {
        return ovra::ModifyValues(document, range, table, true);
    });
}

void BM_RotateCommand(benchmark::State& state)
{
    const ovra::RotateTable table = SwapXY();
    RunCommand(state, [&](const TextEditDocument& document, const ovra::RewriteRange& range) {
        return ovra::RotateAxes(document, range, table, true);
    });
}

BENCHMARK(BM_TokenizeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateCommand)->Unit(benchmark::kMillisecond);

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    const std::optional<double> tokenize = reporter.Median("BM_TokenizeFloor");
    const std::optional<double> copy = reporter.Median("BM_CopyFloor");
    if (!tokenize || !copy)
        return;
    const double floor = *tokenize + *copy;
    std::printf("\n%zu lines, medians; floors: tokenizing %.1f ms, writing the text %.1f ms, together %.1f ms;\n"
                "targets: the new texts within 1.5x the two floors together, the whole commands within 2x\n",
                Program().LineCount(), *tokenize * 1e3, *copy * 1e3, floor * 1e3);
    for (const char* name : {"BM_ModifyText", "BM_RotateText", "BM_ModifyCommand", "BM_RotateCommand"}) {
        if (const std::optional<double> median = reporter.Median(name))
            std::printf("%-18s %8.1f ms   %.2fx the floors together   %.2fx tokenizing\n", name, *median * 1e3,
                        *median / floor, *median / *tokenize);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Program();
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
