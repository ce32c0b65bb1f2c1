// The start-up reading of the settings: LoadSettingsFiles over 16 servers,
// each with a "CorlaConf.sys" of 128 machines, a "Monitoring.json" of 128
// machines and a "GraphColor.sys", beside the station's own settings files.
// The floor reads the same server files with the machine model's readers and
// applies them to a registry directly: what any start-up must do. The user
// waits for this at every start, so the target is at most twice the floor.
// The ratio is printed at the end.
#include "foundation/app_path_configuration.h"
#include "machines/config/machine_configuration.h"
#include "machines/config/monitoring_configuration_set.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "shell/settings/station_settings.h"
#include "tests/machines/monitoring_machine_fixture.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 16 groups of 8 channels make 128 machines a server, 2,048 in all.
constexpr int kServers = 16;
constexpr int kGroups = 16;
constexpr int kChannels = 8;

// Damaged folders in the server files are reported; the benchmark counts
// nothing of the log's file work, in both runs alike.
struct QuietLogger : ovra::ILogger {
    void LogError(std::string_view, std::string) override {}
};

// Creates the missing parent folders and replaces an existing file. Binary mode keeps the CR LF
// line ends as they are written in the texts.
void WriteFile(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A "CorlaConf.sys" naming every machine with its folders and transfer keys.
std::string DncConfiguration(int server)
{
    std::string text;
    for (int group = 0; group < kGroups; ++group) {
        for (int channel = 0; channel < kChannels; ++channel) {
            // Numbers run from 1 across the groups: group 1, channel 2 gives 1 * 8 + 2 + 1 = 11,
            // under the heading "2,3:". Together with the server number this makes each machine's
            // name and folders distinct.
            const int n = group * kChannels + channel + 1;
            // The eight arguments fill the braces in order: the heading's group and channel, then
            // a server and machine pair for the name and for each of the two folders.
            text += fmt::format(
                "\r\n{},{}:\r\nNM:S{} Machine {}\r\nDT:/mnt/dnc/s{}/m{}\r\nDR:/mnt/dnc/s{}/m{}/up\r\n"
                "BI:%^JO6666^J(^N NOT FOUND)^J%^J\r\nCZ:1\r\nTE:%^J\r\nBD:A\r\nOP:2\r\nFS:15,5,200\r\n"
                "!C:1,2,3,4,5,3,7\r\nTT:.NC,1\r\n",
                group + 1, channel + 1, server, n, server, n, server, n);
        }
    }
    return text;
}

// A "Monitoring.json" of 16 groups of 8 full machine objects.
std::string MonitoringJson()
{
    std::string text = "{\"machines\": [";
    for (int group = 0; group < kGroups; ++group) {
        // The comma goes before every group but the first, as JSON allows none after the last; the
        // machines inside a group are joined the same way. All of them share one object text, so
        // only their position tells them apart.
        text += group ? ",[" : "[";
        for (int channel = 0; channel < kChannels; ++channel) {
            if (channel)
                text += ',';
            text += ovra::test::kMonitoringMachineJson;
        }
        text += ']';
    }
    return text + "]}";
}

// Owns a temporary folder tree with the station's own settings and one folder per server. The
// constructor writes everything, the benchmarks only read it, and the destructor deletes it.
class Station {
public:
    Station()
    {
        // mkdtemp() replaces the six X's in place, so it needs a writable string; afterwards
        // pattern holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "ovra-settings-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        const fs::path setup = root_ / "station" / "_SETUP";
        std::string servers = "{\"remote\": [";
        const std::string monitoring = MonitoringJson();
        for (int i = 0; i < kServers; ++i) {
            const fs::path server = ServerFolder(i);
            // The server list grows along with the folders, so entry i points at the folder the
            // floor reads as server i. The closing brackets are added when ovraconf.json is
            // written.
            servers += fmt::format("{}{{\"address\": \"10.0.0.{}\", \"path\": \"{}\", \"port\": 8080}}",
                                   i ? "," : "", i + 1, server.string());
            WriteFile(server / "_SETUP" / "CorlaConf.sys", DncConfiguration(i));
            WriteFile(server / "_SETUP" / "Monitoring.json", monitoring);
            WriteFile(server / "_SETUP" / "GraphColor.sys",
                      "0,16777215,0\r\n32768,_AVAILABILITY_\r\n8421376,_PERFORMANCE_\r\n6675670,_QUALITY_\r\n"
                      "55552,_OEE_\r\n255,MAINTENANCE\r\n65280,NO OPERATOR\r\n");
        }
        WriteFile(setup / "ovraconf.json", servers + "]}");
        WriteFile(setup / "EColors.sys", "1\r\n32768\r\n32768\r\n255\r\n10485760\r\n8421440\r\n4194432\r\n64\r\n"
                                         "10485760\r\n16711808\r\n160\r\n0\r\n16777215\r\n12632256\r\n16744512\r\n");
        WriteFile(setup / "PColors.sys", "8224125\r\n6697728\r\n16777215\r\n255\r\n16777215\r\n65535\r\n");
        WriteFile(setup / "Margins.sys", "/mnt/programs\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                                         "0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
        WriteFile(setup / "Dashboard.json", R"({"global":{"pieces":true},"rotation":{"timeout":[30,0,0,60,0]}})");
        WriteFile(setup / "C2Fonts.sys", "140\r\n0\r\n0\r\n0\r\n400\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n1\r\n49\r\n"
                                         "Liberation Mono\r\n\r\n");
        // Needs root_, which is known only after mkdtemp(), so it is created here and not in an
        // initializer.
        folders_ = std::make_unique<ovra::AppPathConfiguration>(root_ / "station");
    }
    ~Station()
    {
        // The error code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path ServerFolder(int i) const { return root_ / fmt::format("server{}", i); }
    ovra::AppPathConfiguration& Folders() { return *folders_; }

private:
    fs::path root_;
    std::unique_ptr<ovra::AppPathConfiguration> folders_;
};

// Built on the first call and shared by both benchmarks. They call it ahead of their timing loops,
// so writing the files is not measured; the folder is removed when the program exits.
Station& TheStation()
{
    static Station station;
    return station;
}

void BM_LoadSettingsFiles(benchmark::State& state)
{
    Station& station = TheStation();
    auto logger = std::make_shared<QuietLogger>();
    for (auto _ : state) {
        // A new registry and new settings in each iteration keep one load from finding the results
        // of the last. Their construction and destruction are part of the measured time.
        ovra::MachineRegistry registry;
        ovra::StationSettings settings(station.Folders(), registry, logger);
        settings.SetDefaultSettings();
        settings.LoadSettingsFiles();
        benchmark::DoNotOptimize(settings.graph_colors);
    }
    // Worked out from the constants, not counted in the registry, so it does not prove that every
    // machine was loaded.
    state.counters["machines"] = kServers * kGroups * kChannels;
}
BENCHMARK(BM_LoadSettingsFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Reads two files per server, and neither GraphColor.sys nor the station's own files, so the
// loader has more to do than this floor.
void BM_ServerReadersFloor(benchmark::State& state)
{
    Station& station = TheStation();
    QuietLogger logger;
    for (auto _ : state) {
        ovra::MachineRegistry registry;
        // The index serves twice: it picks the folder and is passed to both readers as the
        // server's number.
        for (std::uint16_t i = 0; i < kServers; ++i) {
            const fs::path folder = station.ServerFolder(i) / "_SETUP";
            registry.ApplyConfigurationSet(
                ovra::MachineConfigurationSet::LegacyLoadDnc(folder / "CorlaConf.sys", i, nullptr, logger));
            bool ok = false;
            registry.ApplyMonitoringSet(ovra::ReadJsonMonitoringSet(folder / "Monitoring.json", i, &ok));
            // A Monitoring.json that could not be read would make the floor too short and the
            // ratio too high, so the run stops instead.
            if (!ok)
                std::abort();
        }
        // Makes the compiler treat the memory written so far as used, so the filling of the
        // registry is not optimized away.
        benchmark::ClobberMemory();
    }
    state.counters["machines"] = kServers * kGroups * kChannels;
}
BENCHMARK(BM_ServerReadersFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints, after the usual table, the loader's time as a multiple of the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            // Aggregate rows such as means are passed over, and so are runs without iterations.
            // With repetitions, each run overwrites the one before, so the last one counts.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs after the last benchmark, when both times can be known. If a filter left one of them
    // out, no ratio is printed. For example, 60 ms over a floor of 40 ms prints 1.50.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // These names must match the benchmark functions exactly; after a renaming the lookup
        // would fail and the ratio line would vanish without an error.
        const auto ours = times_.find("BM_LoadSettingsFiles");
        const auto floor = times_.find("BM_ServerReadersFloor");
        if (ours != times_.end() && floor != times_.end() && floor->second > 0) {
            std::printf("\nLoadSettingsFiles over %d servers: %.1f ms, floor %.1f ms, ratio %.2f (target <= 2)\n",
                        kServers, ours->second, floor->second, ours->second / floor->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Must come first, as it takes in the command-line options, such as the filter, that the run
    // then follows.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
