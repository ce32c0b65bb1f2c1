// Tokenizing a 100 MB NC program line by line, against the floor of merely
// splitting the same buffer into lines with memchr. The target is a cost of
// at most 4x the floor.
#include "bench/ratio_reporter.h"

#include "nc/find_unit.h"
#include "nc/nc_tokenizer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Counted in binary megabytes, so 104,857,600 bytes. The table in main divides by 1e6 and
// therefore shows about 104.9 MB. The finished text runs slightly over this size because the last
// block is always completed.
constexpr std::size_t kProgramBytes = std::size_t{100} << 20;

// Milling and turning blocks of the kinds shops send: numbered motion blocks,
// tool changes, canned cycles, macro variables, comments and DPRNT output.
void AppendNumber(std::string& text, std::mt19937& random, int whole_digits)
{
    // Digits are drawn one by one, so leading zeros stay: with whole_digits 2 the result may be
    // 07.120 or, one time in three, -07.120. There are always three decimals.
    std::uniform_int_distribution<int> digits(0, 9);
    if (random() % 3 == 0) text += '-';
    for (int i = 0; i < whole_digits; ++i) text += static_cast<char>('0' + digits(random));
    text += '.';
    for (int i = 0; i < 3; ++i) text += static_cast<char>('0' + digits(random));
}

// Adds exactly one line with its closing LF. Kinds 4 and 5 return before the N word is written and
// leave `number` unused. Kinds 7 to 11 fall to the default, so about 5 blocks in 12 are G01 moves.
void AppendBlock(std::string& text, std::mt19937& random, std::uint32_t number)
{
    const unsigned kind = random() % 12;
    if (kind == 4) {
        text += "#101=[#100+";
        AppendNumber(text, random, 1);
        text += "]*2\n";
        return;
    }
    if (kind == 5) {
        text += "DPRNT[X#5041[44]Y#5042[44]]\n";
        return;
    }
    text += 'N';
    text += std::to_string(number);
    switch (kind) {
    case 0:
        text += " G00 G90 G54 X";
        AppendNumber(text, random, 2);
        text += " Y";
        AppendNumber(text, random, 2);
        text += " S8000 M03\n";
        break;
    case 1: text += " T0101 (FINISH OD TURN 0.4R)\n"; break;
    case 2: text += " G96 S220 M04\n"; break;
    case 3:
        text += " G81 G98 Z";
        AppendNumber(text, random, 1);
        text += " R2. F150.\n";
        break;
    case 6: text += " M06 T12 ;DRILL 8.5\n"; break;
    default:
        text += " G01 X";
        AppendNumber(text, random, 3);
        text += " Y";
        AppendNumber(text, random, 2);
        text += " Z";
        AppendNumber(text, random, 1);
        text += " F1200.\n";
        break;
    }
}

const std::string& Program()
{
    static const std::string program = [] {
        // The fixed seed makes repeated runs of one build measure the same text.
        std::mt19937 random(42);
        std::string text;
        // The extra 256 bytes hold the block that crosses the limit and the closing M30 and %
        // lines, so the string does not reallocate while it grows.
        text.reserve(kProgramBytes + 256);
        text += "%\nO1000 (BRACKET OP10 - MILL)\n";
        std::uint32_t block = 10;
        while (text.size() < kProgramBytes) {
            AppendBlock(text, random, block);
            // Numbers run 10, 20 up to 99990 and then start again at 10, so they repeat in the
            // program. Unnumbered blocks use up a step too, which leaves gaps.
            block = block >= 99990 ? 10 : block + 10;
        }
        text += "M30\n%\n";
        return text;
    }();
    return program;
}

// Calls fn with each line without its LF, empty lines included: "A\n\nB\n" gives "A", "" and "B".
// The views point into `text`, so they must not outlive it.
template <class LineFn>
void ForEachLine(const std::string& text, LineFn&& fn)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (eol == nullptr) eol = end;
        fn(std::string_view(p, static_cast<std::size_t>(eol - p)));
        p = eol + 1;
    }
}

void BM_SplitLinesFloor(benchmark::State& state)
{
    const std::string& program = Program();
    for (auto _ : state) {
        std::size_t lines = 0;
        ForEachLine(program, [&](std::string_view line) {
            // Makes each line's start count as used, so the compiler cannot reduce the callback to
            // a bare line count.
            benchmark::DoNotOptimize(line.data());
            ++lines;
        });
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * program.size()));
}
BENCHMARK(BM_SplitLinesFloor)->Unit(benchmark::kMillisecond);

void BM_TokenizeLines(benchmark::State& state)
{
    const std::string& program = Program();
    const ovra::NcTokenOptions options{.skip_blanks = state.range(0) != 0, .block_delete = true};
    // Kept outside the loops so that its storage can carry over from line to line instead of being
    // allocated for each one.
    std::vector<ovra::NcToken> tokens;
    for (auto _ : state) {
        std::size_t count = 0;
        ForEachLine(program, [&](std::string_view line) {
            ovra::TokenizeNcBlock(tokens, line, options);
            count += tokens.size();
        });
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * program.size()));
}
BENCHMARK(BM_TokenizeLines)->Arg(0)->Arg(1)->ArgName("skip_blanks")->Unit(benchmark::kMillisecond);

// The editor's UTF-16 text, split at line feeds eight units a step as memchr
// splits the bytes of the floor.
void BM_TokenizeLinesWide(benchmark::State& state)
{
    const std::string& narrow = Program();
    // Widened before the timed loop, one unit per byte, which is enough because the generated text
    // is plain ASCII.
    const std::u16string program(narrow.begin(), narrow.end());
    std::vector<ovra::BasicNcToken<char16_t>> tokens;
    for (auto _ : state) {
        std::size_t count = 0;
        std::size_t start = 0;
        while (start < program.size()) {
            // The result is an index into the whole program, not an offset from `start`, hence the
            // subtraction for the line's length below.
            std::size_t eol = ovra::FindUnit(program, u'\n', start);
            if (eol == std::u16string::npos) eol = program.size();
            ovra::TokenizeNcBlock(tokens, std::u16string_view(program).substr(start, eol - start),
                                  {.skip_blanks = true, .block_delete = true});
            count += tokens.size();
            start = eol + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    // Counts the narrow size, one byte per character, although the wide text takes twice the
    // memory. This keeps MB/s comparable with the other runs.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * narrow.size()));
}
BENCHMARK(BM_TokenizeLinesWide)->Unit(benchmark::kMillisecond);

// A second reference: one table look-up per byte and nothing else, the least
// any character-by-character tokenizer has to do.
void BM_ClassifyBytesReference(benchmark::State& state)
{
    const std::string& program = Program();
    for (auto _ : state) {
        std::size_t count = 0;
        ForEachLine(program, [&](std::string_view line) {
            // The comparison adds 0 or 1, so the count depends on every look-up and none can be
            // dropped.
            for (const char c : line) count += ovra::ClassifyNcChar(c) == ovra::NcCharClass::Address;
        });
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * program.size()));
}
BENCHMARK(BM_ClassifyBytesReference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Program();  // generate once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Without a median for the floor, as when a benchmark filter leaves it out, there is nothing
    // to divide by and no table is printed.
    if (const auto floor = reporter.Median("BM_SplitLinesFloor"); floor && *floor > 0) {
        const double megabytes = static_cast<double>(Program().size()) / 1e6;
        std::printf("\n%-34s %10s %8s   (medians of the repetitions)\n", "run", "MB/s", "x floor");
        for (const auto& [name, times] : reporter.All()) {
            const double time = *reporter.Median(name);
            // Medians are taken as seconds. With 104.9 MB, a median of 0.05 and a floor of 0.02
            // print 2098 MB/s and 2.50.
            std::printf("%-34s %10.0f %8.2f\n", name.c_str(), megabytes / time, time / *floor);
        }
        // The target is only printed for the reader to compare; a higher ratio does not change the
        // exit status.
        std::printf("target: tokenizing at most 4.00 x floor, narrow and wide\n");
    }
    benchmark::Shutdown();
    return 0;
}
