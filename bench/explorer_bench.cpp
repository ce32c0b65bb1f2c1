// The explorer's file list on a folder of 10,000 NC programs (1-50 KB with
// realistic headers, some without one, a few of 5 MB), against two floors:
// (a) listing until every row shows "Loading...", against a bare directory
//     read of each file's size and time (readdir + fstatat);
// (b) then every header delivered to the list on the UI thread, against reading
//     each file's first 4 KiB on as many threads as the listing uses.
// Targets: (a) within 2x, (b) within 1.5x of its floor. Run (b) also reports
// the longest time the UI thread went without getting back to its event loop
// (a 1 ms timer's longest gap); the target is 50 ms.
#include "bench/ratio_reporter.h"
#include "shell/explorer/explorer_ctrl.h"
#include "shell/explorer/explorer_file_listing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10'000;

// The generated folder, made once and removed at exit.
class ProgramFolder {
public:
    ProgramFolder()
    {
        path_ = fs::temp_directory_path() / fmt::format("ovra-explorer-bench-{}", ::getpid());
        fs::create_directories(path_);
        std::mt19937 random(44);
        std::uniform_int_distribution<int> size_kb(1, 50);
        std::string body;
        for (int line = 0; body.size() < 5'300'000; ++line)
            body += fmt::format("N{} G01 X{:.3f} Y{:.3f} F{}\n", line * 10, line * 0.125, line * -0.25, 200 + line % 50);
        for (int i = 0; i < kFiles; ++i) {
            std::string text;
            if (i % 20 != 7)  // one file in twenty has no header
                text = fmt::format("%\nO{:04} (BRACKET {} OP{})\n(MATERIAL 6061-T6 / VISE)\n(T{} 1/2 END MILL)\n", i,
                                   i, 10 + i % 3 * 10, 1 + i % 12);
            const std::size_t size = i % 2000 == 999 ? 5'000'000 : static_cast<std::size_t>(size_kb(random)) * 1024;
            text.append(body, 0, size > text.size() ? size - text.size() : 0);
            std::ofstream(path_ / fmt::format("P{:05}.NC", i), std::ios::binary) << text;
        }
    }
    ~ProgramFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const ProgramFolder& Folder()
{
    static const ProgramFolder folder;
    return folder;
}

unsigned Threads() { return std::max(1U, std::thread::hardware_concurrency()); }

// (a) floor: what any listing must do at least.
void BM_BareDirectoryReadFloor(benchmark::State& state)
{
    for (auto _ : state) {
        DIR* dir = ::opendir(Folder().Path().c_str());
        std::uint64_t total = 0;
        while (const dirent* item = ::readdir(dir)) {
            struct stat info {};
            if (::fstatat(::dirfd(dir), item->d_name, &info, 0) == 0)
                total += static_cast<std::uint64_t>(info.st_size) + static_cast<std::uint64_t>(info.st_mtim.tv_sec);
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BareDirectoryReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// (a) its first step alone: the folder read and sorted by name.
void BM_ListFolderFiles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::ListFolderFiles(Folder().Path()).size());
}
BENCHMARK(BM_ListFolderFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// (a) the listing with its rows and loader start: the folder read on the
// listing thread, its rows put into the model by the drain it asks for; the
// loaders are stopped outside the timing.
void BM_FillFileList(benchmark::State& state)
{
    for (auto _ : state) {
        ovra::ExplorerListModel model;
        std::mutex mutex;
        std::condition_variable posted_signal;
        int posted = 0;
        auto listing = std::make_unique<ovra::ExplorerFileListing>(
            model,
            [&] {
                std::lock_guard lock(mutex);
                ++posted;
                posted_signal.notify_all();
            },
            Threads());
        listing->FillFileList(Folder().Path());
        while (listing->ListingPending()) {
            {
                std::unique_lock lock(mutex);
                posted_signal.wait(lock, [&] { return posted > 0; });
                posted = 0;
            }
            listing->DrainHeaders();
        }
        benchmark::DoNotOptimize(model.RowCount());
        state.PauseTiming();
        listing.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillFileList)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) floor: the first 4 KiB of every file on the same threads, in the same
// contiguous batches.
void BM_ReadFirstPagesFloor(benchmark::State& state)
{
    std::vector<fs::path> paths;
    for (int i = 0; i < kFiles; ++i)
        paths.push_back(Folder().Path() / fmt::format("P{:05}.NC", i));
    const auto batches = ovra::PlanHeaderBatches(paths.size(), Threads());
    for (auto _ : state) {
        std::vector<std::thread> threads;
        std::atomic<std::uint64_t> total{0};
        for (const ovra::RowBatch& batch : batches) {
            threads.emplace_back([&, batch] {
                char page[4096];
                std::uint64_t sum = 0;
                for (int row = batch.first; row <= batch.last; ++row) {
                    const int fd = ::open(paths[static_cast<std::size_t>(row)].c_str(), O_RDONLY | O_CLOEXEC);
                    if (fd < 0)
                        continue;
                    sum += static_cast<std::uint64_t>(std::max<ssize_t>(0, ::read(fd, page, sizeof page)));
                    ::close(fd);
                }
                total += sum;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        benchmark::DoNotOptimize(total.load());
    }
}
BENCHMARK(BM_ReadFirstPagesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Per listing: the longest UI-thread gap and the listing's own share of it.
std::vector<double> g_gaps_ms;
std::vector<double> g_fill_ms;
std::vector<double> g_total_ms;  // listing and loading together

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// (b) from the rows showing "Loading..." to the last header shown, through
// the UI thread's event loop, with the list on screen.
void BM_AllHeadersDelivered(benchmark::State& state)
{
    for (auto _ : state) {
        ovra::CExplorerCtrl list(nullptr, nullptr, Threads());
        list.resize(900, 600);
        list.show();
        QApplication::processEvents();
        int filled = 0;
        QEventLoop loop;
        QObject::connect(list.model(), &QAbstractItemModel::dataChanged, [&] {
            if (++filled == kFiles)
                loop.quit();
        });
        // A 1 ms timer runs each time the loop gets round to timers: its
        // longest gap is the longest the UI thread was away. (A zero timer
        // would keep the loop from ever sleeping, taking a core from the
        // loaders.)
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        heartbeat.start(1);
        clock.start();
        // The rows arrive from the listing thread: the model's reset with rows.
        qint64 listed = -1;
        const QMetaObject::Connection reset =
            QObject::connect(list.model(), &QAbstractItemModel::modelReset, [&] {
                if (list.model()->rowCount() > 0)
                    listed = clock.nsecsElapsed();
            });
        list.FillFileList(Folder().Path());
        g_fill_ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // A lost header must fail the run, not hang it.
        bool timed_out = false;
        QTimer::singleShot(60'000, &loop, [&] {
            timed_out = true;
            loop.quit();
        });
        if (filled < kFiles)
            loop.exec();
        if (timed_out || listed < 0) {
            int loading = 0;
            for (int row = 0; row < list.Model().RowCount(); ++row)
                loading += list.Model().RowLoading(row) ? 1 : 0;
            state.SkipWithError(fmt::format("headers missing: {} filled, {} rows loading", filled, loading).c_str());
            break;
        }
        QObject::disconnect(reset);
        const qint64 done = clock.nsecsElapsed();
        longest = std::max(longest, done - last);
        g_gaps_ms.push_back(static_cast<double>(longest) / 1e6);
        g_total_ms.push_back(static_cast<double>(done) / 1e6);
        // The loading phase: from the rows showing "Loading..." to the last
        // header shown; the listing before it is (a)'s.
        state.SetIterationTime(static_cast<double>(done - listed) / 1e9);
        state.PauseTiming();
        heartbeat.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllHeadersDelivered)->Unit(benchmark::kMillisecond)->UseManualTime();

void PrintRatio(const ovra::bench::MedianReporter& reporter, const char* name, const char* floor, double target)
{
    const auto ours = reporter.Median(name);
    const auto base = reporter.Median(floor);
    if (!ours || !base)
        return;
    const double ratio = *ours / *base;
    std::printf("%-34s %8.2f ms  floor %-36s %8.2f ms  ratio %.2f (target %.1f) %s\n", name, *ours * 1e3, floor,
                *base * 1e3, ratio, target, ratio <= target ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Folder();  // generated outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d files, %u loader threads\n", kFiles, Threads());
    PrintRatio(reporter, "BM_FillFileList/real_time", "BM_BareDirectoryReadFloor/real_time", 2.0);
    PrintRatio(reporter, "BM_AllHeadersDelivered/manual_time", "BM_ReadFirstPagesFloor/real_time", 1.5);
    std::printf("listing and loading together: median %.1f ms\n", Median(g_total_ms));
    std::printf("longest UI-thread gap per listing: median %.1f ms, worst %.1f ms (target 50 ms); the listing's own "
                "share: median %.1f ms, worst %.1f ms\n",
                Median(g_gaps_ms), g_gaps_ms.empty() ? 0.0 : *std::max_element(g_gaps_ms.begin(), g_gaps_ms.end()),
                Median(g_fill_ms), g_fill_ms.empty() ? 0.0 : *std::max_element(g_fill_ms.begin(), g_fill_ms.end()));
    benchmark::Shutdown();
    return 0;
}
