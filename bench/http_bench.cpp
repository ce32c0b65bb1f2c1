// Requests per second of many small GETs against the loopback server, with 1
// and 64 exchanges in flight: HttpClientManager (new connection per request,
// URL normalisation, one network thread) against a bare Beast client
// loop doing the least the same exchange needs (the floor). The ratio of the
// two is printed at the end.
#include "remote/http_client_manager.h"
#include "tests/support/loopback_server/loopback_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

constexpr int kRequestsPerIteration = 256;

ovra::test::LoopbackServer& Server() {
    static ovra::test::LoopbackServer server([] {
        ovra::test::LoopbackServer::Options options;
        options.threads = 2;
        options.record = false;
        return options;
    }());
    static const bool reply_set = [] {
        ovra::test::ScriptedReply reply;
        reply.body = R"({"ok":true,"machines":[]})";
        server.SetReply(reply);
        return true;
    }();
    (void)reply_set;
    return server;
}

// CPU time of the whole process (its client, floor and server threads) in
// microseconds: per request, the steadier figure on a machine shared with
// other work, where the requests per second vary with what else runs.
double ProcessCpuMicroseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + static_cast<double>(t.tv_usec); };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// Counts finished requests of one batch and wakes the benchmark thread.
struct Batch {
    std::mutex mutex;
    std::condition_variable done;
    int started = 0;
    int finished = 0;
    int failures = 0;

    // True when the caller should start one more request.
    bool TakeNext() {
        std::lock_guard lock(mutex);
        if (started == kRequestsPerIteration) {
            return false;
        }
        ++started;
        return true;
    }
    void Finish(bool failed) {
        std::lock_guard lock(mutex);
        ++finished;
        failures += failed ? 1 : 0;
        if (finished == kRequestsPerIteration) {
            done.notify_all();
        }
    }
    void Wait() {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished == kRequestsPerIteration; });
    }
};

// Five runs of each case, interleaved with the floor's at random (see main),
// so that a machine busy with other work weighs on both alike; the ratios
// come from the medians.
void Repeated(benchmark::internal::Benchmark* b) {
    b->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_HttpClientManager(benchmark::State& state) {
    const int in_flight = static_cast<int>(state.range(0));
    ovra::HttpClientManager manager;
    manager.Start({});
    const boost::urls::url url(Server().BaseUrl() + "/api/machine/status?machine=M1&token=abc");
    int failures = 0;
    const double cpu_start = ProcessCpuMicroseconds();
    for (auto _ : state) {
        Batch batch;
        std::function<void()> next = [&] {
            if (!batch.TakeNext()) {
                return;
            }
            manager.Request(ovra::HttpVerb::Get, url, std::nullopt,
                            ovra::HttpResponseHandler([&](boost::urls::url, std::string body,
                                                          boost::system::error_code error) {
                                benchmark::DoNotOptimize(body);
                                // The next request first: after the last Finish
                                // the batch may be gone.
                                next();
                                batch.Finish(static_cast<bool>(error));
                            }));
        };
        for (int i = 0; i < in_flight; ++i) {
            next();
        }
        batch.Wait();
        failures += batch.failures;
    }
    state.counters["requests"] = benchmark::Counter(double(state.iterations()) * kRequestsPerIteration,
                                                    benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
    state.counters["cpu_us_per_request"] =
        (ProcessCpuMicroseconds() - cpu_start) / (double(state.iterations()) * kRequestsPerIteration);
}
BENCHMARK(BM_HttpClientManager)->Arg(1)->Arg(64)->Apply(Repeated);

// The floor: one thread, an endpoint resolved once, no strands, no URL work.
class BareExchange : public std::enable_shared_from_this<BareExchange> {
public:
    BareExchange(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, const std::string& host,
                 std::function<void(bool)> done)
        : stream_(io), endpoint_(endpoint), done_(std::move(done)) {
        request_.method(http::verb::get);
        request_.target("/api/machine/status?machine=M1&token=abc");
        request_.version(11);
        request_.set(http::field::host, host);
        request_.set(http::field::user_agent, "floor");
    }

    void Run() {
        stream_.async_connect(endpoint_, [self = shared_from_this()](const boost::system::error_code& error) {
            if (error) {
                return self->done_(true);
            }
            http::async_write(self->stream_, self->request_,
                              [self](const boost::system::error_code& error, std::size_t) {
                                  if (error) {
                                      return self->done_(true);
                                  }
                                  http::async_read(self->stream_, self->buffer_, self->response_,
                                                   [self](const boost::system::error_code& error, std::size_t) {
                                                       boost::system::error_code ignored;
                                                       self->stream_.socket().shutdown(
                                                           asio::ip::tcp::socket::shutdown_send, ignored);
                                                       self->done_(static_cast<bool>(error));
                                                   });
                              });
        });
    }

private:
    beast::tcp_stream stream_;
    asio::ip::tcp::endpoint endpoint_;
    beast::flat_buffer buffer_;
    http::request<http::empty_body> request_;
    http::response<http::string_body> response_;
    std::function<void(bool)> done_;
};

void BM_BareBeastClientFloor(benchmark::State& state) {
    const int in_flight = static_cast<int>(state.range(0));
    asio::io_context io;
    auto guard = asio::make_work_guard(io);
    std::thread network([&] {
        ::pthread_setname_np(::pthread_self(), "floor-network");
        io.run();
    });
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), Server().Port());
    const std::string host = "127.0.0.1:" + std::to_string(Server().Port());
    int failures = 0;
    const double cpu_start = ProcessCpuMicroseconds();
    for (auto _ : state) {
        Batch batch;
        std::function<void()> next = [&] {
            if (!batch.TakeNext()) {
                return;
            }
            std::make_shared<BareExchange>(io, endpoint, host, [&](bool failed) {
                next();
                batch.Finish(failed);
            })->Run();
        };
        asio::post(io, [&] {
            for (int i = 0; i < in_flight; ++i) {
                next();
            }
        });
        batch.Wait();
        failures += batch.failures;
    }
    guard.reset();
    io.stop();
    network.join();
    state.counters["requests"] = benchmark::Counter(double(state.iterations()) * kRequestsPerIteration,
                                                    benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
    state.counters["cpu_us_per_request"] =
        (ProcessCpuMicroseconds() - cpu_start) / (double(state.iterations()) * kRequestsPerIteration);
}
BENCHMARK(BM_BareBeastClientFloor)->Arg(1)->Arg(64)->Apply(Repeated);

// Prints, after the usual table, our requests per second as a share of the
// floor's, from the medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto found = run.counters.find("requests");
            if (found != run.counters.end() && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                rates_[name] = found->second.value;
                cpu_[name] = run.counters.at("cpu_us_per_request").value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const char* arg : {"1", "64"}) {
            const auto ours = rates_.find(std::string("BM_HttpClientManager/") + arg);
            const auto floor = rates_.find(std::string("BM_BareBeastClientFloor/") + arg);
            if (ours != rates_.end() && floor != rates_.end() && floor->second > 0) {
                std::printf("in flight %-3s: HttpClientManager %.0f req/s, bare Beast floor %.0f req/s, ratio %.2f; "
                            "process CPU per request %.1f us against %.1f us (medians of 5)\n",
                            arg, ours->second, floor->second, ours->second / floor->second,
                            cpu_[std::string("BM_HttpClientManager/") + arg],
                            cpu_[std::string("BM_BareBeastClientFloor/") + arg]);
            }
        }
    }

private:
    std::map<std::string, double> rates_;
    std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    // The repetitions of client and floor take turns at random.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
