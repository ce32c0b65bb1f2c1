// The NC document in memory: opening a 100 MB program against reading the
// same file raw (read() into one buffer, the floor no document can beat), the
// peak memory of that open against the file's size, the two hostile files (a
// 10 MB single line, 5 million empty lines), what the editor does on the open
// program (reading lines, typing, undo), and comparing two 200,000-line
// programs with 1% of their lines changed. Targets: opening at most 2x the raw
// read, at most 2x the file's size in memory.
#include "bench/nc_program_files.h"
#include "bench/ratio_reporter.h"

#include "nc/compare_report.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kPeakRssFlag[] = "--peak-rss-of";

using ovra::bench::ProgramLine;

class Files {
public:
    static Files& Instance()
    {
        static Files files;
        return files;
    }
    ~Files() { fs::remove_all(dir_); }

    fs::path big;               // about 100 MB
    fs::path first, second;     // 200,000 lines each, 1% differing
    fs::path long_line;         // one line of 10 MB
    fs::path empty_lines;       // 5 million empty lines

private:
    Files()
    {
        dir_ = fs::temp_directory_path() / fmt::format("ovra-document-bench-{}", ::getpid());
        fs::create_directories(dir_);
        std::mt19937 random(7);
        big = dir_ / "big.nc";
        ovra::bench::WriteBigProgram(big, random);
        first = dir_ / "first.nc";
        second = dir_ / "second.nc";
        std::ofstream a(first, std::ios::binary), b(second, std::ios::binary);
        for (std::size_t n = 1; n <= 200'000; ++n) {
            const std::string line = ProgramLine(n, random);
            a << line << "\r\n";
            // 1% of the lines: a third changed, a third dropped, a third inserted.
            if (random() % 100 == 0) {
                switch (random() % 3) {
                case 0: b << "N" << n * 10 << " G01 X0. Y0. F100\r\n"; break;
                case 1: break;
                case 2: b << line << "\r\nM01\r\n"; break;
                }
            } else {
                // Renumbered by the other side: the compare ignores N words.
                b << "N" << n * 5 << line.substr(line.find(' ')) << "\r\n";
            }
        }
        long_line = dir_ / "long-line.nc";
        {
            std::string line;
            for (std::size_t n = 0; line.size() < 10u * 1000 * 1000; ++n)
                line += fmt::format("X{}.{} Y-{}. ", n % 1000, n % 7, n % 500);
            std::ofstream(long_line, std::ios::binary) << line;
        }
        empty_lines = dir_ / "empty-lines.nc";
        {
            std::ofstream out(empty_lines, std::ios::binary);
            std::string crlf;
            for (std::size_t i = 0; i < 100'000; ++i)
                crlf += "\r\n";
            for (int i = 0; i < 50; ++i)
                out << crlf;
        }
    }
    fs::path dir_;
};

void RawRead(benchmark::State& state, const std::vector<fs::path>& paths)
{
    std::string buffer;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const fs::path& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            buffer.resize(fs::file_size(path));
            std::size_t got = 0;
            while (got < buffer.size()) {
                const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            ::close(fd);
            total += got;
            benchmark::DoNotOptimize(buffer.data());
        }
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(total));
    }
}

void Open(benchmark::State& state, const fs::path& path)
{
    for (auto _ : state) {
        ovra::TextEditDocument document;
        if (!document.OnOpenDocument(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(document.LineCount());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(fs::file_size(path)));
    }
}

void BM_RawRead100MB(benchmark::State& state) { RawRead(state, {Files::Instance().big}); }
BENCHMARK(BM_RawRead100MB)->Unit(benchmark::kMillisecond);

void BM_OpenDocument100MB(benchmark::State& state) { Open(state, Files::Instance().big); }
BENCHMARK(BM_OpenDocument100MB)->Unit(benchmark::kMillisecond);

void BM_RawRead10MBLine(benchmark::State& state) { RawRead(state, {Files::Instance().long_line}); }
BENCHMARK(BM_RawRead10MBLine)->Unit(benchmark::kMillisecond);

void BM_Open10MBLine(benchmark::State& state) { Open(state, Files::Instance().long_line); }
BENCHMARK(BM_Open10MBLine)->Unit(benchmark::kMillisecond);

void BM_RawRead5MEmptyLines(benchmark::State& state) { RawRead(state, {Files::Instance().empty_lines}); }
BENCHMARK(BM_RawRead5MEmptyLines)->Unit(benchmark::kMillisecond);

void BM_Open5MEmptyLines(benchmark::State& state) { Open(state, Files::Instance().empty_lines); }
BENCHMARK(BM_Open5MEmptyLines)->Unit(benchmark::kMillisecond);

// What the editor does on the open 100 MB program. One document for all.
ovra::TextEditDocument& BigDocument()
{
    static ovra::TextEditDocument document;
    static const bool opened = static_cast<bool>(document.OnOpenDocument(Files::Instance().big));
    (void)opened;
    return document;
}

// Every line in order, as a search or a whole-program tool reads them.
void BM_WalkLines100MB(benchmark::State& state)
{
    const ovra::TextEditDocument& document = BigDocument();
    for (auto _ : state) {
        std::size_t units = 0;
        for (const ovra::TextLine& line : document.Lines())
            units += line.text.size();
        benchmark::DoNotOptimize(units);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(document.LineCount()));
}
BENCHMARK(BM_WalkLines100MB)->Unit(benchmark::kMillisecond);

// A screen of lines anywhere, one GetLine each, as painting after a jump or
// a scroll asks for them.
void BM_GetScreenOfLinesAnywhere100MB(benchmark::State& state)
{
    const ovra::TextEditDocument& document = BigDocument();
    constexpr std::size_t kRows = 60;
    std::mt19937 random(3);
    for (auto _ : state) {
        const std::size_t top = random() % (document.LineCount() - kRows);
        std::size_t units = 0;
        for (std::size_t row = 0; row < kRows; ++row) {
            const auto& line = document.GetLine(top + row);
            units += line.text.size() + line.text[0];
        }
        benchmark::DoNotOptimize(units);
    }
}
BENCHMARK(BM_GetScreenOfLinesAnywhere100MB)->Unit(benchmark::kMicrosecond);

// A key typed, Enter, and both undone, in the middle of the program.
void BM_TypeAndUndo100MB(benchmark::State& state)
{
    ovra::TextEditDocument& document = BigDocument();
    for (auto _ : state) {
        document.MoveTo({document.LineCount() / 2, 3, -1});
        document.InsertText(u"X", true);
        document.InsertText(u"\n", true);
        document.Undo();
        document.Undo();
    }
}
BENCHMARK(BM_TypeAndUndo100MB)->Unit(benchmark::kMicrosecond);

void BM_RawReadTwoPrograms(benchmark::State& state)
{
    RawRead(state, {Files::Instance().first, Files::Instance().second});
}
BENCHMARK(BM_RawReadTwoPrograms)->Unit(benchmark::kMillisecond);

// The compare alone, on two open documents (what Smart Compare runs).
void BM_Compare200kLines(benchmark::State& state)
{
    ovra::TextEditDocument first, second;
    first.OnOpenDocument(Files::Instance().first);
    second.OnOpenDocument(Files::Instance().second);
    int differences = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(differences = first.Compare(second));
    state.counters["differences"] = differences;
}
BENCHMARK(BM_Compare200kLines)->Unit(benchmark::kMillisecond);

// Files in, report out: what the upload check runs.
void BM_CompareFilesToReport200kLines(benchmark::State& state)
{
    const fs::path report = fs::temp_directory_path() / fmt::format("ovra-document-bench-report-{}", ::getpid());
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::CompareFilesToReport(Files::Instance().first, Files::Instance().second, report));
    fs::remove(report);
}
BENCHMARK(BM_CompareFilesToReport200kLines)->Unit(benchmark::kMillisecond);

// The peak resident memory of a fresh process of this program that opens
// `path` and nothing else, in bytes: the whole process is counted, libraries
// and all, so the figure only errs high.
std::optional<double> PeakRssOfOpening(const fs::path& path)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string flag = kPeakRssFlag;
    std::string file = path.string();
    char* argv[] = {self.data(), flag.data(), file.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string reply;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return std::stod(reply) * 1024;
}

// The high-water mark of this process's memory, in KiB. Not getrusage's
// ru_maxrss: that keeps the parent's figure across the spawn.
long VmHwmKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

int PeakRssChild(const char* path)
{
    ovra::TextEditDocument document;
    if (!document.OnOpenDocument(path))
        return 1;
    std::printf("%ld\n", VmHwmKiB());
    return 0;
}

void PrintSummary(const ovra::bench::MedianReporter& reporter)
{
    std::printf("\n%-42s %12s %12s %8s   %s\n", "figure (medians of the repetitions)", "measured", "floor", "ratio",
                "target");
    const auto time = [&](const char* what, const char* name, const char* floor, const char* target) {
        const auto measured = reporter.Median(name);
        const auto bound = reporter.Median(floor);
        if (measured && bound)
            std::printf("%-42s %9.1f ms %9.1f ms %7.2fx   %s\n", what, *measured * 1e3, *bound * 1e3, *measured / *bound,
                        target);
    };
    time("open 100 MB program / raw read", "BM_OpenDocument100MB", "BM_RawRead100MB", "<= 2x");
    time("open 10 MB single line / raw read", "BM_Open10MBLine", "BM_RawRead10MBLine", "");
    time("open 5 million empty lines / raw read", "BM_Open5MEmptyLines", "BM_RawRead5MEmptyLines", "");

    if (!reporter.Median("BM_OpenDocument100MB"))
        return;
    const auto memory = [](const char* what, const fs::path& path, const char* target) {
        const double size = static_cast<double>(fs::file_size(path));
        if (const auto peak = PeakRssOfOpening(path))
            std::printf("%-42s %9.1f MB %9.1f MB %7.2fx   %s\n", what, *peak / 1e6, size / 1e6, *peak / size, target);
        else
            std::printf("%-42s failed\n", what);
    };
    memory("peak RSS opening 100 MB program / file", Files::Instance().big, "<= 2x");
    memory("peak RSS opening 10 MB single line / file", Files::Instance().long_line, "");
    memory("peak RSS opening 5 million empty lines / file", Files::Instance().empty_lines, "");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kPeakRssFlag) == 0)
        return PeakRssChild(argv[2]);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Files::Instance();   // written once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
