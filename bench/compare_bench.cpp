// Smart Compare of two very different programs: the 100 MB program of
// document_bench (about 2.6 million lines) against a 1 MB program of other
// blocks (about 26,000 lines). Their lengths differ so much that the compare
// takes the LCS procedure, whose table has 2 x 2.6 million x 26,000 cells to
// fill: minutes, which is why Smart Compare runs it off the UI thread under
// a progress dialog with Cancel. Measured, each repetition on a new search:
// (a) reading both programs' lines (the first tenth of the progress bar);
// (b) the first 2% of the search proper, from which the whole compare's time
//     is estimated (the LCS fills its table at an even pace);
// (c) how long Cancel keeps the UI waiting for the search thread to stop,
//     pressed in the middle of the search (target: under 100 ms).
#include "bench/nc_program_files.h"
#include "bench/ratio_reporter.h"

#include "nc/document_compare.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Programs {
public:
    static Programs& Instance()
    {
        static Programs programs;
        return programs;
    }
    ~Programs() { fs::remove_all(dir_); }

    ovra::TextEditDocument big, small;

private:
    Programs()
    {
        dir_ = fs::temp_directory_path() / fmt::format("ovra-compare-bench-{}", ::getpid());
        fs::create_directories(dir_);
        std::mt19937 random(7);
        ovra::bench::WriteBigProgram(dir_ / "big.nc", random);
        std::mt19937 other(99);
        {
            std::ofstream out(dir_ / "small.nc", std::ios::binary);
            for (std::size_t n = 1, written = 0; written < 1000u * 1000; ++n) {
                const std::string line = ovra::bench::ProgramLine(n, other) + "\r\n";
                out << line;
                written += line.size();
            }
        }
        if (!big.OnOpenDocument(dir_ / "big.nc") || !small.OnOpenDocument(dir_ / "small.nc"))
            std::fprintf(stderr, "cannot open the programs\n");
    }
    fs::path dir_;
};

// Waits for the search to pass `per_mille`; false when it ended first.
bool WaitForProgress(const ovra::BackgroundCompare& search, int per_mille)
{
    while (search.PerMille() < per_mille)
        if (search.WaitFor(std::chrono::milliseconds(1)))
            return false;
    return true;
}

void BM_ReadLines(benchmark::State& state)
{
    Programs& programs = Programs::Instance();
    for (auto _ : state) {
        ovra::BackgroundCompare search(programs.big, programs.small);
        if (!WaitForProgress(search, 100))
            state.SkipWithError("the compare ended early");
        state.PauseTiming();
        search.Cancel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The first 2% of the search, timed from when the lines are read.
void BM_SearchFirst2Percent(benchmark::State& state)
{
    Programs& programs = Programs::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        ovra::BackgroundCompare search(programs.big, programs.small);
        WaitForProgress(search, 100);
        state.ResumeTiming();
        if (!WaitForProgress(search, 118))
            state.SkipWithError("the compare ended early");
        state.PauseTiming();
        search.Cancel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchFirst2Percent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Cancel(benchmark::State& state)
{
    Programs& programs = Programs::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        ovra::BackgroundCompare search(programs.big, programs.small);
        WaitForProgress(search, 105);
        state.ResumeTiming();
        search.Cancel();
    }
}
BENCHMARK(BM_Cancel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    const Programs& programs = Programs::Instance();
    std::printf("\nprograms: %zu lines against %zu lines (the LCS procedure)\n", programs.big.LineCount(),
                programs.small.LineCount());
    const auto read = reporter.Median("BM_ReadLines/iterations:1/real_time");
    const auto part = reporter.Median("BM_SearchFirst2Percent/iterations:1/real_time");
    const auto cancel = reporter.Median("BM_Cancel/iterations:1/real_time");
    if (read && part)
        std::printf("reading the lines %.0f ms; first 2%% of the search %.0f ms; whole compare estimated %.0f s\n",
                    *read * 1e3, *part * 1e3, *read + *part * 50);
    if (cancel)
        std::printf("Cancel waits %.2f ms for the search to stop (target: under 100 ms)\n", *cancel * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Programs::Instance();   // written and opened once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
