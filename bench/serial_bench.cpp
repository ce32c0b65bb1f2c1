// A 10 MB program through a pseudo-terminal pair by the standard-mode sender
// (serial worker thread, Asio, per-chunk encoding, software XON/XOFF), in each
// character code, against the floor: a bare write() loop of 1000-byte chunks
// onto the same pty. A real line at 115200 baud carries about 11 KB/s; the
// sender must stay orders of magnitude above that.
#include "serial/serial_connection.h"
#include "serial/serial_setup.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pty.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// The count is exact on both sides: ProgramFile() cuts its file to 10,485,760 bytes, and
// WaitForAll() returns only after at least that many have come out of the master.
constexpr std::size_t kProgramBytes = 10 * 1024 * 1024;
// Counted from zero, so 9 goes with the OVRADNC_COM10 variable set in PtyMachine's constructor;
// the two must change together.
constexpr int kPort = 9;  // COM10

// The machine: a pty whose master is drained by a thread that counts bytes.
class PtyMachine {
public:
    PtyMachine()
    {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        // In raw mode the terminal layer passes bytes through untouched. With output processing
        // on, each LF could leave the master as CR LF and the count would run ahead of the bytes
        // written.
        termios raw{};
        ::tcgetattr(slave_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
        // ptsname() returns a buffer that a later call may overwrite, so the path is copied.
        slavePath_ = ::ptsname(master_);
        ::setenv("OVRADNC_COM10", slavePath_.c_str(), 1);
        // Started last, because Drain() reads from master_ at once.
        reader_ = std::thread([this] { Drain(); });
    }

    ~PtyMachine()
    {
        // The order matters: the reader may be blocked in read(), so stop_ is set first and one
        // byte is then written to make that read return. The descriptors are closed only after the
        // join, when the reader no longer uses them.
        stop_ = true;
        const char wake = 0;
        [[maybe_unused]] auto ignored = ::write(slave_, &wake, 1);
        reader_.join();
        ::close(master_);
        ::close(slave_);
    }

    int Slave() const { return slave_; }

    // Call this before the first byte of a run is sent, since it sets the count back to zero and
    // would drop bytes already counted.
    void Expect(std::size_t bytes)
    {
        std::lock_guard lock(mutex_);
        received_ = 0;
        target_ = bytes;
    }

    void WaitForAll()
    {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a run whose bytes have all arrived already
        // returns at once.
        done_.wait(lock, [&] { return received_ >= target_; });
    }

private:
    void Drain()
    {
        std::vector<char> buffer(1 << 16);
        while (!stop_) {
            const ssize_t n = ::read(master_, buffer.data(), buffer.size());
            if (n <= 0)
                continue;
            // The lock covers the counting but not the read(), so Expect() is not held up while
            // the reader waits for data.
            std::lock_guard lock(mutex_);
            received_ += static_cast<std::size_t>(n);
            if (received_ >= target_)
                done_.notify_all();
        }
    }

    int master_ = -1;
    // Held open for the object's whole life: on Linux, reading the master fails once the last
    // slave descriptor is closed, as would happen between two connections.
    int slave_ = -1;
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t received_ = 0;
    std::size_t target_ = 0;
    std::thread reader_;
};

PtyMachine& Machine()
{
    static PtyMachine machine;
    return machine;
}

const std::filesystem::path& ProgramFile()
{
    static const std::filesystem::path path = [] {
        auto file = std::filesystem::temp_directory_path() / ("ovra_serial_bench_" + std::to_string(::getpid()) + ".nc");
        std::ofstream out(file, std::ios::binary);
        std::string line;
        for (std::size_t written = 0, n = 0; written < kProgramBytes; written += line.size(), ++n) {
            line.assign(1, 'N');
            line.append(std::to_string(n)).append(" G01 X").append(std::to_string(n % 997)).append(".125 Y-3.5 F1200\n");
            if (written + line.size() > kProgramBytes)
                line.resize(kProgramBytes - written);
            out << line;
        }
        std::atexit([] { std::filesystem::remove(ProgramFile()); });
        return file;
    }();
    return path;
}

double FloorSeconds()
{
    // Measured on the first call and kept, so both benchmarks use the same figure.
    static const double seconds = [] {
        PtyMachine& machine = Machine();
        const int fd = machine.Slave();
        std::string chunk(ovra::kSerialChunk, 'N');
        // Best of three, as the benchmark takes its own figure from steady runs.
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            machine.Expect(kProgramBytes);
            const auto start = std::chrono::steady_clock::now();
            for (std::size_t sent = 0; sent < kProgramBytes;) {
                // write() may take only part of a chunk, so the loop advances by what was accepted
                // and tries again after a failure. With full writes of 1000 bytes the last one is
                // 760.
                const ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), kProgramBytes - sent));
                if (n > 0)
                    sent += static_cast<std::size_t>(n);
            }
            machine.WaitForAll();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }();
    return seconds;
}

void BM_BareWriteLoopFloor(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(FloorSeconds());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kProgramBytes));
}
BENCHMARK(BM_BareWriteLoopFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SerialConnection(benchmark::State& state)
{
    // Taken before the connection exists, so the bare loop has the pty to itself. It also creates
    // the machine, and with it the port's environment variable, before AsyncOpen().
    const double floor = FloorSeconds();
    PtyMachine& machine = Machine();
    ovra::SerialSetup setup;
    setup.Port = kPort;
    setup.Baud = 115200;
    setup.Code = static_cast<std::uint8_t>(state.range(0));
    setup.XonMode = static_cast<std::uint8_t>(state.range(1));
    setup.TxEndChar.reset();
    ovra::SerialConnectionManager manager;
    manager.Start();
    double total = 0;
    for (auto _ : state) {
        machine.Expect(kProgramBytes);
        const auto start = std::chrono::steady_clock::now();
        auto connection = ovra::MakeSerialConnection(manager.MakeStrand(), setup);
        connection->AsyncOpen();
        connection->SendFile(ProgramFile(), 0);
        machine.WaitForAll();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        // Other owners may still hold the connection after reset(), so the weak pointer shows when
        // the last one lets go. Only then does the next iteration open the same port. The wait
        // comes after SetIterationTime() and is not timed.
        std::weak_ptr<ovra::SerialConnection> weak = connection;
        connection->Close();
        connection.reset();
        while (!weak.expired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kProgramBytes));
    // The floor over the mean time: 1.0 equals the bare loop, and 0.5 means twice its time.
    state.counters["floor_ratio"] = floor / (total / static_cast<double>(state.iterations()));
    // 115200 baud at ten bits a byte is 11520 bytes per second, so a mean of 1 s would give about
    // 910.
    state.counters["x_115200_baud"] =
        static_cast<double>(kProgramBytes) / (total / static_cast<double>(state.iterations())) / 11520.0;
}
BENCHMARK(BM_SerialConnection)
    ->ArgNames({"code", "xon"})
    ->Args({ovra::CodeIso, ovra::XonOn})
    ->Args({ovra::CodeEia, ovra::XonOn})
    ->Args({ovra::CodeBin, ovra::XonOn})
    ->Args({ovra::CodeBin, ovra::XonNotUsed})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
