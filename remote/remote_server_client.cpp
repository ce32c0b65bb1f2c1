/*
 * Brings servers online and keeps their machines current from replies and pushes. A configuration
 * reply leads to the machine list; the list asks for each machine's configuration and opens the
 * websocket; a machine's configuration reply, or a push, starts a status request followed by a
 * history request. The On... methods pass each body to a worker lane, where the matching Read...
 * method applies it. mutex_ guards server and history state, ui_mutex_ orders UI calls against
 * Stop, and neither is held while a request is started.
 */
#include "remote/remote_server_client.h"

#include "foundation/clock.h"
#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/session_state.h"
#include "machines/registry/locked_machine.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/hardware_report.h"
#include "remote/http_client_manager.h"
#include "remote/machine_reply_readers.h"
#include "remote/server_online_flags.h"
#include "remote/server_replies.h"
#include "remote/websocket.h"

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <set>
#include <stdexcept>
#include <utility>
#include <variant>

namespace ovra {

namespace {

constexpr JsonDepthLimit kReplyDepth{512, 0};

// The machine of this server whose configured name is exactly `name`; a push
// never reaches another server's machine of the same name.
std::optional<MachineSpecifier> FindServerMachineByName(MachineRegistry& registry, std::size_t server_index,
                                                        std::string_view name) {
    for (const MachineSpecifier& machine : registry.ListSpecifiers()) {
        if (machine.Server() != server_index) {
            continue;
        }
        MachineEntry& entry = registry.FindMachine(machine);
        // The lock lasts for one comparison, so the scan holds one machine at a time. If two
        // machines of the server share a name, the first one listed is returned.
        const LockedMachine locked(entry);
        if (locked.RawConfiguration().name == name) {
            return machine;
        }
    }
    return std::nullopt;
}

// The entries, or the text of the failure. The failure travels as text and is
// thrown on the waiting thread, so no exception object is shared between the
// network thread and the caller (the runtime's reference count of a shared
// exception is invisible to ThreadSanitizer).
using ListingSlot = std::promise<ListingOutcome>;

}  // namespace

std::shared_ptr<RemoteServerClient> RemoteServerClient::Create(Services services) {
    return std::shared_ptr<RemoteServerClient>(new RemoteServerClient(std::move(services)));
}

RemoteServerClient::RemoteServerClient(Services services) : services_(std::move(services)) {
    RemoteRoad::Services road;
    road.manager = services_.manager;
    road.session = services_.session;
    road.online_flags = services_.online_flags;
    road.ui = services_.ui;
    // The road keeps this as a plain pointer, so the client must outlive the replies the network
    // thread still delivers. A weak pointer is not available yet inside a constructor.
    road.replies = this;
    // The registry is dereferenced at once, so it must be set before Create is called.
    road.machine_name = RegistryMachineNameReader(*services_.registry);
    road_ = RemoteRoad::Create(std::move(road));
    // One state per online flag, so the same server index fits both.
    servers_.resize(services_.online_flags != nullptr ? services_.online_flags->Size() : 0);
}

RemoteServerClient::~RemoteServerClient() = default;

ILogger& RemoteServerClient::Logger() const {
    if (services_.logger) {
        return *services_.logger;
    }
    // Fetched on first use and held until the process ends, so the returned reference stays valid
    // after this call.
    static const std::shared_ptr<ILogger> station = GetLogger();
    return *station;
}

// A server's configuration reply, list reply and websocket messages share one lane, so that they
// are applied in the order they arrived.
std::size_t RemoteServerClient::ServerLane(std::size_t server_index) {
    return server_index;
}

// Server 1, group 0, channel 2 gives 1 * 7 + 0 + 2 = 9. Two machines may get the same number,
// which costs only parallel work; what matters is that one machine keeps to one lane.
std::size_t RemoteServerClient::MachineLane(const MachineSpecifier& machine) {
    // Neighbouring machines of one server go to neighbouring lanes.
    return machine.Server() * 7u + machine.Group() * MachineSpecifier::kChannelCount + machine.Channel();
}

// The work may run right here on the calling thread, so a caller must hold neither mutex_ nor a
// machine's lock, which the work may take itself.
void RemoteServerClient::InLane(std::size_t lane, std::function<void()> work) {
    if (services_.manager == nullptr || !services_.manager->PostWork(lane, std::move(work))) {
        work();  // left with us when no worker took it
    }
}

bool RemoteServerClient::Stopped() const {
    return stopped_.load();
}

void RemoteServerClient::ShowMessage(std::string text) {
    // The flag is tested and the UI called under one lock. Stop sets the flag under the same lock,
    // so it waits for a call in progress and no new call starts after it.
    std::lock_guard lock(ui_mutex_);
    if (!stopped_.load() && services_.ui != nullptr) {
        services_.ui->ShowMessage(std::move(text));
    }
}

void RemoteServerClient::Stop() {
    {
        std::lock_guard lock(ui_mutex_);
        // Set before the sockets are touched, so work already waiting in a lane finds the flag and
        // ends without applying its reply.
        stopped_.store(true);
    }
    std::vector<std::shared_ptr<Websocket>> sockets;
    {
        std::lock_guard lock(mutex_);
        for (ServerState& server : servers_) {
            ++server.socket_number;  // whatever a socket still delivers is stale now
            if (auto socket = server.socket.lock()) {
                sockets.push_back(std::move(socket));
            }
            server.retry_at.reset();
        }
    }
    // Closed after mutex_ is released, so that a handler set off by closing can take the lock.
    for (auto& socket : sockets) {
        socket->Close();
    }
}

// --- triggers ---

void RemoteServerClient::InitializeWebsocket() {
    if (!Stopped()) {
        road_->InitializeWebsocket();
    }
}

void RemoteServerClient::RetryServersDue() {
    if (Stopped()) {
        return;
    }
    const Ticks now = NowTicks();
    std::vector<std::size_t> due;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t index = 0; index < servers_.size(); ++index) {
            if (servers_[index].retry_at && now >= *servers_[index].retry_at) {
                // Clearing the time claims the retry: another call finds nothing due until a new
                // failure sets the next time in MarkOffline.
                servers_[index].retry_at.reset();
                due.push_back(index);
            }
        }
    }
    // The flags have their own lock, read after ours is released.
    for (std::size_t index : due) {
        // The server may have come online by another trigger since the retry was planned, and then
        // needs no new configuration request.
        if (!services_.online_flags->IsOnline(index)) {
            road_->InitializeServer(index);
        }
    }
}

std::optional<Ticks> RemoteServerClient::NextRetryTime(std::size_t server_index) const {
    std::lock_guard lock(mutex_);
    return server_index < servers_.size() ? servers_[server_index].retry_at : std::nullopt;
}

std::size_t RemoteServerClient::RunningHistoryExchanges() const {
    std::lock_guard lock(mutex_);
    return history_.size();
}

void RemoteServerClient::MarkOffline(std::size_t server_index) {
    // The flag is cleared before the retry time is set. A retry that finds the flag still set
    // would use up its time without sending anything.
    services_.online_flags->Set(server_index, false);
    const Ticks now = NowTicks();
    std::lock_guard lock(mutex_);
    if (server_index >= servers_.size()) {
        return;
    }
    ServerState& server = servers_[server_index];
    // A delay of 0 means no failure since the server last proved itself. The waits then run
    // kFirstRetryDelay, twice that, four times that, and so on up to kMaxRetryDelay.
    server.retry_delay = server.retry_delay == 0 ? kFirstRetryDelay : std::min(server.retry_delay * 2, kMaxRetryDelay);
    server.retry_at = now + server.retry_delay;
}

void RemoteServerClient::UpdateHistory(const MachineSpecifier& machine) {
    if (!machine.IsValid() || Stopped()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // An entry in history_ means a status and history exchange is running for the machine.
        // Later triggers only set its repeat flag, so three pushes during one exchange lead to one
        // further exchange, not three.
        auto [exchange, started] = history_.try_emplace(machine);
        if (!started) {
            exchange->second.repeat = true;
            return;
        }
    }
    StartHistoryExchange(machine);
}

void RemoteServerClient::StartHistoryExchange(const MachineSpecifier& machine) {
    // With no request under way no reply will end the exchange. If the entry stayed, later
    // triggers would only set its repeat flag and the machine would get no more updates.
    if (!road_->UpdateHistory(machine)) {
        std::lock_guard lock(mutex_);
        history_.erase(machine);
    }
}

// Ends an exchange after a failed status request, a stop, a history request that could not be
// sent, or the history reply. The entry is removed unless a repeat was asked for.
void RemoteServerClient::FinishHistoryExchange(const MachineSpecifier& machine) {
    {
        std::lock_guard lock(mutex_);
        auto exchange = history_.find(machine);
        if (exchange == history_.end()) {
            return;
        }
        if (!exchange->second.repeat || stopped_.load()) {
            history_.erase(exchange);
            return;
        }
        // Cleared before the repeat starts, so a trigger that arrives during it is noted for yet
        // another round. The entry itself stays, which keeps a second exchange from starting
        // alongside.
        exchange->second.repeat = false;
    }
    StartHistoryExchange(machine);
}

// --- bringing a server online ---

std::optional<JsonValue> RemoteServerClient::ServerMessage(std::size_t server_index, const std::string& text,
                                                           boost::system::error_code error) {
    // Tested before the error, so that connections broken by Stop do not plan a retry.
    if (Stopped()) {
        return std::nullopt;
    }
    if (error) {
        MarkOffline(server_index);
        return std::nullopt;
    }
    auto parsed = ParseJson(text, kReplyDepth);
    // Text that does not parse is dropped and changes neither the online flag nor the retry time,
    // unlike a transport error.
    if (parsed.error != 0) {
        return std::nullopt;
    }
    return std::move(parsed.value);
}

void RemoteServerClient::OnConfigReply(std::size_t server_index, std::string body, boost::system::error_code error) {
    // The work owns the body because it can run after this call has returned. The weak pointer
    // keeps waiting work from prolonging the client's life.
    InLane(ServerLane(server_index), [weak = weak_from_this(), server_index, body = std::move(body), error] {
        if (auto client = weak.lock()) {
            client->ReadConfigReply(server_index, body, error);
        }
    });
}

void RemoteServerClient::ReadConfigReply(std::size_t server_index, const std::string& body,
                                         boost::system::error_code error) {
    const std::optional<JsonValue> parsed = ServerMessage(server_index, body, error);
    if (!parsed) {
        return;
    }
    const JsonValue& reply = *parsed;
    // Only a boolean true counts as success. Any other reply is logged with its error text, and no
    // machine list is requested.
    if (!(reply.Member("ok").IsBool() && reply.Member("ok").BoolPayload())) {
        Logger().LogError(reply.Member("error").AsString(""));
        return;
    }
    // Stored before the machine list is requested, because the machine replies and pushes that
    // follow look up their department's shifts here.
    services_.departments->Assign(ReadDepartmentsFromJson(reply.Member("depts")));
    DashboardSettings from_server = GetDashboardSettingsFromJson(reply.Member("options"));
    // The merge works on the settings Update passes in, not on a copy read earlier, so it builds
    // on the values current at that moment.
    services_.dashboard_settings->Update([&](DashboardSettings& settings) {
        settings = MergeServerDashboardOptions(settings, std::move(from_server));
    });
    std::weak_ptr<RemoteServerClient> weak = weak_from_this();
    road_->RequestMachineList(server_index, [weak, server_index](boost::urls::url, std::string list,
                                                                 boost::system::error_code list_error) {
        if (auto client = weak.lock()) {
            client->OnMachinesReply(server_index, std::move(list), list_error);
        }
    });
}

void RemoteServerClient::OnMachinesReply(std::size_t server_index, std::string body, boost::system::error_code error) {
    InLane(ServerLane(server_index), [weak = weak_from_this(), server_index, body = std::move(body), error] {
        if (auto client = weak.lock()) {
            client->ReadMachinesReply(server_index, body, error);
        }
    });
}

void RemoteServerClient::ReadMachinesReply(std::size_t server_index, const std::string& body,
                                           boost::system::error_code error) {
    const std::optional<JsonValue> parsed = ServerMessage(server_index, body, error);
    if (!parsed) {
        return;
    }
    std::set<MachineSpecifier> asked;
    const auto take = [&](const std::string& name, const MachineSpecifier& machine) {
        {
            // The name has to be stored before InitializeMachine, which reads it back to build the
            // request. The inner block releases the machine first, since that reading takes the
            // machine's lock again.
            const LockedMachine locked(services_.registry->GetMachine(machine));
            locked.RawConfiguration().name = name;
        }
        // A list that repeats a machine asks for its configuration once.
        if (asked.insert(machine).second) {
            road_->InitializeMachine(machine);
        }
    };
    // A list that cannot be read leaves the online flag as it was and opens no websocket.
    if (!ReadMachineListFromJson(*parsed, static_cast<std::uint16_t>(server_index), take)) {
        return;
    }
    // Set before the UI is told, so a window that reacts to the list already finds the server
    // online.
    services_.online_flags->Set(server_index, true);
    {
        std::lock_guard lock(ui_mutex_);
        if (!stopped_.load() && services_.ui != nullptr) {
            services_.ui->MachineListArrived(server_index);
        }
    }
    OpenServerWebsocket(server_index);
}

void RemoteServerClient::OpenServerWebsocket(std::size_t server_index) {
    std::weak_ptr<Websocket> previous;
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        if (server_index >= servers_.size()) {
            return;
        }
        ServerState& server = servers_[server_index];
        previous = std::exchange(server.socket, {});
        // Taking the old socket and raising the number happen in one locked step. From here on,
        // whatever the old socket delivers fails the number test in ReadWebsocketMessage.
        number = ++server.socket_number;
        server.socket_opened = NowTicks();
    }
    // Closed before the new one opens; its final error is stale by now.
    if (auto socket = previous.lock()) {
        socket->Close();
    }
    std::weak_ptr<RemoteServerClient> weak = weak_from_this();
    std::weak_ptr<Websocket> opened;
    road_->OpenWebsocket(
        server_index,
        [weak, server_index, number](std::string message, boost::system::error_code error) {
            if (auto client = weak.lock()) {
                client->OnWebsocketMessage(server_index, number, std::move(message), error);
            }
        },
        &opened);
    std::lock_guard lock(mutex_);
    // The lock was free while the socket was opened, so a later open or Stop may have raised the
    // number. The pointer is stored only if this socket is still the current one.
    if (servers_[server_index].socket_number == number) {
        servers_[server_index].socket = std::move(opened);
    }
}

void RemoteServerClient::OnWebsocketMessage(std::size_t server_index, std::uint64_t socket, std::string message,
                                            boost::system::error_code error) {
    InLane(ServerLane(server_index),
           [weak = weak_from_this(), server_index, socket, message = std::move(message), error] {
               if (auto client = weak.lock()) {
                   client->ReadWebsocketMessage(server_index, socket, message, error);
               }
           });
}

void RemoteServerClient::ReadWebsocketMessage(std::size_t server_index, std::uint64_t socket,
                                              const std::string& message, boost::system::error_code error) {
    if (Stopped()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Messages wait in a lane, so one may be read after its socket was replaced. Dropping it
        // here keeps the late error of an old socket from marking the server offline.
        if (server_index >= servers_.size() || servers_[server_index].socket_number != socket) {
            return;
        }
        ServerState& server = servers_[server_index];
        // This has to come before ServerMessage, which calls MarkOffline for the same error: a
        // delay reset to 0 becomes kFirstRetryDelay there, while a socket that broke soon after
        // opening goes on doubling its wait.
        if (error) {
            server.socket.reset();
            // A connection that held for a while proves the server: the next
            // failure waits the shortest time again.
            if (NowTicks() - server.socket_opened >= kMaxRetryDelay) {
                server.retry_delay = 0;
            }
        } else {
            // A message received is proof enough that the server works, however short the
            // connection has lasted.
            server.retry_delay = 0;
        }
    }
    // Called with mutex_ released, because MarkOffline takes it when there is an error.
    const std::optional<JsonValue> parsed = ServerMessage(server_index, message, error);
    if (!parsed) {
        return;
    }
    auto push = ReadPushFromJson(*parsed);
    if (!push) {
        return;
    }
    auto machine = FindServerMachineByName(*services_.registry, server_index, push->machine);
    if (!machine) {
        return;
    }
    // Applied in the machine's own lane, behind the replies of that machine
    // that arrived before the push: its department never overtakes theirs.
    InLane(MachineLane(*machine), [weak = weak_from_this(), machine = *machine,
                                   department = std::move(push->department)] {
        // The work has changed lanes and may have waited, so both the client and the stop flag are
        // checked afresh.
        auto client = weak.lock();
        if (!client || client->Stopped()) {
            return;
        }
        // A push without a department leaves the machine's shift alone and only asks for a new
        // status and history.
        if (department) {
            StoreMachineShift(client->services_.registry->GetMachine(machine),
                              client->services_.departments->Get(*department));
        }
        client->UpdateHistory(machine);
    });
}

// --- one machine ---

void RemoteServerClient::OnMachineConfigReply(MachineSpecifier machine, std::string body, boost::system::error_code) {
    InLane(MachineLane(machine), [weak = weak_from_this(), machine, body = std::move(body)] {
        if (auto client = weak.lock()) {
            client->ReadMachineConfigReply(machine, body);
        }
    });
}

void RemoteServerClient::ReadMachineConfigReply(MachineSpecifier machine, const std::string& body) {
    if (Stopped()) {
        return;
    }
    auto parsed = ParseJson(body, kReplyDepth);
    if (parsed.error == 0) {
        MachineEntry& entry = services_.registry->GetMachine(machine);
        const JsonValue& overrides = parsed.value.Member("override");
        // Without an override object the machine keeps the override inputs it has.
        if (overrides.IsObject()) {
            const OverrideInputs inputs = ReadOverrideInputsFromJson(overrides);
            // The JSON is read before the machine is locked, and the lock ends with this block, so
            // StoreMachineShift receives the entry unlocked.
            const LockedMachine locked(entry);
            MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
            monitoring.feed_override_input = inputs.feed;
            monitoring.spindle_override_input = inputs.spindle;
            monitoring.rapid_override_input = inputs.rapid;
        }
        const JsonValue& department = parsed.value.Member("dept");
        if (department.IsString()) {
            StoreMachineShift(entry, services_.departments->Get(department.StringPayload()));
        }
    }
    // Reached whatever the reply held: a failed or unreadable configuration keeps the stored
    // values, and the machine's status and history are still fetched.
    UpdateHistory(machine);
}

void RemoteServerClient::OnMachineStatusReply(MachineSpecifier machine, std::string query, std::string body,
                                              boost::system::error_code error) {
    InLane(MachineLane(machine),
           [weak = weak_from_this(), machine, query = std::move(query), body = std::move(body), error]() mutable {
               if (auto client = weak.lock()) {
                   client->ReadMachineStatusReply(machine, std::move(query), body, error);
               }
           });
}

void RemoteServerClient::ReadMachineStatusReply(MachineSpecifier machine, std::string query, const std::string& body,
                                                boost::system::error_code error) {
    // Leaving without finishing would keep the entry in history_, and later triggers would wait
    // for an exchange that is already over.
    if (error || Stopped()) {
        FinishHistoryExchange(machine);
        return;
    }
    auto parsed = ParseJson(body, kReplyDepth);
    // An unreadable status only skips the hardware updates; the history request below is sent all
    // the same.
    if (parsed.error == 0) {
        std::vector<MachineUpdate> updates = HardwareUpdatesFromJson(parsed.value);
        if (!updates.empty()) {
            MachineEntry& entry = services_.registry->GetMachine(machine);
            // Read once, so all updates of one reply are applied with the same time.
            const Ticks now = NowTicks();
            for (MachineUpdate& update : updates) {
                ApplyHardwareUpdate(entry, std::move(update), now);
            }
        }
    }
    std::weak_ptr<RemoteServerClient> weak = weak_from_this();
    const bool sent = road_->RequestMachineHistory(
        machine, std::move(query),
        [weak, machine](boost::urls::url, std::string history, boost::system::error_code history_error) {
            if (auto client = weak.lock()) {
                client->OnMachineHistoryReply(machine, std::move(history), history_error);
            }
        });
    // When the request was started, its reply ends the exchange. Otherwise that reply never comes
    // and the exchange has to end here.
    if (!sent) {
        FinishHistoryExchange(machine);
    }
}

void RemoteServerClient::OnMachineHistoryReply(MachineSpecifier machine, std::string body,
                                               boost::system::error_code error) {
    InLane(MachineLane(machine), [weak = weak_from_this(), machine, body = std::move(body), error] {
        if (auto client = weak.lock()) {
            client->ReadMachineHistoryReply(machine, body, error);
        }
    });
}

void RemoteServerClient::ReadMachineHistoryReply(MachineSpecifier machine, const std::string& body,
                                                 boost::system::error_code error) {
    if (!error && !Stopped()) {
        auto parsed = ParseJson(body, kReplyDepth);
        if (parsed.error == 0) {
            RebuildMachineHistory(services_.registry->GetMachine(machine), parsed.value, NowTicks());
        }
    }
    // Runs on every outcome, and after the rebuild, so a repeat starts only when this history has
    // been dealt with and an error cannot leave the entry behind.
    FinishHistoryExchange(machine);
}

// --- user requests ---

void RemoteServerClient::SetMachineStatus(const MachineSpecifier& machine, std::string_view state_name,
                                          std::optional<CycleStandard> part) {
    if (Stopped()) {
        return;
    }
    std::weak_ptr<RemoteServerClient> weak = weak_from_this();
    // The part record is large: it travels apart from the handler.
    auto chosen = part ? std::make_shared<const CycleStandard>(std::move(*part)) : nullptr;
    // The two requests form a chain: the part is sent from the status reply's handler, and only if
    // the server accepted the status. Otherwise the user sees the failure and the part is not
    // sent.
    road_->SetMachineStatus(
        machine, state_name,
        [weak, machine, chosen](boost::urls::url, std::string body, boost::system::error_code error,
                                unsigned status) {
            auto client = weak.lock();
            if (!client) {
                return;
            }
            JsonValue reply;
            if (auto failure = UserReplyFailure(body, error, status, reply)) {
                client->ShowMessage(std::move(*failure));
                return;
            }
            // Without a chosen part the accepted status ends the action. The stop flag is read
            // again because the reply may arrive long after the request.
            if (!chosen || client->Stopped()) {
                return;
            }
            client->road_->SetMachinePart(
                machine, *chosen,
                [weak](boost::urls::url, std::string part_body, boost::system::error_code part_error,
                       unsigned part_status) {
                    JsonValue part_reply;
                    auto failure = UserReplyFailure(part_body, part_error, part_status, part_reply);
                    auto client = weak.lock();
                    // Only a failure is shown; an accepted part ends the chain without a message.
                    if (failure && client) {
                        client->ShowMessage(std::move(*failure));
                    }
                });
        });
}

// Blocks the caller until the reply arrives or the wait runs out. It must not be called on the
// network thread: the reply handler runs there, so the wait would hold up the very reply it needs.
std::vector<DncDirectoryEntry> RemoteServerClient::ListRemoteDirectory(TransferDirection direction,
                                                                       std::string_view machine_name,
                                                                       std::u16string_view folder) {
    // Shared by this caller and the reply: whichever finishes last releases it.
    auto slot = std::make_shared<ListingSlot>();
    auto result = slot->get_future();
    const bool sent = road_->ListRemoteDirectory(
        direction, machine_name, folder,
        [slot](boost::urls::url, std::string body, boost::system::error_code error, unsigned status) {
            // The caller may have stopped waiting: the result then goes with the slot.
            slot->set_value(ReadListingReply(body, error, status));
        });
    // The handler will never run in this case, so waiting would only spend the full time before
    // failing.
    if (!sent) {
        throw std::runtime_error("The remote connection has ended");
    }
    // Giving up does not cancel the request; a late reply still fills the slot, which its handler
    // keeps alive.
    if (result.wait_for(services_.listing_wait) != std::future_status::ready) {
        throw std::runtime_error("Remote directory listing timed out");
    }
    auto outcome = result.get();
    if (auto* failure = std::get_if<std::string>(&outcome)) {
        throw std::runtime_error(*failure);
    }
    // The failure text was ruled out above, so the outcome holds the entries, and they can be
    // moved out because the future's result is taken once.
    return std::get<std::vector<DncDirectoryEntry>>(std::move(outcome));
}

void RemoteServerClient::QueueRemoteTransfer(TransferDirection direction, std::string_view machine_name,
                                             std::u16string_view file) {
    if (Stopped()) {
        return;
    }
    std::weak_ptr<RemoteServerClient> weak = weak_from_this();
    road_->QueueRemoteTransfer(
        direction, machine_name, file,
        [weak](boost::urls::url, std::string body, boost::system::error_code error, unsigned status) {
            auto client = weak.lock();
            if (!client) {
                return;
            }
            // Each reply produces a message, not only a failed one as in SetMachineStatus, since
            // the queue request itself returns before its outcome is known.
            client->ShowMessage(QueueReplyMessage(body, error, status));
        });
}

// The callables hold the client weakly, so a dialog may outlive it. A listing then throws its text
// for the user, while a queue request does nothing.
RemoteTransferCallables RemoteServerClient::TransferCallables() {
    std::weak_ptr<RemoteServerClient> weak = weak_from_this();
    auto list = [weak](TransferDirection direction) {
        return [weak, direction](std::string_view machine, std::u16string_view folder) {
            // The locked pointer keeps the client alive for the whole blocking wait, even if its
            // other owners let go meanwhile.
            auto client = weak.lock();
            if (!client) {
                throw std::runtime_error("The remote connection has ended");
            }
            return client->ListRemoteDirectory(direction, machine, folder);
        };
    };
    auto queue = [weak](TransferDirection direction) {
        return [weak, direction](std::string_view machine, std::u16string_view file) {
            if (auto client = weak.lock()) {
                client->QueueRemoteTransfer(direction, machine, file);
            }
        };
    };
    RemoteTransferCallables callables;
    callables.list_tx = list(TransferDirection::Tx);
    callables.list_rx = list(TransferDirection::Rx);
    callables.queue_tx = queue(TransferDirection::Tx);
    callables.queue_rx = queue(TransferDirection::Rx);
    return callables;
}

}  // namespace ovra
