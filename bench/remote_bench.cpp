// Time for 16 servers of 128 machines each to come fully online through the
// remote server client: login, configuration, machine list, then for every
// one of the 2,048 machines its configuration, status and history (a shift of
// entries, rebuilt into the machine's history), with the WebSockets opened.
// The floor is a bare Beast client on one thread fetching exactly the same
// replies from the same fake servers in the same order of dependence and with
// the same parallelism, reading nothing: the time the servers need to produce
// them. The ratio of the two is printed at the end.
#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/session_state.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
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

// With kMachines this makes 16 x 128 = 2,048 machines, the number both the client's wait and the
// floor's Countdown have to reach.
constexpr int kServers = 16;
constexpr int kMachines = 128;
// Entries are 240 seconds apart, so 120 of them cover 28,800 seconds, the eight hours Shop() goes
// back from now.
constexpr int kEntries = 120;  // a status change or an operator about every four minutes of a shift
constexpr const char* kToken = "tok";

// Names count from 1: index 0 gives "Machine 1". The floor spells the same names in its queries
// with the space as %20, so a change here has to be made there too.
std::string MachineName(int n) {
    return "Machine " + std::to_string(n + 1);
}

// Builds the data that all the fake servers hand out. Every machine refers to the one department,
// "Day", by name, and carries its own list of entries.
ovra::JsonValue Shop() {
    using ovra::JsonValue;
    JsonValue fixture;
    fixture["token"] = JsonValue(kToken);
    // The two shifts join up, 21600 + 28800 = 50400, and the break from 36000 to 36900 falls
    // inside the first.
    fixture["depts"] = ovra::ParseJson(R"([{"name": "Day", "days": [
        {"shifts": [{"start": 21600, "length": 28800, "breaks": [{"start": 36000, "length": 900}]},
                    {"start": 50400, "length": 28800}]}]}])").value;
    fixture["options"] = ovra::ParseJson(R"({"show_job_number": true, "oee": {"limits": [0.4, 0.7]}})").value;
    // Read once, before the loop, so entry e has the same time on every machine.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (int n = 0; n < kMachines; ++n) {
        JsonValue machine;
        machine["name"] = JsonValue(MachineName(n));
        // Sixteen groups of eight channels: index 12 lands in group 1, channel 4.
        machine["group"] = JsonValue(n / 8);
        machine["channel"] = JsonValue(n % 8);
        machine["dept"] = JsonValue("Day");
        machine["override"] = ovra::ParseJson(R"({"feed": {"min": 0, "max": 150, "hex": 3}})").value;
        machine["hardware"] = ovra::ParseJson(
            R"({"ovra": [{"type": "PYRLO", "version": [2, 11], "online": true}, {"type": "Corla"}]})").value;
        for (int e = 0; e < kEntries; ++e) {
            JsonValue entry;
            // Times rise with e, from now - 28,800 for entry 0 to now - 240 for entry 119, so none
            // lies in the future.
            entry["time"] = JsonValue(now - 8 * 3600 + e * 240);
            // The four kinds alternate, 30 of each per machine. Operator entries come at e = 2, 6,
            // 10 and so on, and as e % 7 gives 2, 6, 3, 0, 4, 1, 5, two successive ones never name
            // the same operator.
            switch (e % 4) {
            case 0:
                entry["status"] = ovra::ParseJson(R"({"event": {"type": "production"}, "cycle": "ON",
                                                      "cycle_count": 1})").value;
                break;
            case 1:
                entry["status"] = ovra::ParseJson(R"({"event": {"type": "production"}, "cycle": "OFF"})").value;
                break;
            case 2:
                entry["operator"] = JsonValue("Operator " + std::to_string(e % 7));
                break;
            default:
                entry["override"] = ovra::ParseJson(R"({"feed": 100, "spindle": 95})").value;
                break;
            }
            machine["entries"].PushBack(std::move(entry));
        }
        machine["parts"] = ovra::ParseJson(R"({"total": [10, 40, 2, 1], "shift": [3, 30, 0, 0]})").value;
        fixture["machines"].PushBack(std::move(machine));
    }
    return fixture;
}

// The servers are made on the first call and kept for the rest of the process, so client and floor
// talk to the same ones. The list is returned by reference and nobody changes it afterwards.
std::vector<std::unique_ptr<ovra::test::FakeOvradncServer>>& Servers() {
    static auto servers = [] {
        std::vector<std::unique_ptr<ovra::test::FakeOvradncServer>> made;
        ovra::test::LoopbackServer::Options options;
        // Two threads a server make 32 in all. They run in this process, which is why their work
        // shows up in ProcessCpuMilliseconds().
        options.threads = 2;
        options.record = false;
        // One fixture serves all 16 servers, so machine names repeat from server to server, and
        // the registry must still end up with 2,048 separate entries.
        const ovra::JsonValue shop = Shop();
        for (int i = 0; i < kServers; ++i) {
            made.push_back(std::make_unique<ovra::test::FakeOvradncServer>(shop, options));
        }
        return made;
    }();
    return servers;
}

// CPU time of the whole process (client, floor and the fake servers alike)
// in milliseconds: per bring-up, the steadier figure on a machine shared with
// other work, where the times vary with what else runs.
double ProcessCpuMilliseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are joined into milliseconds: 1 s and 250,000 us give 1,250. The
    // total runs from the start of the process, so callers subtract an earlier reading.
    auto millis = [](const timeval& t) { return t.tv_sec * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}

// Looks every millisecond: a second of bring-up loses at most a thousandth,
// and the looking (which locks every machine) stays out of the client's way.
template <class Predicate>
void WaitUntil(Predicate predicate) {
    // The predicate is tested before the first sleep, so a condition that already holds costs no
    // wait. There is no time limit: it has to be something other threads bring about without help
    // from the caller.
    while (!predicate()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Five runs of each, interleaved with the floor's at random (see main), so
// that a machine busy with other work weighs on both alike; the ratio comes
// from the medians.
void Repeated(benchmark::internal::Benchmark* b) {
    // Manual time makes the library use what SetIterationTime reports, leaving set-up and teardown
    // out. RatioReporter depends on the repetitions and aggregates here, since it picks up the
    // "median" rows they produce.
    b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_RemoteClientOnline(benchmark::State& state) {
    std::vector<boost::urls::url> urls;
    for (auto& server : Servers()) {
        urls.emplace_back(server->BaseUrl());
    }
    double cpu_ms = 0;
    for (auto _ : state) {
        // All state is new in each iteration; tokens or machines left from the previous bring-up
        // would satisfy the waits below at once. These objects are declared before the client,
        // which gets plain pointers to them, so they are destroyed after it.
        ovra::SessionState session;
        ovra::MachineRegistry registry;
        ovra::DepartmentShiftList departments;
        ovra::DashboardSettingsGuard dashboard;
        ovra::ServerOnlineFlags flags(kServers);
        auto manager = std::make_unique<ovra::HttpClientManager>();
        manager->Start(urls);
        ovra::RemoteServerClient::Services services;
        services.manager = manager.get();
        services.session = &session;
        services.online_flags = &flags;
        services.registry = &registry;
        services.departments = &departments;
        services.dashboard_settings = &dashboard;
        auto client = ovra::RemoteServerClient::Create(std::move(services));

        // Both readings start after the manager has started and the client exists, so construction
        // is not counted.
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = ProcessCpuMilliseconds();
        client->Road().LoginIfDue();
        // The first phase ends when every server has given a token; an empty one means its login
        // is still under way. The WebSockets are started after that.
        WaitUntil([&] {
            for (int i = 0; i < kServers; ++i) {
                if (session.GetServerToken(static_cast<std::size_t>(i)).empty()) {
                    return false;
                }
            }
            return true;
        });
        client->InitializeWebsocket();
        WaitUntil([&] {
            for (int i = 0; i < kServers; ++i) {
                if (!flags.IsOnline(static_cast<std::size_t>(i))) {
                    return false;
                }
            }
            // No running history exchange is not proof of the end, because none may have begun
            // yet. The checks on the machines below close that gap.
            if (client->RunningHistoryExchanges() != 0) {
                return false;
            }
            for (const auto& machine : registry.ListSpecifiers()) {
                // The locked machine is a temporary, gone at the end of the condition, so no more
                // than one machine is held at a time.
                if (ovra::LockedMachine(registry.FindMachine(machine)).Runtime().changed == 0) {
                    return false;
                }
            }
            // The loop above passes trivially over an empty or half-filled registry; this count is
            // what makes the wait last until all 2,048 machines are listed.
            return registry.ListSpecifiers().size() == kServers * kMachines;
        });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu_ms += ProcessCpuMilliseconds() - cpu_start;

        // Teardown comes after both measurements. The client stops first because it was given a
        // plain pointer to the manager.
        client->Stop();
        manager.reset();
    }
    state.counters["machines"] = kServers * kMachines;
    // Averaged over the iterations of one repetition. RatioReporter looks this counter up by name
    // with at(), which throws if it is absent, so both benchmarks must set it.
    state.counters["cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RemoteClientOnline)->Apply(Repeated);

// One exchange of the floor: connect, write, read the whole reply, done.
class BareExchange : public std::enable_shared_from_this<BareExchange> {
public:
    BareExchange(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, http::verb verb, std::string target,
                 std::string body, std::function<void()> done)
        : stream_(io), endpoint_(endpoint), done_(std::move(done)) {
        request_.method(verb);
        request_.target(target);
        request_.version(11);
        request_.set(http::field::host, "127.0.0.1:" + std::to_string(endpoint.port()));
        // Requests without a body, the GETs, skip this; prepare_payload() sets the Content-Length
        // that the login POST needs.
        if (!body.empty()) {
            request_.set(http::field::content_type, "application/json");
            request_.body() = std::move(body);
            request_.prepare_payload();
        }
    }

    // Needs an object owned by a shared_ptr. Each handler holds self, which keeps the stream,
    // buffer and messages alive while an operation uses them. Whichever step ends the exchange,
    // done_ runs exactly once, so the chain goes on after an error as well.
    void Run() {
        stream_.async_connect(endpoint_, [self = shared_from_this()](const boost::system::error_code& error) {
            if (error) {
                return self->done_();
            }
            http::async_write(self->stream_, self->request_, [self](const boost::system::error_code& error, std::size_t) {
                if (error) {
                    return self->done_();
                }
                http::async_read(self->stream_, self->buffer_, self->response_,
                                 [self](const boost::system::error_code&, std::size_t) {
                                     boost::system::error_code ignored;
                                     self->stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                                     self->done_();
                                 });
            });
        });
    }

private:
    beast::tcp_stream stream_;
    asio::ip::tcp::endpoint endpoint_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
    std::function<void()> done_;
};

// Joins the two threads of the floor: the network thread calls Finish() once per machine and the
// benchmark thread sleeps in Wait().
struct Countdown {
    std::mutex mutex;
    std::condition_variable done;
    int left = kServers * kMachines;
    void Finish() {
        std::lock_guard lock(mutex);
        if (--left == 0) {
            // Notified with the mutex held, so Wait() cannot return, and the loop cannot destroy
            // this object, before notify_all() is through.
            done.notify_all();
        }
    }
    void Wait() {
        std::unique_lock lock(mutex);
        // The predicate also covers a count that reached zero before the wait began, and spurious
        // wake-ups.
        done.wait(lock, [&] { return left == 0; });
    }
};

void BM_BareClientFloor(benchmark::State& state) {
    asio::io_context io;
    // Keeps io.run() from returning while no exchange is pending, as before the first post and
    // between iterations.
    auto guard = asio::make_work_guard(io);
    std::thread network([&] {
        ::pthread_setname_np(::pthread_self(), "floor-network");
        io.run();
    });
    const std::string query_token = std::string("token=") + kToken;
    double cpu_ms = 0;
    for (auto _ : state) {
        Countdown countdown;
        auto fetch = [&io](const asio::ip::tcp::endpoint& endpoint, http::verb verb, std::string target,
                           std::string body, std::function<void()> then) {
            std::make_shared<BareExchange>(io, endpoint, verb, std::move(target), std::move(body), std::move(then))
                ->Run();
        };
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = ProcessCpuMilliseconds();
        // Posting starts the first requests on the network thread, where all later handlers run
        // too, so the exchanges need no locks. The handlers refer to fetch and countdown by
        // reference, which holds because Wait() outlasts the last use of either; endpoint and
        // query are copied, as their scopes end sooner.
        asio::post(io, [&] {
            for (auto& server : Servers()) {
                const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server->Port());
                // Each server gets three requests in sequence, then 128 parallel chains of three:
                // 3 + 384 = 387, or 6,192 over all servers. The token is known beforehand, so no
                // reply has to be read to form the next request.
                fetch(endpoint, http::verb::post, "/api/login?",
                      R"({"pass":"","token":"","type":"ovralt","user":""})", [&, endpoint] {
                          fetch(endpoint, http::verb::get, "/api/config?" + query_token, {}, [&, endpoint] {
                              fetch(endpoint, http::verb::get, "/api/machines?" + query_token, {}, [&, endpoint] {
                                  for (int n = 0; n < kMachines; ++n) {
                                      const std::string query =
                                          "?machine=Machine%20" + std::to_string(n + 1) + "&" + query_token;
                                      fetch(endpoint, http::verb::get, "/api/machine/config" + query, {},
                                            [&, endpoint, query] {
                                                fetch(endpoint, http::verb::get, "/api/machine/status" + query, {},
                                                      [&, endpoint, query] {
                                                          fetch(endpoint, http::verb::get,
                                                                "/api/machine/history" + query, {},
                                                                [&] { countdown.Finish(); });
                                                      });
                                            });
                                  }
                              });
                          });
                      });
            }
        });
        countdown.Wait();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu_ms += ProcessCpuMilliseconds() - cpu_start;
    }
    // The thread uses io, so it must be joined before io goes out of scope; dropping the guard and
    // stopping io lets run() return.
    guard.reset();
    io.stop();
    network.join();
    state.counters["machines"] = kServers * kMachines;
    state.counters["cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareClientFloor)->Apply(Repeated);

// Prints, after the usual table, the client's time as a multiple of the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Mean, deviation and other aggregates are passed over. The key is the bare function
            // name, without the suffixes for repetitions and manual time that the printed name
            // carries.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpu_[run.run_name.function_name] = run.counters.at("cpu_ms").value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ours = times_.find("BM_RemoteClientOnline");
        const auto floor = times_.find("BM_BareClientFloor");
        // Either benchmark may be missing, for instance under --benchmark_filter; then no ratio is
        // printed. A client at 900 ms over a floor of 600 ms would show 1.50.
        if (ours != times_.end() && floor != times_.end() && floor->second > 0) {
            std::printf("\n%d servers x %d machines online (medians of 5): client %.1f ms, floor %.1f ms, ratio %.2f; "
                        "process CPU %.0f ms against %.0f ms\n",
                        kServers, kMachines, ours->second, floor->second, ours->second / floor->second,
                        cpu_["BM_RemoteClientOnline"], cpu_["BM_BareClientFloor"]);
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    // The repetitions of client and floor take turns at random.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the user's own flags, so that a later setting
    // of the same flag wins.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
