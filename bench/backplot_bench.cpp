// Interpreting generated programs of 1,000,000 blocks into backplot series,
// against the floor of tokenizing the same lines alone (the one thing the
// interpreter cannot skip): a milling program with 20 tools, arcs and
// drilling cycles, and a lathe program of G71 roughing and G76 threading
// cycles in the lathe view. The target is at most 3x the floor, with memory
// that grows with the points drawn, not with points x series.
#include "editor/backplot/backplot_interpreter.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Heap accounting: every allocation of the process counted by its usable
// size, so the peak of one rebuild can be read off.

namespace {
std::atomic<std::int64_t> g_liveBytes{0};
std::atomic<std::int64_t> g_peakBytes{0};

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    const auto live = g_liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                      static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Release(void* p) noexcept
{
    if (p == nullptr)
        return;
    g_liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using ovra::BackplotInterpreter;
using ovra::PlotViewState;
using ovra::TextEditDocument;

constexpr std::size_t kBlocks = 1'000'000;
constexpr int kTools = 20;

std::string Number(double value)
{
    return fmt::format("{:.3f}", value);
}

std::string Coordinate(std::mt19937& random, int range)
{
    const int value = static_cast<int>(random() % static_cast<unsigned>(2 * range * 1000)) - range * 1000;
    return Number(value / 1000.0);
}

// A milling program as CAM systems post it: 20 tools, each with a tool
// change, an approach in rapid and feed moves in the XY plane at a few
// depths, a tenth of them arcs (G2/G3 by centre or radius, up to a full
// turn), and a rapid retract. Every fifth tool is a drill: G81/G82 cycles
// with a hole per block.
std::string MillingProgram()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string text = "%\nO1000 (BACKPLOT BENCH - MILL)\nN10 G90 G54 G17 G40 G80\n";
    std::size_t blocks = 3;
    const std::size_t perTool = kBlocks / kTools;
    double x = 0;
    double y = 0;
    for (int tool = 1; tool <= kTools && blocks < kBlocks; ++tool) {
        x = std::stod(Coordinate(random, 200));
        y = std::stod(Coordinate(random, 200));
        text += fmt::format("N{} T{} M06 (TOOL {})\nG00 X{} Y{} S8000 M03\nZ5.\n", blocks * 10, tool, tool, Number(x),
                            Number(y));
        blocks += 3;
        const std::size_t end = std::min(kBlocks, blocks + perTool - 3);
        if (tool % 5 == 0) {
            text += fmt::format("G{} X{} Y{} Z-{} R2. F150.\n", tool % 2 == 0 ? 81 : 82, Number(x), Number(y),
                                Coordinate(random, 20).substr(1));
            for (++blocks; blocks < end - 1; ++blocks)
                text += fmt::format("X{} Y{}\n", Coordinate(random, 200), Coordinate(random, 200));
            text += "G80\n";
            ++blocks;
        }
        while (blocks < end) {
            const unsigned kind = random() % 40;
            if (kind == 0) {
                x = std::stod(Coordinate(random, 200));
                y = std::stod(Coordinate(random, 200));
                text += fmt::format("G00 Z5.\nX{} Y{}\n", Number(x), Number(y));
                blocks += 2;
            } else if (kind == 1) {
                text += fmt::format("G01 Z-{} F300.\n", Coordinate(random, 10).substr(1));
                ++blocks;
            } else if (kind < 6) {
                // An arc from here about a centre 2 to 40 away, to a point on its circle.
                const double radius = 2 + 38 * unit(random);
                const double toCentre = unit(random) * 2 * 3.141592653589793;
                const double i = radius * std::cos(toCentre);
                const double j = radius * std::sin(toCentre);
                const double toEnd = unit(random) * 2 * 3.141592653589793;
                const double endX = x + i + radius * std::cos(toEnd);
                const double endY = y + j + radius * std::sin(toEnd);
                if (kind == 5)
                    text += fmt::format("G0{} X{} Y{} R{}\n", random() % 2 == 0 ? 2 : 3, Number(endX), Number(endY),
                                        Number(radius));
                else
                    text += fmt::format("G0{} X{} Y{} I{} J{}\n", random() % 2 == 0 ? 2 : 3, Number(endX),
                                        Number(endY), Number(i), Number(j));
                x = endX;
                y = endY;
                ++blocks;
            } else {
                x = std::stod(Coordinate(random, 200));
                y = std::stod(Coordinate(random, 200));
                text += fmt::format("G01 X{} Y{} F1200.\n", Number(x), Number(y));
                ++blocks;
            }
        }
        text += "G00 Z50.\n";
        ++blocks;
    }
    text += "M30\n%";
    return text;
}

// A lathe program of many short parts: for each, a roughing tool with a G71
// cycle (depth block, contour block, a contour of six blocks) and its G70
// finish, then a threading tool with a two-block G76 cycle.
std::string LatheProgram()
{
    std::mt19937 random(13);
    std::string text = "%\nO2000 (BACKPLOT BENCH - LATHE)\nG18 G21 G40 G99\n";
    std::size_t blocks = 3;
    for (int part = 0; blocks < kBlocks; ++part) {
        // Block numbers from 100000 up: none of them is the 20060 that the
        // G76 block's P word would name as a contour to replay.
        const int first = 100000 + part * 20;
        const double stock = 40 + static_cast<double>(random() % 40);
        const double shoulder = stock - 10 - static_cast<double>(random() % 10);
        text += fmt::format("N{} T0101 (ROUGH OD)\nG96 S200 M03\nG0 X{} Z2.\nG71 U2. R0.5\n", first, Number(stock + 2));
        text += fmt::format("G71 P{} Q{} U0.4 W0.1 F0.25\n", first + 1, first + 6);
        text += fmt::format("N{} G0 X{}\nG1 Z0. F0.1\nX{} Z-2.\nZ-{}\nX{} Z-{}\nN{} Z-{}\n", first + 1,
                            Number(shoulder - 4), Number(shoulder), Number(20 + random() % 10), Number(stock),
                            Number(35 + random() % 5), first + 6, Number(50 + random() % 10));
        text += fmt::format("G70 P{} Q{}\nG0 X200. Z100.\n", first + 1, first + 6);
        text += fmt::format("T0303 (THREAD)\nG97 S800 M03\nG0 X{} Z5.\nG76 P020060 Q100 R0.05\n",
                            Number(shoulder + 1));
        text += fmt::format("G76 X{} Z-18. P1000 Q500 F1.5\nG0 X200. Z100.\n", Number(shoulder));
        blocks += 19;
    }
    text += "M30\n%";
    return text;
}

struct Program {
    std::string name;
    TextEditDocument document;
    PlotViewState view;
};

std::map<std::string, Program>& Programs()
{
    static std::map<std::string, Program> programs = [] {
        std::map<std::string, Program> made;
        auto add = [&](const std::string& name, const std::string& text, PlotViewState view) {
            Program& program = made[name];
            program.name = name;
            program.view = view;
            program.document.InsertText(std::u16string(text.begin(), text.end()), false);
        };
        add("milling", MillingProgram(), PlotViewState{2, 1, false, true});
        add("lathe", LatheProgram(), PlotViewState{1, 0, false, true});
        return made;
    }();
    return programs;
}

void BM_TokenizeFloor(benchmark::State& state, const char* name)
{
    const Program& program = Programs().at(name);
    std::vector<ovra::NcTokenW> tokens;
    std::u16string scratch;
    for (auto _ : state) {
        std::size_t count = 0;
        for (const ovra::TextLine& line : program.document.Lines()) {
            line.Tokenize(tokens, program.view.BlockSkip, scratch);
            count += tokens.size();
        }
        benchmark::DoNotOptimize(count);
    }
}

void BM_Interpret(benchmark::State& state, const char* name)
{
    Program& program = Programs().at(name);
    PlotViewState view = program.view;
    BackplotInterpreter interpreter(program.document, view);
    for (auto _ : state) {
        interpreter.RebuildPath();
        benchmark::DoNotOptimize(interpreter.Path().SlotCount());
    }
}

BENCHMARK_CAPTURE(BM_TokenizeFloor, milling, "milling")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interpret, milling, "milling")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizeFloor, lathe, "lathe")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interpret, lathe, "lathe")->Unit(benchmark::kMillisecond);

// The best per-iteration wall and CPU times of every benchmark over its
// repetitions. On a shared machine the CPU time is the steadier figure: it
// leaves out the time the process waited for a core.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Best {
        double wall = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const auto iterations = static_cast<double>(run.iterations);
                const Best times{run.real_accumulated_time / iterations, run.cpu_accumulated_time / iterations};
                auto [entry, added] = best_.try_emplace(BaseName(run.benchmark_name()), times);
                if (!added) {
                    entry->second.wall = std::min(entry->second.wall, times.wall);
                    entry->second.cpu = std::min(entry->second.cpu, times.cpu);
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    Best Times(const std::string& name) const
    {
        const auto found = best_.find(name);
        return found == best_.end() ? Best{} : found->second;
    }

private:
    static std::string BaseName(std::string name)
    {
        const std::size_t repeats = name.find("/repeats:");
        if (repeats != std::string::npos)
            name.erase(repeats);
        return name;
    }

    std::map<std::string, Best> best_;
};

// The first rebuild of a fresh interpreter with the heap watched: its peak
// above what was live before, against what the path would take with a point
// in every series at every slot.
void ReportMemory(Program& program)
{
    PlotViewState view = program.view;
    BackplotInterpreter interpreter(program.document, view);
    const std::int64_t before = g_liveBytes.load();
    g_peakBytes.store(before);
    interpreter.RebuildPath();
    const auto peak = static_cast<double>(g_peakBytes.load() - before);
    const auto slot_count = static_cast<double>(interpreter.Path().SlotCount());
    const auto series = static_cast<double>(interpreter.Path().SeriesKeys().size());
    const double dense = slot_count * series * sizeof(ovra::PathPoint);
    std::printf("%-10s %10.0f slots %4.0f series   peak %8.1f MB (%5.1f B/slot)   every series every slot %8.1f MB   "
                "ratio %.3f\n",
                program.name.c_str(), slot_count, series, peak / 1e6, slot_count > 0 ? peak / slot_count : 0.0, dense / 1e6,
                dense > 0 ? peak / dense : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    // Ten repetitions, interleaved at random so that a busy spell of the
    // machine falls on the floor and the interpreter alike; the ratios take
    // the best of them. Later flags on the command line win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=10";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    Programs();   // generate once, outside every timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-10s %10s %10s %8s %10s %10s %8s   (best of the repetitions)\n", "program", "floor ms",
                "interp ms", "x floor", "floor cpu", "interp cpu", "x floor");
    for (auto& [name, program] : Programs()) {
        const RatioReporter::Best floor = reporter.Times("BM_TokenizeFloor/" + name);
        const RatioReporter::Best interpret = reporter.Times("BM_Interpret/" + name);
        if (floor.wall > 0 && floor.cpu > 0)
            std::printf("%-10s %10.1f %10.1f %8.2f %10.1f %10.1f %8.2f\n", name.c_str(), floor.wall * 1e3,
                        interpret.wall * 1e3, interpret.wall / floor.wall, floor.cpu * 1e3, interpret.cpu * 1e3,
                        interpret.cpu / floor.cpu);
    }
    std::printf("target: interpreting at most 3.00 x floor\n\n");
    for (auto& [name, program] : Programs())
        ReportMemory(program);
    benchmark::Shutdown();
    return 0;
}
