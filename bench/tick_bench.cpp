// One tick of the main frame's one-second timer over 16 servers of 128
// machines each, with 10 % of the machines changed and 3 dashboards
// registered: every machine's changed flag read and cleared under its lock,
// the changes posted to the dashboards, each dashboard draining its queue;
// the remote steps have no manager, so they send nothing. The floor is
// locking and unlocking every machine once, the least any such pass costs.
// Only the tick itself is timed: marking the changed machines is not. The
// ratio of the two is printed at the end.
#include "foundation/session_state.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "shell/frame_tick/dashboard_windows.h"
#include "shell/frame_tick/main_frame_tick.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ovra;

constexpr int kServers = 16;
constexpr int kMachines = kServers * MachineSpecifier::kMachinesPerServer;
constexpr int kChangedEvery = 10;  // 10 % of the machines
constexpr int kDashboards = 3;

// Dashboard windows without the window: each drains its model as a real one
// does and shows every machine of its own servers.
class DrainingWindows final : public DashboardWindows {
public:
    explicit DrainingWindows(DashboardRegistry& registry)
    {
        for (int n = 0; n < kDashboards; ++n) {
            models_.push_back(std::make_shared<Dashboard>());
            registry.Insert(models_.back());
        }
    }

    void ProcessDashboardEvents() override
    {
        for (std::size_t n = 0; n < models_.size(); ++n) {
            const DashboardWork work = DrainDashboard(
                *models_[n], [n](const MachineSpecifier& machine) { return machine.Server() % kDashboards == n; });
            repaints_ += work.repaint ? 1 : 0;
        }
    }

    long Repaints() const { return repaints_; }

private:
    std::vector<std::shared_ptr<Dashboard>> models_;
    long repaints_ = 0;
};

struct Station {
    Station()
    {
        RemoteServerClient::Services services;
        services.session = &session;
        services.online_flags = &flags;
        services.registry = &registry;
        services.departments = &departments;
        services.dashboard_settings = &dashboard_settings;
        client = RemoteServerClient::Create(std::move(services));
        for (int index = 0; index < kMachines; ++index) {
            entries.push_back(&registry.GetMachine(MachineSpecifierFromIndex(static_cast<MachineIndex>(index))));
        }
    }

    void MarkChanged()
    {
        for (int index = 0; index < kMachines; index += kChangedEvery) {
            LockedMachine(*entries[index]).Runtime().changed = 1;
        }
    }

    SessionState session;
    ServerOnlineFlags flags{kServers};
    MachineRegistry registry;
    DepartmentShiftList departments;
    DashboardSettingsGuard dashboard_settings;
    std::shared_ptr<RemoteServerClient> client;
    std::vector<MachineEntry*> entries;
};

void BM_FrameTick(benchmark::State& state)
{
    Station station;
    DashboardRegistry dashboards;
    DrainingWindows windows(dashboards);
    MainFrameTick::Services services;
    services.machines = &station.registry;
    services.dashboards = &dashboards;
    services.windows = &windows;
    services.remote = station.client.get();
    MainFrameTick tick(std::move(services));
    tick.OnTimer();  // the first tick looks the entries up

    for (auto _ : state) {
        station.MarkChanged();
        const auto start = std::chrono::steady_clock::now();
        tick.OnTimer();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["changed"] = (kMachines + kChangedEvery - 1) / kChangedEvery;
    state.counters["repaints"] = benchmark::Counter(static_cast<double>(windows.Repaints()),
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LockEveryMachineFloor(benchmark::State& state)
{
    Station station;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (MachineEntry* entry : station.entries) {
            const LockedMachine locked(*entry);
            benchmark::DoNotOptimize(&locked);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_LockEveryMachineFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Prints, after the usual table, the tick's time as a multiple of the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = times_.find("BM_FrameTick");
        const auto floor = times_.find("BM_LockEveryMachineFloor");
        if (ours != times_.end() && floor != times_.end() && floor->second > 0) {
            std::printf("\n%d servers x %u machines, %d %% changed, %d dashboards: tick %.1f us, floor %.1f us, "
                        "ratio %.2f (target <= 3)\n",
                        kServers, MachineSpecifier::kMachinesPerServer, 100 / kChangedEvery, kDashboards, ours->second,
                        floor->second, ours->second / floor->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
