#pragma once

#include "foundation/json_value.h"
#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"
#include "machines/registry/machine_specifier.h"
#include "remote/remote_directory.h"
#include "remote/remote_road.h"

#include <boost/system/error_code.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class DashboardSettingsGuard;
class DepartmentShiftList;
class ILogger;
class JsonValue;
class MachineRegistry;
class Websocket;

// The remote server client: brings every configured server online and keeps
// it so (configuration, machine list, WebSocket pushes), keeps each machine's
// configuration, status and history as its server reports them, and runs the
// requests the user starts. It owns the request road; `CMainFrame` delegates
// to both under the same names.
//
// Threads: reply handlers are called on the network thread; the replies that
// bring servers and machines online are read on the manager's reply workers,
// those of one machine (and those of one server) in the order they arrived,
// so the network thread only moves bytes. The triggers and user requests run
// on the UI thread (a listing blocks it for at most its wait). Locks are
// taken one at a time and none is held while a request starts. Handlers hold
// the client weakly. Destroy it only after the manager's network thread and
// workers have ended; call Stop before the windows it reports to go.
//
// What a server sends cannot start unbounded work: one machine configuration
// request per machine per machine list, one status and history exchange per
// machine at a time (a push meanwhile asks for one more afterwards), one
// WebSocket per server, and re-initialisation after errors spaced out per
// server.
class RemoteServerClient final : public RemoteReplyHandlers,
                                 public std::enable_shared_from_this<RemoteServerClient> {
public:
    // Re-initialisation after errors: first after 1 s, each further failure
    // doubling the wait up to 60 s (on NowTicks).
    static constexpr Ticks kFirstRetryDelay = kTicksPerSecond;
    static constexpr Ticks kMaxRetryDelay = 60 * kTicksPerSecond;
    static constexpr std::chrono::seconds kListingWait{5};

    struct Services {
        HttpClientManager* manager = nullptr;  // nullptr: nothing is sent
        SessionState* session = nullptr;
        ServerOnlineFlags* online_flags = nullptr;  // its size is the number of configured servers
        RemoteRoadUi* ui = nullptr;
        MachineRegistry* registry = nullptr;
        DepartmentShiftList* departments = nullptr;
        DashboardSettingsGuard* dashboard_settings = nullptr;
        std::shared_ptr<ILogger> logger;  // nullptr: the station's logger
        std::chrono::steady_clock::duration listing_wait = kListingWait;
    };

    static std::shared_ptr<RemoteServerClient> Create(Services services);
    ~RemoteServerClient() override;

    RemoteRoad& Road() const { return *road_; }

    // --- triggers ---

    // The configuration request to every server that is not online, at once
    // (the user's triggers: the all-machines display, a dashboard, the
    // remote command).
    void InitializeWebsocket();
    // The main frame's tick: re-initialises each offline server whose wait
    // after an error has passed.
    void RetryServersDue();
    // Status then history of one machine; while an exchange for the machine
    // runs, only notes that one more is wanted.
    void UpdateHistory(const MachineSpecifier& machine);
    // When the server is next re-initialised after an error; nullopt when no
    // retry waits.
    std::optional<Ticks> NextRetryTime(std::size_t server_index) const;
    // Machines whose status and history exchange runs.
    std::size_t RunningHistoryExchanges() const;
    // Closes every WebSocket and stops every reaction, messages to the user
    // included: no handler reaches the windows once this returns.
    void Stop();

    // --- replies (network thread; each is read on a reply worker) ---

    void OnConfigReply(std::size_t server_index, std::string body, boost::system::error_code error) override;
    void OnMachinesReply(std::size_t server_index, std::string body, boost::system::error_code error);
    // `socket` numbers the server's WebSockets: a message of any but the
    // current one (a socket closed on purpose) is ignored.
    void OnWebsocketMessage(std::size_t server_index, std::uint64_t socket, std::string message,
                            boost::system::error_code error);
    void OnMachineConfigReply(MachineSpecifier machine, std::string body, boost::system::error_code error) override;
    void OnMachineStatusReply(MachineSpecifier machine, std::string query, std::string body,
                              boost::system::error_code error) override;
    void OnMachineHistoryReply(MachineSpecifier machine, std::string body, boost::system::error_code error);

    // --- user requests ---

    // Sets the machine's state on its server; with a part (a "SETUP"), the
    // part settings follow once the state change was accepted.
    void SetMachineStatus(const MachineSpecifier& machine, std::string_view state_name,
                          std::optional<CycleStandard> part);
    // Lists a folder of server 0 for a machine; throws std::runtime_error with
    // the server's error, the failure, or "Remote directory listing timed out".
    std::vector<DncDirectoryEntry> ListRemoteDirectory(TransferDirection direction, std::string_view machine_name,
                                                       std::u16string_view folder);
    // Queues a transfer on server 0; the outcome is shown as a message.
    void QueueRemoteTransfer(TransferDirection direction, std::string_view machine_name, std::u16string_view file);
    RemoteTransferCallables TransferCallables();

private:
    explicit RemoteServerClient(Services services);

    struct ServerState {
        std::weak_ptr<Websocket> socket;
        std::uint64_t socket_number = 0;  // of the current socket
        Ticks socket_opened = 0;
        Ticks retry_delay = 0;  // the last wait; 0 after the server proved itself
        std::optional<Ticks> retry_at;
    };
    struct HistoryExchange {
        bool repeat = false;  // a push arrived meanwhile
    };

    // Runs the reading of a reply on the reply workers' lane of the server
    // or machine, or right here when no worker takes it (manager stopped).
    void InLane(std::size_t lane, std::function<void()> work);
    static std::size_t ServerLane(std::size_t server_index);
    static std::size_t MachineLane(const MachineSpecifier& machine);

    void ReadConfigReply(std::size_t server_index, const std::string& body, boost::system::error_code error);
    void ReadMachinesReply(std::size_t server_index, const std::string& body, boost::system::error_code error);
    void ReadWebsocketMessage(std::size_t server_index, std::uint64_t socket, const std::string& message,
                              boost::system::error_code error);
    void ReadMachineConfigReply(MachineSpecifier machine, const std::string& body);
    void ReadMachineStatusReply(MachineSpecifier machine, std::string query, const std::string& body,
                                boost::system::error_code error);
    void ReadMachineHistoryReply(MachineSpecifier machine, const std::string& body, boost::system::error_code error);

    bool Stopped() const;
    void ShowMessage(std::string text);
    void MarkOffline(std::size_t server_index);
    // A reply or push of a server bringing it online: nothing is read once
    // the client stopped, a failed exchange marks the server offline, and
    // text that is not JSON is dropped.
    std::optional<JsonValue> ServerMessage(std::size_t server_index, const std::string& text,
                                           boost::system::error_code error);
    void OpenServerWebsocket(std::size_t server_index);
    void FinishHistoryExchange(const MachineSpecifier& machine);
    void StartHistoryExchange(const MachineSpecifier& machine);
    ILogger& Logger() const;

    Services services_;
    std::shared_ptr<RemoteRoad> road_;

    mutable std::mutex mutex_;
    std::vector<ServerState> servers_;                      // guarded by mutex_; sized once
    std::map<MachineSpecifier, HistoryExchange> history_;  // guarded by mutex_: the machines with an exchange running
    std::atomic<bool> stopped_{false};  // written under ui_mutex_
    std::mutex ui_mutex_;               // held while a message goes to the UI, so Stop waits for it
};

}  // namespace ovra
