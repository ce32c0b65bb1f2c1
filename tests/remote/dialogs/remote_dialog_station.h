/*
 * Sets up a running remote client against one fake server, with recorders standing in for its user
 * interface and its log. The client holds plain pointers to most of the station's members, so the
 * order in which they are created and destroyed matters. Tests act through the client and then
 * read the recorded messages, the log lines or the requests that the server received.
 */
#pragma once

#include "foundation/session_state.h"
#include "machines/log/logger.h"
#include "machines/registry/locked_machine.h"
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
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovra::test {

// The remote client as the send/receive dialog reaches it: one fake server
// (server 0), the client's messages recorded, the machines named in a
// registry of its own.
class RemoteDialogStation {
public:
    // Messages may arrive on another thread than the one that waits for them, so the list and the
    // read position share one mutex.
    class RecordingUi final : public RemoteRoadUi {
    public:
        void RequestClose() override {}
        void ShowMessage(std::string text) override
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(text));
            changed_.notify_all();
        }
        // The next message not yet taken, or "" after the wait.
        std::string NextMessage()
        {
            std::unique_lock lock(mutex_);
            // The condition compares the count with the read position, so a message that came
            // before this call is returned at once and a wake-up without a message does not end
            // the wait.
            if (!changed_.wait_for(lock, kWait, [&] { return messages_.size() > taken_; }))
                return "";
            // Messages stay in the list and only the position moves on, so each is handed out
            // once, in order of arrival.
            return messages_[taken_++];
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        std::vector<std::string> messages_;
        std::size_t taken_ = 0;
    };

    class RecordingLogger final : public ILogger {
    public:
        // Keeps the message and drops the context, so tests can compare only the former.
        void LogError(std::string_view message, std::string) override
        {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(message);
        }
        // Returns a copy made under the lock, so the caller can go through it while logging
        // continues.
        std::vector<std::string> Lines()
        {
            std::lock_guard lock(mutex_);
            return lines_;
        }

    private:
        std::mutex mutex_;
        std::vector<std::string> lines_;
    };

    // The manager is started before the client is created. A shorter listing_wait lets a test
    // reach the end of that wait without spending 45 seconds.
    explicit RemoteDialogStation(FakeOvradncServer& server,
                                 std::chrono::milliseconds listing_wait = std::chrono::seconds(45))
    {
        flags = std::make_unique<ServerOnlineFlags>(1);
        manager = std::make_unique<HttpClientManager>(QuickTimeouts());
        manager->Start({boost::urls::url(server.BaseUrl())});
        RemoteServerClient::Services services;
        services.manager = manager.get();
        services.session = &session;
        services.online_flags = flags.get();
        services.ui = &ui;
        services.registry = &registry;
        services.departments = &departments;
        services.dashboard_settings = &dashboard_settings;
        services.logger = logger;
        services.listing_wait = listing_wait;
        client = RemoteServerClient::Create(std::move(services));
    }

    ~RemoteDialogStation()
    {
        // The client is stopped while the manager it points to still exists. Releasing the pointer
        // alone would not be enough, since the client is shared and others may hold it.
        client->Stop();
        manager.reset();  // joins the network thread before the rest goes
    }

    void Name(const MachineSpecifier& machine, std::string name)
    {
        // The temporary lock object lives until the end of the statement, so the name is assigned
        // while the machine is locked.
        LockedMachine(registry.GetMachine(machine)).RawConfiguration().name = std::move(name);
    }

    // Members are destroyed in reverse order, so the plain ones the client points to are declared
    // before the flags, the manager and the client, and outlive them.
    SessionState session;
    RecordingUi ui;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    MachineRegistry registry;
    DepartmentShiftList departments;
    DashboardSettingsGuard dashboard_settings;
    std::unique_ptr<ServerOnlineFlags> flags;
    std::unique_ptr<HttpClientManager> manager;
    std::shared_ptr<RemoteServerClient> client;
};

// The requests of this method and path the server answered, their queries
// and bodies.
inline std::vector<RecordedRequest> RequestsTo(const FakeOvradncServer& server, const std::string& method,
                                               const std::string& path)
{
    std::vector<RecordedRequest> found;
    for (const auto& request : server.Requests()) {
        // Splits the query off the target, so "/list?machine=1" matches the path "/list". The path
        // is compared in decoded form, and a target that cannot be parsed is skipped.
        const auto url = boost::urls::parse_origin_form(request.target);
        if (request.method == method && url && url->path() == path)
            found.push_back(request);
    }
    return found;
}

}  // namespace ovra::test
