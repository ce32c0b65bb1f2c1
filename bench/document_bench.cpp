// Opening a 100 MB NC program and comparing two 200,000-line programs with 1%
// of their lines changed, against reading the same files raw (read() into one
// buffer) as the floor no document can beat.
#include "nc/compare_report.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A milling program: numbered blocks of moves with a comment now and then.
std::string ProgramLine(std::size_t n, std::mt19937& random)
{
    const unsigned kind = random() % 20;
    if (kind == 0)
        return fmt::format("N{} (CONTOUR PASS {})", n * 10, random() % 100);
    if (kind == 1)
        return fmt::format("N{} G00 Z{}.", n * 10, random() % 50);
    const unsigned x = random() % 20000, xf = random() % 1000, y = random() % 20000, yf = random() % 1000;
    return fmt::format("N{} G01 X{}.{} Y{}.{} F{}", n * 10, x, xf, y, yf, 500 + random() % 1500);
}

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

private:
    Files()
    {
        dir_ = fs::temp_directory_path() / fmt::format("ovra-document-bench-{}", ::getpid());
        fs::create_directories(dir_);
        std::mt19937 random(7);
        big = dir_ / "big.nc";
        {
            std::ofstream out(big, std::ios::binary);
            std::string chunk;
            std::size_t written = 0;
            for (std::size_t n = 1; written < 100u * 1000 * 1000; ++n) {
                chunk += ProgramLine(n, random);
                chunk += "\r\n";
                if (chunk.size() > (1 << 20)) {
                    out << chunk;
                    written += chunk.size();
                    chunk.clear();
                }
            }
            out << chunk;
        }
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

void BM_RawRead100MB(benchmark::State& state)
{
    RawRead(state, {Files::Instance().big});
}
BENCHMARK(BM_RawRead100MB)->Unit(benchmark::kMillisecond);

void BM_OpenDocument100MB(benchmark::State& state)
{
    const fs::path& path = Files::Instance().big;
    for (auto _ : state) {
        ovra::TextEditDocument document;
        if (!document.OnOpenDocument(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(document.LineCount());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(fs::file_size(path)));
    }
}
BENCHMARK(BM_OpenDocument100MB)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
