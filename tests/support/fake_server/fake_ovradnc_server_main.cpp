// fake_ovradnc_server <fixture.json> [port]: serves the fixture on the loopback
// address until interrupted, so a station can be pointed at it. Prints one line
// per answered request ("POST /api/login"), for whoever watches the station talk.
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <exception>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <fixture.json> [port]\n", argv[0]);
        return 2;
    }
    ovra::test::LoopbackServer::Options options;
    if (argc == 3) {
        unsigned port = 0;
        const char* end = argv[2] + std::strlen(argv[2]);
        auto [next, error] = std::from_chars(argv[2], end, port);
        if (error != std::errc() || next != end || port > 65535) {
            std::fprintf(stderr, "not a port: %s\n", argv[2]);
            return 2;
        }
        options.port = static_cast<std::uint16_t>(port);
    }
    try {
        ovra::test::FakeOvradncServer server(ovra::test::FakeOvradncServer::LoadFixture(argv[1]), options);
        std::printf("serving %s on %s\n", argv[1], server.BaseUrl().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        std::size_t printed = 0;
        while (g_stop == 0) {
            // Wakes at least five times a second to see a stop signal.
            if (!server.WaitForRequests(printed + 1, std::chrono::milliseconds(200)))
                continue;
            const std::vector<ovra::test::RecordedRequest> requests = server.Requests();
            for (; printed < requests.size(); ++printed)
                std::printf("%s %s\n", requests[printed].method.c_str(), requests[printed].target.c_str());
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
