// The editor's read-only program tools on a generated program of 1,000,000
// lines: the value ranges and tools of "Properties" and the cycle-time
// estimate, against the floor of tokenizing the same lines with
// TextLine::Tokenize alone (both tools tokenize every line once and cannot
// skip it). Target within 2x the floor: the user waits under the wait cursor.
#include "editor/tools/cycle_time_estimate.h"
#include "editor/tools/program_properties.h"
#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

#include "bench/ratio_reporter.h"
#include "bench/tokenize_floor.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using ovra::TextEditDocument;

constexpr std::size_t kLines = 1'000'000;

std::string Coordinate(std::mt19937& random)
{
    const int value = static_cast<int>(random() % 400'000) - 200'000;
    return fmt::format("{:.3f}", value / 1000.0);
}

// A milling program as CAM systems post it: numbered blocks, a tool change
// every 50,000 lines with its spindle speed, feed moves in X and Y with now
// and then a depth move, a rapid, or an arc by centre or by radius, and a
// comment here and there.
std::string MillingProgram()
{
    std::mt19937 random(17);
    std::string text = "%\nO1000 (PROPERTIES BENCH)\nN30 G90 G54 G17 G40 G80\n";
    for (std::size_t n = 3; n < kLines; ++n) {
        const unsigned kind = random() % 40;
        if (n % 50'000 == 0)
            text += fmt::format("N{} T{} M06 S{} M03\n", n * 10, n / 50'000, 2000 + random() % 6000);
        else if (kind == 0)
            text += fmt::format("N{} (PASS {})\n", n * 10, random() % 100);
        else if (kind == 1)
            text += fmt::format("N{} G00 Z{} \n", n * 10, Coordinate(random));
        else if (kind == 2)
            text += fmt::format("N{} G01 Z-{} F300.\n", n * 10, random() % 20);
        else if (kind < 5)
            text += fmt::format("N{} G0{} X{} Y{} I{} J{}\n", n * 10, 2 + kind % 2, Coordinate(random),
                                Coordinate(random), Coordinate(random), Coordinate(random));
        else if (kind == 5)
            text += fmt::format("N{} G02 X{} Y{} R{}\n", n * 10, Coordinate(random), Coordinate(random),
                                Coordinate(random));
        else
            text += fmt::format("N{} G01 X{} Y{} F{}.\n", n * 10, Coordinate(random), Coordinate(random),
                                500 + random() % 1500);
    }
    text += "M30\n%";
    return text;
}

const TextEditDocument& Program()
{
    static const TextEditDocument* document = [] {
        auto* made = new TextEditDocument;
        const std::string text = MillingProgram();
        made->InsertText(std::u16string(text.begin(), text.end()), false);
        return made;
    }();
    return *document;
}

void BM_TokenizeFloor(benchmark::State& state)
{
    ovra::bench::TokenizeEveryLine(state, Program());
}

void BM_Properties(benchmark::State& state)
{
    for (auto _ : state) {
        const ovra::ProgramProperties properties = ovra::ReadProgramProperties(Program(), true);
        benchmark::DoNotOptimize(properties.tools.data());
    }
}

void BM_CycleTime(benchmark::State& state)
{
    const ovra::CycleTimeSettings settings{1000.0, 5.0, false};
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::EstimateCycleTime(Program(), true, settings));
}

BENCHMARK(BM_TokenizeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Properties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleTime)->Unit(benchmark::kMillisecond);

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    const std::optional<double> floor = reporter.Median("BM_TokenizeFloor");
    if (!floor)
        return;
    std::printf("\n%zu lines, medians; target within 2x the tokenizing floor (%.1f ms)\n", Program().LineCount(),
                *floor * 1e3);
    for (const char* name : {"BM_Properties", "BM_CycleTime"}) {
        if (const std::optional<double> median = reporter.Median(name))
            std::printf("%-16s %8.1f ms   %.2fx the floor\n", name, *median * 1e3, *median / *floor);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Program();   // generated once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
