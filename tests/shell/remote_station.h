#pragma once

#include "foundation/clock.h"
#include "foundation/session_state.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include <boost/url/parse.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovra::test {

// The remote side of the station as the main frame holds it: the client with
// its manager, session, online flags and the machine registry, talking to
// fake servers (or, with no manager, sending nothing). The clock is a manual
// one from 2023-11-14 22:13:20 UTC on.
class RemoteStation {
public:
    static constexpr Ticks kStart = 1'700'000'000 * kTicksPerSecond;

    // One configured server per entry; a null entry is a server that is
    // configured but never reached (no manager is made when all are null).
    explicit RemoteStation(std::vector<FakeOvradncServer*> servers)
    {
        std::vector<boost::urls::url> urls;
        bool any = false;
        for (auto* server : servers) {
            urls.emplace_back(server != nullptr ? server->BaseUrl() : "http://127.0.0.1:1");
            any = any || server != nullptr;
        }
        flags = std::make_unique<ServerOnlineFlags>(urls.size());
        if (any) {
            manager = std::make_unique<HttpClientManager>(QuickTimeouts());
            manager->Start(std::move(urls));
        }
        RemoteServerClient::Services services;
        services.manager = manager.get();
        services.session = &session;
        services.online_flags = flags.get();
        services.ui = &ui;
        services.registry = &registry;
        services.departments = &departments;
        services.dashboard_settings = &dashboard_settings;
        services.logger = logger;
        client = RemoteServerClient::Create(std::move(services));
    }

    ~RemoteStation()
    {
        client->Stop();
        manager.reset();  // joins the network thread before the rest goes
    }

    void Advance(std::chrono::seconds by) { clock.Advance(by.count() * kTicksPerSecond); }

    // Closes nothing; keeps the messages it was asked to show (network thread).
    class QuietUi final : public RemoteRoadUi {
    public:
        void RequestClose() override {}
        void ShowMessage(std::string text) override
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(std::move(text));
        }
        std::vector<std::string> Messages() const
        {
            std::lock_guard<std::mutex> lock(mutex_);
            return messages_;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<std::string> messages_;
    };
    class QuietLogger final : public ILogger {
    public:
        void LogError(std::string_view, std::string) override {}
    };

    ManualClock clock{kStart};
    ScopedClockOverride clock_installed{clock};
    SessionState session;
    QuietUi ui;
    std::shared_ptr<QuietLogger> logger = std::make_shared<QuietLogger>();
    MachineRegistry registry;
    DepartmentShiftList departments;
    DashboardSettingsGuard dashboard_settings;
    std::unique_ptr<ServerOnlineFlags> flags;
    std::shared_ptr<RemoteServerClient> client;
    std::unique_ptr<HttpClientManager> manager;
};

// How many requests of this method and path the server answered.
inline std::size_t CountRequests(const FakeOvradncServer& server, const std::string& method, const std::string& path)
{
    std::size_t count = 0;
    for (const auto& request : server.Requests()) {
        const auto url = boost::urls::parse_origin_form(request.target);
        if (request.method == method && url && url->path() == path) {
            ++count;
        }
    }
    return count;
}

}  // namespace ovra::test
