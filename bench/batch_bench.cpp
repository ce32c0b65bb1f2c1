// The end-of-block clean-up over a folder of 1,000 programs of 100 KB,
// against the floor of reading, writing and renaming the same bytes without
// looking at them (list the folder; per file: read it whole, write a new
// temporary file, read the last write time, rename it over the program,
// restore the time). The programs already end their lines with CR LF, so
// every pass handles the same bytes. Target: at most 2x the floor.
#include "editor/batch/batch_nc_files.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPrograms = 1'000;
constexpr std::size_t kProgramBytes = 100 * 1024;

// A milling program of ordinary blocks, about 30 bytes a line.
std::string MakeProgram(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(-99'999, 99'999);
    std::string text = "%\r\nO" + std::to_string(1000 + seed) + " (PART " + std::to_string(seed) + ")\r\n";
    char line[96];
    for (int block = 10; text.size() < kProgramBytes; block += 10) {
        const int length = std::snprintf(line, sizeof line, "N%d G01 X%.3f Y%.3f F250.\r\n", block,
                                         coordinate(random) / 1000.0, coordinate(random) / 1000.0);
        text.append(line, static_cast<std::size_t>(length));
    }
    text += "M30\r\n%\r\n";
    return text;
}

struct Folders {
    fs::path root;
    fs::path batch;
    fs::path floor;

    Folders()
    {
        std::string pattern = (fs::temp_directory_path() / "ovra-batch-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create the benchmark folder");
        root = pattern;
        batch = root / "batch";
        floor = root / "floor";
        fs::create_directories(batch);
        fs::create_directories(floor);
        for (int i = 0; i < kPrograms; ++i) {
            const std::string program = MakeProgram(static_cast<unsigned>(i));
            const std::string name = "O" + std::to_string(1000 + i) + ".NC";
            std::ofstream(batch / name, std::ios::binary) << program;
            std::ofstream(floor / name, std::ios::binary) << program;
        }
    }
    ~Folders()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Folders& TheFolders()
{
    static Folders folders;
    return folders;
}

std::size_t FolderBytes(const fs::path& folder)
{
    std::size_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) bytes += entry.file_size();
    return bytes;
}

// The same system calls as a rewrite, without a look at the bytes.
bool CopyOver(const fs::path& file, std::vector<char>& buffer)
{
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const std::string temp_name = file.native() + ".tmp";
    const int out = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    for (ssize_t count; ok && (count = ::read(in, buffer.data(), buffer.size())) > 0;)
        ok = ::write(out, buffer.data(), static_cast<std::size_t>(count)) == count;
    ::close(in);
    ok = out >= 0 && ::close(out) == 0 && ok;
    struct stat before {};
    ok = ok && ::stat(file.c_str(), &before) == 0 && ::rename(temp_name.c_str(), file.c_str()) == 0;
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    return ok && ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

void BM_CopyFloor(benchmark::State& state)
{
    const fs::path& folder = TheFolders().floor;
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        for (const fs::path& file : files) {
            if (!CopyOver(file, buffer))
                state.SkipWithError("copy failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FolderBytes(folder)));
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EobCleanup(benchmark::State& state)
{
    const fs::path& folder = TheFolders().batch;
    for (auto _ : state) {
        if (ovra::ApplyBatchToFolder(folder, ovra::BatchNcOperation::EobCleanup))
            state.SkipWithError("clean-up failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FolderBytes(folder)));
}
BENCHMARK(BM_EobCleanup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The medians of wall time, and of CPU time as well: on a busy disk the wall
// time of both runs is mostly the kernel's write-back, the CPU time shows
// what the clean-up adds.
class WallAndCpuReporter : public ovra::bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                cpu_[run.benchmark_name().substr(0, run.benchmark_name().find("/repeats:"))].push_back(
                    run.cpu_accumulated_time / static_cast<double>(run.iterations));
        }
        MedianReporter::ReportRuns(runs);
    }

    std::optional<double> CpuMedian(const std::string& name) const
    {
        const auto found = cpu_.find(name);
        if (found == cpu_.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> cpu_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    TheFolders();  // generate once, outside every timing
    WallAndCpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.Median("BM_CopyFloor/real_time");
    const auto batch = reporter.Median("BM_EobCleanup/real_time");
    const auto floor_cpu = reporter.CpuMedian("BM_CopyFloor/real_time");
    const auto batch_cpu = reporter.CpuMedian("BM_EobCleanup/real_time");
    if (floor && batch && floor_cpu && batch_cpu && *floor > 0 && *floor_cpu > 0) {
        const double megabytes = static_cast<double>(FolderBytes(TheFolders().batch)) / 1e6;
        std::printf("\n%d programs, %.1f MB   (medians of the repetitions)\n", kPrograms, megabytes);
        std::printf("%-14s %10s %8s %10s %8s\n", "run", "wall ms", "x floor", "CPU ms", "x floor");
        std::printf("%-14s %10.1f %8.2f %10.1f %8.2f\n", "floor", *floor * 1e3, 1.0, *floor_cpu * 1e3, 1.0);
        std::printf("%-14s %10.1f %8.2f %10.1f %8.2f\n", "EOB clean-up", *batch * 1e3, *batch / *floor,
                    *batch_cpu * 1e3, *batch_cpu / *floor_cpu);
        std::printf("target: the clean-up at most 2.00 x floor\n");
    }
    benchmark::Shutdown();
    return 0;
}
