// One tick of the receive window with a full burst waiting: 8,191 bytes (the
// most one standard tick reads) decoded by the setup's code (ISO, EIA, BIN),
// appended to the receive file and shown, the window's list updated once,
// offscreen. The floor is what any such tick costs: reading the same bytes
// from the port and appending them to a file. The window ticks every 10 ms,
// so a tick must stay under 1 ms (a tenth of its period) with room to spare.
//
// The port is a scripted device behind the TtySystem seam that always has a
// burst waiting, so the figure is the station's own work, not a driver's.
#include "bench/ratio_reporter.h"
#include "foundation/stdio_file.h"
#include "platform/core/log_font.h"
#include "platform/core/serial_port.h"
#include "platform/core/tty_system.h"
#include "remote/dashboard_settings.h"
#include "serial/dialogs/receive_window.h"
#include "serial/serial_codes.h"
#include "serial/serial_setup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace ovra;

constexpr std::size_t kBurst = 8191;
constexpr int kPort = 9;  // COM10

// A device that holds one burst whenever it is asked, and takes every write.
class BurstTty final : public TtySystem {
public:
    explicit BurstTty(std::string burst) : burst_(std::move(burst)) {}

    int Open(const char*, int) override { return kFd; }
    int Close(int) override { return 0; }
    int Lock(int) override { return 0; }
    int GetAttributes(int, termios& out) override
    {
        out = attributes_;
        return 0;
    }
    int SetAttributes(int, const termios& in) override
    {
        attributes_ = in;
        return 0;
    }
    int Flush(int, int) override { return 0; }
    ssize_t Read(int, void* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, burst_.size());
        std::memcpy(buffer, burst_.data(), count);
        return static_cast<ssize_t>(count);
    }
    ssize_t Write(int, const void*, std::size_t size) override { return static_cast<ssize_t>(size); }
    int InputQueue(int, int& count) override
    {
        count = static_cast<int>(burst_.size());
        return 0;
    }
    int OutputQueue(int, int& count) override
    {
        count = 0;
        return 0;
    }
    int GetModemBits(int, int& bits) override
    {
        bits = 0;
        return 0;
    }
    int SetModemBits(int, int) override { return 0; }
    int ClearModemBits(int, int) override { return 0; }
    int GetErrorCounters(int, TtyErrorCounters& counters) override
    {
        counters = {};
        return 0;
    }
    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
    void SleepFor(std::chrono::microseconds) override {}

private:
    static constexpr int kFd = 1000;
    std::string burst_;
    termios attributes_{};
};

// A program as it comes from a machine: short blocks, LF line ends, in the
// line form of `code` (ISO with even parity, EIA tape code, BIN as is).
std::string Burst(std::uint8_t code)
{
    std::string text;
    for (int n = 0; text.size() < kBurst; ++n)
        text += "N" + std::to_string(n * 10) + " G01 X" + std::to_string(n % 250) + ".125 Y-" +
                std::to_string(n % 77) + ".5 F1200\n";
    text.resize(kBurst);
    EncodeSerialString(code, text);
    return text;
}

std::filesystem::path BenchFile(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("ovra_serial_window_bench_") + name);
}

// The receive file grows by a burst a tick; it is emptied now and then,
// outside the timing, so the file system's work stays the same.
void EmptyEvery(std::size_t& ticks, const std::filesystem::path& file)
{
    if (++ticks % 256 == 0) {
        std::error_code ignored;
        std::filesystem::resize_file(file, 0, ignored);
    }
}

void BM_ReceiveTick(benchmark::State& state)
{
    const auto code = static_cast<std::uint8_t>(state.range(0));
    SerialSetup setup;
    setup.Name = "Bench";
    setup.Port = kPort;
    setup.Code = code;
    setup.XonMode = XonNotUsed;
    setup.RxStartChar.reset();
    setup.RxEndChar.reset();
    BurstTty tty(Burst(code));
    const std::filesystem::path file = BenchFile("receive.nc");
    std::filesystem::remove(file);
    auto* window = new CReceive();
    if (!window->Start(file, setup, DashboardSettings::DefaultRs232Font(), tty)) {
        state.SkipWithError("the window did not open");
        return;
    }
    std::size_t ticks = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->Tick();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        EmptyEvery(ticks, file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBurst));
    window->CloseWithoutAsking();
    QApplication::processEvents();
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReceiveTick)->Arg(CodeIso)->Arg(CodeEia)->Arg(CodeBin)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReadAndAppendFloor(benchmark::State& state)
{
    BurstTty tty(Burst(CodeBin));
    SerialLineOpen opened = OpenSerialLine(kPort, SerialLineSettings{}, tty);
    if (!opened.line) {
        state.SkipWithError("the port did not open");
        return;
    }
    const std::filesystem::path file = BenchFile("floor.nc");
    std::filesystem::remove(file);
    std::string buffer(kBurst, '\0');
    std::size_t ticks = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SerialLineStatus status = opened.line->QueryStatus();
        const std::size_t count = opened.line->Read(buffer.data(), std::min(status.inQueue, buffer.size()));
        StdioFileHandle out = OpenStdioFile(file, "ab");
        if (out)
            std::fwrite(buffer.data(), 1, count, out.get());
        out.reset();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        EmptyEvery(ticks, file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBurst));
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadAndAppendFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.Median("BM_ReadAndAppendFloor/manual_time");
    if (floor && *floor > 0) {
        std::printf("\none receive tick of an %zu-byte burst   (medians of the repetitions)\n", kBurst);
        std::printf("%-8s %10s %9s\n", "code", "us/tick", "x floor");
        std::printf("%-8s %10.1f %9.2f\n", "floor", *floor * 1e6, 1.0);
        const char* names[] = {"ISO", "EIA", "BIN"};
        for (int code = 0; code < 3; ++code) {
            const auto tick = reporter.Median("BM_ReceiveTick/" + std::to_string(code) + "/manual_time");
            if (tick)
                std::printf("%-8s %10.1f %9.2f\n", names[code], *tick * 1e6, *tick / *floor);
        }
        std::printf("target: every tick under 1000 us\n");
    }
    benchmark::Shutdown();
    return 0;
}
