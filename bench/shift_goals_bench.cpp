// The detailed graph and timeline dashboards' one-second pass: the shift
// goal and three shift slots of each of 128 listed machines, whose two
// earlier shifts have ".MON" files of 2,000 lines each. The first pass parses
// all 256 files; the following ones find them unchanged. The floor is the
// least any pass must do without keeping parses: read those 256 files into
// memory and copy the 128 live histories. Target: the following passes under
// 20 ms.
//
// With OVRA_COUNT_CALLS set it runs no benchmark but one following pass over
// the 81 machines a supervisor lists, a quarter of them with no morning file,
// between two marker calls that bench/shift_load_calls.sh finds in an strace
// of it: the file-system calls of one second's load.
#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "machines/history/machine_history.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/goals/shift_data_load.h"
#include "monitoring/goals/shift_goal_rows.h"
#include "ratio_reporter.h"
#include "shift_file_text.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace ovra;

constexpr unsigned kMachines = MachineSpecifier::kMachinesPerServer;
constexpr int kFileLines = 2000;
constexpr Ticks kHour = kTicksPerHour;

Ticks At(int day, int hour, int minute = 0)
{
    return FromLocalDateAndTime(CalendarDate(2024, 3, day), (hour * 60LL + minute) * kTicksPerMinute);
}

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus s;
    s.state = ProductionStateId();
    s.cycle = cycle;
    return s;
}

struct Station {
    std::filesystem::path folder;
    std::unique_ptr<AppPathConfiguration> paths;
    MachineRegistry registry;
    std::vector<std::filesystem::path> files;
    Ticks now = At(5, 18);  // half way through shift 2
};

Station& TheStation()
{
    static Station* station = [] {
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        auto* s = new Station;
        char name[] = "/tmp/ovra_shift_goals_XXXXXX";
        s->folder = ::mkdtemp(name);
        s->paths = std::make_unique<AppPathConfiguration>(s->folder / "station");
        RemoteServerEntry server;
        server.path = s->folder / "server";
        s->paths->SetServers({server});
        const auto month = server.path / "_MONITORING" / "2024-03";
        std::filesystem::create_directories(month);

        ShiftSchedule plan;
        for (auto& day : plan.days)
            day = {Shift{6 * kHour, 8 * kHour, {}, {}}, Shift{14 * kHour, 8 * kHour, {}, {}},
                   Shift{22 * kHour, 8 * kHour, {}, {}}};
        CycleStandard standard;
        standard.SetIdealLimits(25, 10);
        const std::string morning = bench::ShiftFileText(5, 6, kFileLines);
        const std::string night = bench::ShiftFileText(4, 22, kFileLines);
        for (unsigned i = 0; i < kMachines; ++i) {
            const std::string machine_name = fmt::format("MCH {}", i + 1);
            LockedMachine locked(s->registry.GetMachine(MachineSpecifier(0, i / 8, i % 8)));
            locked.RawConfiguration().name = machine_name;
            locked.RawConfiguration().monitoring.department.schedule = plan;
            // Four hours of the running shift: about 1,000 records.
            MachineHistory live(At(5, 14), HeadCommands{}, PartCountFlags{});
            live.AddCycleStandard(standard, At(5, 14));
            for (Ticks t = At(5, 14); t < s->now; t += 30 * kTicksPerSecond) {
                live.AddStatus(Production(kCycleOn), t);
                live.AddStatus(Production(kCycleOff), t + 25 * kTicksPerSecond);
            }
            locked.History() = std::move(live);
            for (const auto& [file, text] : {std::pair{fmt::format("Mar05_{}_SHIFT1.MON", machine_name), &morning},
                                             std::pair{fmt::format("Mar04_{}_SHIFT3.MON", machine_name), &night}}) {
                std::ofstream(month / file, std::ios::binary) << *text;
                s->files.push_back(month / file);
            }
        }
        // A server filled the month folder long ago.
        std::filesystem::last_write_time(month, std::filesystem::last_write_time(month) - std::chrono::hours(1));
        return s;
    }();
    return *station;
}

using Rows = std::array<std::unique_ptr<DetailedGraphRow>, kMachines>;

Rows NewRows()
{
    Rows rows;
    for (auto& row : rows)
        row = std::make_unique<DetailedGraphRow>();
    return rows;
}

ShiftLoadOptions Options(Ticks now)
{
    ShiftLoadOptions options;
    options.now = now;
    options.paths = TheStation().paths.get();
    return options;
}

// A window's first pass (Initialize): every file parsed.
void BM_FirstPass(benchmark::State& state)
{
    Station& s = TheStation();
    for (auto _ : state) {
        Rows rows = NewRows();
        LoadShiftDataForServer0(s.registry, rows, Options(s.now));
        benchmark::DoNotOptimize(rows[0]->slot_texts[0].data());
    }
}
BENCHMARK(BM_FirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The passes of the following timer ticks.
void BM_FollowingPass(benchmark::State& state)
{
    Station& s = TheStation();
    Rows rows = NewRows();
    LoadShiftDataForServer0(s.registry, rows, Options(s.now));
    Ticks now = s.now;
    for (auto _ : state) {
        now += kTicksPerSecond;
        LoadShiftDataForServer0(s.registry, rows, Options(now));
        benchmark::DoNotOptimize(rows[0]->slot_texts[0].data());
    }
}
BENCHMARK(BM_FollowingPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the 256 files into memory and copying the 128 live histories.
void BM_Floor(benchmark::State& state)
{
    Station& s = TheStation();
    std::vector<MachineHistory> copies(kMachines);
    std::string bytes;
    for (auto _ : state) {
        for (const auto& path : s.files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
            benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
            ::close(fd);
        }
        for (unsigned i = 0; i < kMachines; ++i) {
            LockedMachine locked(s.registry.GetMachine(MachineSpecifier(0, i / 8, i % 8)));
            copies[i] = locked.History();
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

// access() of a name that cannot exist: a mark in a system-call trace.
void Mark(const std::string& what)
{
    (void)::access(("/ovra-calls/" + what).c_str(), F_OK);
}

int CountCallsOfOnePass()
{
    constexpr unsigned kListed = 81;
    Station& s = TheStation();
    // Every fourth machine's morning shift left no file: the slot looks for
    // its own, head 1 and pallet 1 files in vain.
    unsigned files = 0;
    for (unsigned i = 0; i < kListed; ++i) {
        if (i % 4 == 3)
            std::filesystem::remove(s.files[2 * i]);
        else
            ++files;
        ++files;  // the night shift's
    }
    const auto month = s.files.front().parent_path();
    std::filesystem::last_write_time(month, std::filesystem::last_write_time(month) - std::chrono::hours(1));

    Rows rows;
    for (unsigned i = 0; i < kListed; ++i)
        rows[i] = std::make_unique<DetailedGraphRow>();
    auto options = [&](Ticks now) {
        ShiftLoadOptions o = Options(now);
        o.files = StartShiftFilePass();
        return o;
    };
    LoadShiftDataForServer0(s.registry, rows, options(s.now));  // parses every file
    LoadShiftDataForServer0(s.registry, rows, options(s.now + kTicksPerSecond));
    Mark("begin");
    LoadShiftDataForServer0(s.registry, rows, options(s.now + 2 * kTicksPerSecond));
    // The folders: the server's monitoring folder and the month folder.
    Mark(fmt::format("end files={} folders=2 machines={}", files, kListed));
    std::error_code ec;
    std::filesystem::remove_all(s.folder, ec);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("OVRA_COUNT_CALLS") != nullptr)
        return CountCallsOfOnePass();
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    TheStation();  // files and histories made once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.Median("BM_Floor/real_time");
    const auto first = reporter.Median("BM_FirstPass/real_time");
    const auto following = reporter.Median("BM_FollowingPass/real_time");
    if (floor && first && following && *floor > 0) {
        std::printf("\n%u machines, 2 files of %d lines each   (medians of the repetitions)\n", kMachines,
                    kFileLines);
        std::printf("%-16s %10s %8s\n", "run", "wall ms", "x floor");
        std::printf("%-16s %10.2f %8.2f\n", "floor", *floor * 1e3, 1.0);
        std::printf("%-16s %10.2f %8.2f\n", "first pass", *first * 1e3, *first / *floor);
        std::printf("%-16s %10.2f %8.2f\n", "following pass", *following * 1e3, *following / *floor);
        std::printf("target: a following pass under 20 ms\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(TheStation().folder, ec);
    benchmark::Shutdown();
    return 0;
}
