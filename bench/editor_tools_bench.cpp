// The editor's whole-program tools on generated programs of 1,000,000 lines:
// the value ranges and tools of "Properties", the cycle-time estimate,
// Renumber and Remove Block Numbers, each against the floor of tokenizing the
// same lines with TextLine::Tokenize alone (every tool tokenizes every line
// once and cannot skip it). Target within 2x the floor: the user waits under
// the wait cursor.
//
// Renumbering runs on two programs: the milling program, whose blocks are
// all numbered and which has no cycles, and a lathe program whose G70-G73
// cycles make it keep the map of every block number (its worst case).
#include "editor/tools/block_numbers.h"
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
#include <initializer_list>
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

// A lathe program of short parts, every block numbered: a roughing G71
// with its contour of six blocks and a G70 finish naming the contour's first
// and last block, then a threading tool.
std::string LatheProgram()
{
    std::mt19937 random(13);
    std::string text = "%\nO2000 (RENUMBER BENCH - LATHE)\n";
    std::size_t n = 1;
    while (n < kLines - 20) {
        const std::size_t first = (n + 6) * 10;
        const std::size_t last = (n + 11) * 10;
        text += fmt::format("N{} T0101 (ROUGH OD)\nN{} G96 S200 M03\nN{} G0 X{} Z2.\nN{} G71 U2. R0.5\n", n * 10,
                            (n + 1) * 10, (n + 2) * 10, Coordinate(random), (n + 3) * 10);
        text += fmt::format("N{} G71 P{} Q{} U0.4 W0.1 F0.25\n", (n + 4) * 10, first, last);
        text += fmt::format("N{} G0 X{}\n", first, Coordinate(random));
        for (std::size_t k = 7; k < 11; ++k)
            text += fmt::format("N{} G1 X{} Z{}\n", (n + k) * 10, Coordinate(random), Coordinate(random));
        text += fmt::format("N{} Z{}\n", last, Coordinate(random));
        text += fmt::format("N{} G70 P{} Q{}\nN{} G0 X200. Z100.\n", (n + 12) * 10, first, last, (n + 13) * 10);
        text += fmt::format("N{} T0303 (THREAD)\nN{} G97 S800 M03\nN{} G76 X{} Z-18. P1000 Q500 F1.5\n",
                            (n + 14) * 10, (n + 15) * 10, (n + 16) * 10, Coordinate(random));
        n += 17;
    }
    while (n++ < kLines - 1)
        text += "G0 X200.\n";
    text += "M30\n%";
    return text;
}

const TextEditDocument& MakeDocument(std::string (*generate)())
{
    auto* made = new TextEditDocument;
    const std::string text = generate();
    made->InsertText(std::u16string(text.begin(), text.end()), false);
    return *made;
}

const TextEditDocument& Program()
{
    static const TextEditDocument& document = MakeDocument(MillingProgram);
    return document;
}

const TextEditDocument& Lathe()
{
    static const TextEditDocument& document = MakeDocument(LatheProgram);
    return document;
}

// The block number tools tokenize with block skip off, the others with it
// on; neither program has a "/", so the floor is the same.
void BM_TokenizeFloor(benchmark::State& state)
{
    ovra::bench::TokenizeEveryLine(state, Program());
}

void BM_TokenizeLatheFloor(benchmark::State& state)
{
    ovra::bench::TokenizeEveryLine(state, Lathe());
}

void BM_CopyFloor(benchmark::State& state)
{
    ovra::bench::CopyEveryLine(state, Program());
}

void BM_CopyLatheFloor(benchmark::State& state)
{
    ovra::bench::CopyEveryLine(state, Lathe());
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

void BM_Renumber(benchmark::State& state)
{
    const ovra::RenumberSettings settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::RenumberProgram(Program(), settings).text.data());
}

void BM_RemoveBlockNumbers(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::RemoveBlockNumbers(Program()).data());
}

void BM_RenumberLathe(benchmark::State& state)
{
    ovra::RenumberSettings settings;
    settings.m_Start = 10;
    settings.m_Increment = 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::RenumberProgram(Lathe(), settings).text.data());
}

void BM_RemoveBlockNumbersLathe(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::RemoveBlockNumbers(Lathe()).data());
}

BENCHMARK(BM_TokenizeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Properties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveBlockNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeLatheFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLatheFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenumberLathe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveBlockNumbersLathe)->Unit(benchmark::kMillisecond);

// Each tool against the tokenizing floor (the target) and, for the tools
// that write a new program text, against tokenizing plus copying the text.
void PrintRatios(const ovra::bench::MedianReporter& reporter, const char* program, std::size_t lines,
                 const char* floorName, const char* copyName, std::initializer_list<const char*> readers,
                 std::initializer_list<const char*> writers)
{
    const std::optional<double> floor = reporter.Median(floorName);
    if (!floor)
        return;
    const std::optional<double> copy = reporter.Median(copyName);
    std::printf("\n%s program, %zu lines, medians; target within 2x the tokenizing floor (%.1f ms)", program, lines,
                *floor * 1e3);
    if (copy)
        std::printf("; copying its text: %.1f ms", *copy * 1e3);
    std::printf("\n");
    for (const char* name : readers) {
        if (const std::optional<double> median = reporter.Median(name))
            std::printf("%-28s %8.1f ms   %.2fx the floor\n", name, *median * 1e3, *median / *floor);
    }
    for (const char* name : writers) {
        const std::optional<double> median = reporter.Median(name);
        if (!median)
            continue;
        std::printf("%-28s %8.1f ms   %.2fx the floor", name, *median * 1e3, *median / *floor);
        if (copy)
            std::printf(", %.2fx tokenizing plus copying", *median / (*floor + *copy));
        std::printf("\n");
    }
}

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    PrintRatios(reporter, "Milling", Program().LineCount(), "BM_TokenizeFloor", "BM_CopyFloor",
                {"BM_Properties", "BM_CycleTime"}, {"BM_Renumber", "BM_RemoveBlockNumbers"});
    PrintRatios(reporter, "Lathe", Lathe().LineCount(), "BM_TokenizeLatheFloor", "BM_CopyLatheFloor", {},
                {"BM_RenumberLathe", "BM_RemoveBlockNumbersLathe"});
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Program();   // generated once, outside every timing
    Lathe();
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
