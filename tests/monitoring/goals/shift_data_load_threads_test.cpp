#include "monitoring/goals/shift_data_load.h"

#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "machines/history/machine_history.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ovra {
namespace {

constexpr Ticks kHour = kTicksPerHour;

Ticks At(int day, int hour, int minute = 0)
{
    return FromLocalDateAndTime(CalendarDate(2024, 3, day), (hour * 60LL + minute) * kTicksPerMinute);
}

ShiftSchedule ThreeShifts(int first_hour)
{
    ShiftSchedule schedule;
    for (auto& day : schedule.days) {
        for (int slot = 0; slot < 3; ++slot) {
            day[static_cast<std::size_t>(slot)].start = (first_hour + 8 * slot) * kHour;
            day[static_cast<std::size_t>(slot)].length = 8 * kHour;
        }
    }
    return schedule;
}

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus s;
    s.state = ProductionStateId();
    s.cycle = cycle;
    return s;
}

std::string MachineName(unsigned index)
{
    return fmt::format("M{}", index);
}

// The network thread's part: on request, lock a machine and let it go again,
// reporting that it could. A loader that read files under the machine's lock
// would keep it waiting until the deadline.
class LockProbe {
public:
    bool CanLock(MachineEntry& entry)
    {
        std::unique_lock lock(mutex_);
        request_ = &entry;
        answered_ = false;
        changed_.notify_all();
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return answered_; });
    }

    // Serves a pending request, if any; returns at once otherwise.
    void Serve()
    {
        MachineEntry* entry = nullptr;
        {
            std::lock_guard lock(mutex_);
            entry = request_;
            request_ = nullptr;
        }
        if (entry == nullptr)
            return;
        { LockedMachine locked(*entry); }
        std::lock_guard lock(mutex_);
        answered_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    MachineEntry* request_ = nullptr;
    bool answered_ = false;
};

// Ten one-second ticks of a dashboard over 128 listed machines whose earlier
// shifts have files, while a network-thread stand-in applies updates to the
// same machines and replaces their plans. Every file read is made while the
// stand-in can lock the machine being loaded.
TEST(ShiftDataLoadThreads, LoadsNeverHoldAMachineWhileItsFilesAreRead)
{
    test::ScopedTimeZone zone{test::kUsEasternTz};
    test::TempDir dir;
    AppPathConfiguration paths(dir.Path() / "station");
    RemoteServerEntry server;
    server.path = dir.Path() / "server";
    paths.SetServers({server});
    MachineRegistry registry;

    constexpr unsigned kMachines = MachineSpecifier::kMachinesPerServer;
    for (unsigned i = 0; i < kMachines; ++i) {
        const MachineSpecifier machine(0, i / 8, i % 8);
        {
            LockedMachine locked(registry.GetMachine(machine));
            locked.RawConfiguration().name = MachineName(i);
            locked.RawConfiguration().monitoring.department.schedule = ThreeShifts(6);
            MachineHistory live(At(5, 14), HeadCommands{}, PartCountFlags{});
            live.AddStatus(Production(kCycleOff), At(5, 14));
            locked.History() = std::move(live);
        }
        std::string text;
        for (int minute = 0; minute < 50; minute += 2)
            text += fmt::format("03/05/24,06:{:02}:00,_CON\n03/05/24,06:{:02}:00,_COFF\n", minute, minute + 1);
        dir.WriteFile(fmt::format("server/_MONITORING/2024-03/Mar05_{}_SHIFT1.MON", MachineName(i)), text);
        dir.WriteFile(fmt::format("server/_MONITORING/2024-03/Mar04_{}_SHIFT3.MON", MachineName(i)), text);
    }

    // The month folder was filled long ago, as a server's is by the time its
    // shifts are shown: its listing may be kept (FindFileNoCaseCached).
    const auto month = dir.Path() / "server/_MONITORING/2024-03";
    std::filesystem::last_write_time(month, std::filesystem::last_write_time(month) - std::chrono::hours(1));

    LockProbe probe;
    std::atomic<bool> stop{false};
    std::atomic<Ticks> network_now{At(5, 15)};
    std::thread network([&] {
        unsigned n = 0;
        while (!stop.load()) {
            probe.Serve();
            const unsigned i = n++ % kMachines;
            {
                LockedMachine locked(registry.GetMachine(MachineSpecifier(0, i / 8, i % 8)));
                MachineHistory& live = locked.History();
                // Changes without end, but histories of a shift's size.
                if (live.statuses.size() > 200)
                    live.DropLastStatus();
                else
                    live.AddStatus(Production(live.CurrentStatus().cycle == kCycleOn ? kCycleOff : kCycleOn),
                                   network_now.load());
                if (n % 97 == 0) {
                    // The department's plan is replaced mid-load.
                    locked.RawConfiguration().monitoring.department.schedule = ThreeShifts(n % 194 == 0 ? 6 : 5);
                    locked.RawConfiguration().name = n % 3 == 0 ? MachineName(i) : MachineName(i) + "x";
                }
            }
            // A busy server's pace rather than a spin that starves the loads.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });

    std::array<std::unique_ptr<DetailedTimelineRow>, kMachines> rows;
    for (auto& row : rows)
        row = std::make_unique<DetailedTimelineRow>();
    std::atomic<int> reads{0};
    std::atomic<int> blocked{0};
    ShiftLoadOptions options;
    options.paths = &paths;
    options.read_file = [&](const std::filesystem::path& path, const OverrideInputs& inputs,
                            MachineStateTable& states, MachineHistory& history) {
        ++reads;
        // The name is the file's second field: M<index>.
        const std::string name = path.filename().string();
        const auto start = name.find('_') + 2;
        const unsigned i = static_cast<unsigned>(std::stoul(name.substr(start)));
        if (!probe.CanLock(registry.GetMachine(MachineSpecifier(0, i / 8, i % 8))))
            ++blocked;
        return ReadMonitoringFile(path, inputs, states, history);
    };
    for (int tick = 0; tick < 10; ++tick) {
        options.now = At(5, 15) + tick * kTicksPerSecond;
        network_now.store(options.now);
        LoadShiftDataForServer0(registry, rows, options);
    }
    stop.store(true);
    network.join();

    EXPECT_EQ(blocked.load(), 0);
    // A machine the stand-in renamed has no files under its new name, so
    // fewer than two reads a machine may happen; most machines are read.
    EXPECT_GE(reads.load(), static_cast<int>(kMachines));
    for (const auto& row : rows) {
        EXPECT_TRUE(row->has_data[1]);
        EXPECT_FALSE(row->goal_text.empty());
    }
}

}  // namespace
}  // namespace ovra
