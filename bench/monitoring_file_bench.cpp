// Replaying a shift file of 100,000 lines (about 8 MB) into a machine
// history, against the floor of merely splitting the same bytes into lines
// and fields with memchr. The live shift graph reads its file again every
// second, so this is a cost the user sees. Target: at most 3x the floor.
#include "machines/history/machine_history.h"
#include "machines/production/override_input.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "monitoring/shift_files/monitoring_line_reader.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLines = 100'000;

// One shift of a busy machine as its server writes it: cycles on and off
// with override reports, part counts, now and then a part change, a stop
// for a reason with a comment (some quoted, holding commas), DPRNT output.
const std::string& ShiftText()
{
    static const std::string text = [] {
        std::mt19937 random(47);
        const char* const reasons[] = {"ALARM", "FEED HOLD", "NO OPERATOR", "TOOL BREAKAGE", "OUT OF WORK",
                                       "QC - IN PROCESS", "_SETUP", "MEETING"};
        const char* const comments[] = {
            "WAITING FOR MATERIAL FROM SAW CELL 4 - SPINDLE_OFF",
            "\"Spindle load high, axis Z, tool T12 - check insert\"",
            "OPERATOR BREAK - LOCKED",
            "\"first article, dims 1-14 ok, 15 pending\"",
            "_DPRINT_PART 4711 DONE SPINDLE_ON",
        };
        std::string out;
        out.reserve(9u << 20);
        const auto line = [&](int second, std::string_view rest) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "03/05/24,%02d:%02d:%02d,", 6 + second / 3600, second / 60 % 60,
                          second % 60);
            out += stamp;
            out += rest;
            out += "\r\n";
        };
        line(0, "_SH_START");
        line(0, "_OPERATOR:ANNA MUELLER");
        line(1, "_PARTNO:BRACKET-7-REV-C,52,71,_MIN_ONLY;2;1;0;0");
        for (int i = 3; i < kLines - 1; ++i) {
            const int second = static_cast<int>(2 + std::int64_t{i} * 28800 / kLines);
            switch (random() % 16) {
            case 0: case 1: case 2: case 3:
                line(second, "_CON:F" + std::to_string(80 + random() % 41) + "," + std::to_string(90 + random() % 21) +
                                 ",,CYCLE START PROGRAM O4711 BLOCK N" + std::to_string(random() % 9000 + 1000) +
                                 " TOOL T" + std::to_string(random() % 40 + 1) + " OFFSET H" +
                                 std::to_string(random() % 40 + 1));
                break;
            case 4: case 5: case 6:
                line(second, "_COFF,CYCLE END PROGRAM O4711 M30 REACHED AFTER " + std::to_string(random() % 90) +
                                 " SECONDS AT BLOCK N" + std::to_string(random() % 9000 + 1000));
                break;
            case 7: case 8:
                line(second, "_CYCOUNT," + std::to_string(1 + random() % 2) + ",COUNTED BY THE MONITORING BOARD INPUT 3");
                break;
            case 9:
                line(second, std::string(reasons[random() % 8]) + "," + comments[random() % 5]);
                break;
            case 10:
                line(second, "_CON:H,105,,\"restart after stop, operator " + std::to_string(random() % 40) + "\"");
                break;
            case 11:
                line(second, "_PARTNO:BRACKET-" + std::to_string(7 + random() % 3) + "-REV-C,5" +
                                 std::to_string(random() % 10) + ",7" + std::to_string(random() % 10) +
                                 ",_MIN_ONLY;2;1;0;0");
                break;
            case 12:
                line(second, "_CON,_CYCOUNT,CYCLE START BY COUNT INPUT WITHOUT OVERRIDES REPORTED");
                break;
            case 13:
                line(second, "_JOBNUMBER:JOB-2024-" + std::to_string(random() % 500) + "-OP" +
                                 std::to_string(10 * (1 + random() % 6)));
                break;
            default:
                line(second, "SPINDLE ON,WARM UP CYCLE " + std::to_string(random() % 20) + " - SPINDLE_ON - UNLOCKED");
                break;
            }
        }
        line(28800, "_SH_END");
        return out;
    }();
    return text;
}

const std::filesystem::path& ShiftFile()
{
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("ovra-bench-Mar05_MILL 1_SHIFT1-" + std::to_string(::getpid()) + ".MON");
        std::ofstream(file, std::ios::binary) << ShiftText();
        return file;
    }();
    return path;
}

ovra::OverrideInputs Inputs()
{
    ovra::OverrideInputs inputs;
    inputs.feed.SetMax(150).SetMin(50).SetHex(15);
    return inputs;
}

// Lines by memchr for LF, fields by memchr for ',' within each line.
void BM_SplitFloor(benchmark::State& state)
{
    const std::string& text = ShiftText();
    for (auto _ : state) {
        std::size_t fields = 0;
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (eol == nullptr)
                eol = end;
            for (const char* f = p;;) {
                const char* comma = static_cast<const char*>(std::memchr(f, ',', static_cast<std::size_t>(eol - f)));
                benchmark::DoNotOptimize(f);
                ++fields;
                if (comma == nullptr)
                    break;
                f = comma + 1;
            }
            p = eol + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitFloor)->Unit(benchmark::kMillisecond);

// The line reader alone on the same bytes: quoting, line ends and the line cap.
void BM_LineReader(benchmark::State& state)
{
    const std::string& text = ShiftText();
    std::vector<std::string_view> fields;
    for (auto _ : state) {
        ovra::MonitoringLineReader reader(text);
        std::size_t count = 0;
        while (reader.Next(fields))
            count += fields.size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LineReader)->Unit(benchmark::kMillisecond);

// The same bytes replayed from memory: splitting plus the history's work.
void BM_ReplayText(benchmark::State& state)
{
    const std::string& text = ShiftText();
    const ovra::MachineStateTable table;
    std::size_t records = 0;
    for (auto _ : state) {
        ovra::MachineHistory history;
        ovra::MachineStateTable copy = table;
        ovra::ReplayMonitoringText(text, Inputs(), copy, history);
        records = history.statuses.size();
        benchmark::DoNotOptimize(history);
    }
    state.counters["records"] = static_cast<double>(records);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReplayText)->Unit(benchmark::kMillisecond);

// As the live shift graph reads its file every second after the first time:
// into the one history it keeps, which keeps its room between reads.
void BM_RereadText(benchmark::State& state)
{
    const std::string& text = ShiftText();
    const ovra::MachineStateTable table;
    ovra::MachineHistory history;
    for (auto _ : state) {
        history.ReuseAs(ovra::MachineHistory());
        ovra::MachineStateTable copy = table;
        ovra::ReplayMonitoringText(text, Inputs(), copy, history);
        benchmark::DoNotOptimize(history);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RereadText)->Unit(benchmark::kMillisecond);

// The first read of a file: opened and read, then replayed into a new history.
void BM_ReadFile(benchmark::State& state)
{
    const std::filesystem::path& path = ShiftFile();
    const ovra::MachineStateTable table;
    for (auto _ : state) {
        ovra::MachineHistory history;
        ovra::MachineStateTable copy = table;
        if (!ovra::ReadMonitoringFile(path, Inputs(), copy, history))
            state.SkipWithError("the shift file cannot be read");
        benchmark::DoNotOptimize(history);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ShiftText().size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

// A short file, as the fuzz target and a shift just begun give: the reader's
// own costs show. Arg 1 adds what each reader once paid first, a zero-filled
// buffer of 256 KiB, for the comparison.
void BM_ReadShortFile(benchmark::State& state)
{
    static const std::filesystem::path path = [] {
        auto short_path = std::filesystem::temp_directory_path() / "ovra_monitoring_short_bench.MON";
        std::ofstream(short_path, std::ios::binary) << ShiftText().substr(0, 2000);
        return short_path;
    }();
    const ovra::MachineStateTable table;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            std::vector<char> zeroed(256 * 1024);
            benchmark::DoNotOptimize(zeroed.data());
        }
        ovra::MachineHistory history;
        ovra::MachineStateTable copy = table;
        if (!ovra::ReadMonitoringFile(path, Inputs(), copy, history))
            state.SkipWithError("the short file cannot be read");
        benchmark::DoNotOptimize(history);
    }
}
BENCHMARK(BM_ReadShortFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    ovra::bench::InitializeWithRepetitions(argc, argv, storage);
    ShiftFile();  // generate once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::optional<double> floor = reporter.Median("BM_SplitFloor");
    if (floor && *floor > 0) {
        const double megabytes = static_cast<double>(ShiftText().size()) / 1e6;
        std::printf("\n%d lines, %.1f MB\n%-20s %10s %8s   (medians of the repetitions)\n", kLines, megabytes, "run",
                    "MB/s", "x floor");
        for (const auto& [name, times] : reporter.All()) {
            if (const std::optional<double> time = reporter.Median(name))
                std::printf("%-20s %10.0f %8.2f\n", name.c_str(), megabytes / *time, *time / *floor);
        }
        std::printf("target: re-reading (BM_RereadText) at most 3.00 x floor\n");
    }
    std::error_code ec;
    std::filesystem::remove(ShiftFile(), ec);
    benchmark::Shutdown();
    return 0;
}
