/*
 * Starts the station's exchanges with its configured servers through the HTTP client manager. Most
 * requests go through SendWith, which finds the server's base URL and token, runs a builder, and
 * then starts the exchange, posts the build error to the handler or returns false. A login reply
 * stores the token that later requests read, and a logout reply asks the UI to run the close
 * sequence again. The remaining replies go to the reply handlers or to the handler the caller
 * passed in.
 */
#include "remote/remote_road.h"

#include "foundation/clock.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "foundation/session_state.h"
#include "foundation/text_conversion.h"
#include "machines/registry/machine_entry.h"
#include "machines/registry/machine_registry.h"
#include "remote/http_client_manager.h"
#include "remote/server_online_flags.h"
#include "remote/server_replies.h"

#include <type_traits>
#include <utility>

namespace ovra {

// The returned reader keeps a reference to the registry, so the registry must outlive every copy
// of the reader.
MachineNameReader RegistryMachineNameReader(MachineRegistry& registry) {
    return [&registry](const MachineSpecifier& machine) -> std::optional<std::string> {
        MachineEntry& entry = registry.FindMachine(machine);
        // The lookup gives a reference even when it finds nothing: the shared default entry.
        // Comparing addresses tells that entry from a real machine.
        if (&entry == &MachineRegistry::DefaultMachine()) {
            return std::nullopt;
        }
        std::lock_guard lock(entry.mutex);  // the registry's own lock is already released
        return entry.configuration.name;
    };
}

std::shared_ptr<RemoteRoad> RemoteRoad::Create(Services services) {
    // The constructor is private, which rules out make_shared. The object must belong to a
    // shared_ptr from the start, because the reply lambdas rely on weak_from_this.
    return std::shared_ptr<RemoteRoad>(new RemoteRoad(std::move(services)));
}

std::size_t RemoteRoad::ServerCount() const {
    return services_.online_flags != nullptr ? services_.online_flags->Size() : 0;
}

std::optional<std::string> RemoteRoad::MachineName(const MachineSpecifier& machine) const {
    // An invalid specifier, an unset reader and an unknown machine all give nullopt, so callers
    // have one case to test.
    if (!machine.IsValid() || !services_.machine_name) {
        return std::nullopt;
    }
    return services_.machine_name(machine);
}

// Posts the handler instead of calling it here, so a request that could not be built reports its
// error the way a reply does and never inside the caller's own call.
template <class Handler>
bool RemoteRoad::Fail(boost::urls::url url, boost::system::error_code error, Handler handler) {
    if (services_.manager == nullptr || !handler) {
        return false;
    }
    return services_.manager->Post([url = std::move(url), error, handler = std::move(handler)]() mutable {
        // The two handler types take different numbers of arguments, so the choice has to be made
        // at compile time. The status is 0 because there was no HTTP response.
        if constexpr (std::is_same_v<Handler, HttpResponseStatusHandler>) {
            handler(std::move(url), std::string(), error, 0);
        } else {
            handler(std::move(url), std::string(), error);
        }
    });
}

template <class Handler>
bool RemoteRoad::SendWith(std::size_t server_index, const Builder& build, Handler handler) {
    auto* manager = services_.manager;
    if (manager == nullptr) {
        return false;
    }
    const boost::urls::url* base = manager->ServerBaseUrl(server_index);
    if (base == nullptr) {
        return Fail({}, UnknownServerError(), std::move(handler));
    }
    // The builder runs here, before this method returns, which is why callers may let it capture
    // names, paths and parts by reference. The token is read at this moment too, so a request
    // carries the latest one stored.
    auto request = build(*base, services_.session->GetServerToken(server_index));
    if (!request.Sendable()) {
        return Fail(std::move(request.url), request.error, std::move(handler));
    }
    // Only a stopped client refuses an exchange, and then never calls the handler.
    if (manager->IsStopped()) {
        return false;
    }
    manager->Request(request.verb, request.url, std::move(request.body), std::move(handler));
    return true;
}

// The two overloads turn a caller's lambda into one of the two handler types by its parameters, so
// the templates above see only those types.
bool RemoteRoad::Send(std::size_t server_index, const Builder& build, HttpResponseHandler handler) {
    return SendWith(server_index, build, std::move(handler));
}

bool RemoteRoad::Send(std::size_t server_index, const Builder& build, HttpResponseStatusHandler handler) {
    return SendWith(server_index, build, std::move(handler));
}

// --- login and logout ---

void RemoteRoad::LoginIfDue() {
    const std::size_t servers = ServerCount();
    if (services_.manager == nullptr || servers == 0) {
        return;
    }
    const Ticks now = NowTicks();
    // The test is strict: at exactly 45 s nothing is sent. The stored time starts at 0, so the
    // first round goes out once NowTicks is past the interval.
    if (now - last_login_.load() <= kLoginInterval) {
        return;
    }
    // Stored before anything is sent, so further timer calls do not start a second round while
    // replies are pending. A login that fails waits for the next round.
    last_login_.store(now);
    std::weak_ptr<RemoteRoad> weak = weak_from_this();
    for (std::size_t index = 0; index < servers; ++index) {
        Send(
            index, [](boost::urls::url_view base, const std::string& token) { return LoginRequest(base, token); },
            [weak, index](boost::urls::url, std::string body, boost::system::error_code error) {
                if (auto road = weak.lock()) {
                    road->OnLoginReply(index, body, error);
                }
            });
    }
}

void RemoteRoad::OnLoginReply(std::size_t server_index, std::string_view body, boost::system::error_code) {
    services_.session->SetServerToken(server_index, LoginReplyToken(body));
}

// With tokens for servers 0 and 2, the first call logs out of 0 and returns false, the call after
// that reply logs out of 2, and the third returns true.
bool RemoteRoad::OnClose() {
    const std::size_t servers = ServerCount();
    for (std::size_t index = 0; index < servers; ++index) {
        std::string token = services_.session->GetServerToken(index);
        if (token.empty()) {
            continue;
        }
        auto* manager = services_.manager;
        const boost::urls::url* base = manager != nullptr ? manager->ServerBaseUrl(index) : nullptr;
        if (base != nullptr) {
            auto request = LogoutRequest(*base, token);
            std::weak_ptr<RemoteRoad> weak = weak_from_this();
            manager->Request(request.verb, request.url, std::nullopt,
                             HttpResponseHandler([weak](boost::urls::url, std::string, boost::system::error_code) {
                                 if (auto road = weak.lock()) {
                                     road->OnLogoutReply();
                                 }
                             }));
        }
        // Erased only after the logout request was built from it. The next close call then passes
        // over this server even when its logout failed.
        services_.session->SetServerToken(index, std::string());
        return false;
    }
    return true;
}

void RemoteRoad::OnLogoutReply() {
    if (services_.ui != nullptr) {
        services_.ui->RequestClose();
    }
}

// --- the start of a server and machine updates ---

void RemoteRoad::InitializeWebsocket() {
    const std::size_t servers = ServerCount();
    for (std::size_t index = 0; index < servers; ++index) {
        // ServerCount is 0 without the flags, so this dereference is never reached with a null
        // pointer.
        if (!services_.online_flags->IsOnline(index)) {
            InitializeServer(index);
        }
    }
}

void RemoteRoad::InitializeServer(std::size_t server_index) {
    std::weak_ptr<RemoteRoad> weak = weak_from_this();
    Send(
        server_index,
        [](boost::urls::url_view base, const std::string& token) { return ServerConfigRequest(base, token); },
        [weak, server_index](boost::urls::url, std::string body, boost::system::error_code error) {
            // The locked pointer keeps the road alive until the reply handler has returned.
            auto road = weak.lock();
            if (road && road->services_.replies != nullptr) {
                road->services_.replies->OnConfigReply(server_index, std::move(body), error);
            }
        });
}

bool RemoteRoad::InitializeMachine(const MachineSpecifier& machine) {
    auto name = MachineName(machine);
    if (!name) {
        return false;
    }
    std::weak_ptr<RemoteRoad> weak = weak_from_this();
    // The builder may borrow the name because it runs before Send returns. The reply lambda runs
    // later and therefore holds its own copy of the machine.
    return Send(
        machine.Server(),
        [&name](boost::urls::url_view base, const std::string& token) {
            return MachineConfigRequest(base, MachineQuery(*name, token));
        },
        [weak, machine](boost::urls::url, std::string body, boost::system::error_code error) {
            auto road = weak.lock();
            if (road && road->services_.replies != nullptr) {
                road->services_.replies->OnMachineConfigReply(machine, std::move(body), error);
            }
        });
}

bool RemoteRoad::UpdateHistory(const MachineSpecifier& machine) {
    auto name = MachineName(machine);
    if (!name) {
        return false;
    }
    // The handler keeps the query text, so the history request that follows
    // carries exactly what the status request did.
    std::string query = MachineQuery(*name, services_.session->GetServerToken(machine.Server()));
    std::weak_ptr<RemoteRoad> weak = weak_from_this();
    // The builder ignores the token it is offered, since the query text already contains one.
    return Send(
        machine.Server(),
        [&query](boost::urls::url_view base, const std::string&) { return MachineStatusRequest(base, query); },
        [weak, machine, query](boost::urls::url, std::string body, boost::system::error_code error) {
            auto road = weak.lock();
            if (road && road->services_.replies != nullptr) {
                road->services_.replies->OnMachineStatusReply(machine, query, std::move(body), error);
            }
        });
}

void RemoteRoad::RequestMachineList(std::size_t server_index, HttpResponseHandler handler) {
    Send(
        server_index,
        [](boost::urls::url_view base, const std::string& token) { return MachineListRequest(base, token); },
        std::move(handler));
}

bool RemoteRoad::RequestMachineHistory(const MachineSpecifier& machine, std::string query,
                                       HttpResponseHandler handler) {
    // The query keeps the token read for the status request, even if a login has stored another
    // one since.
    return Send(
        machine.Server(),
        [&query](boost::urls::url_view base, const std::string&) { return MachineHistoryRequest(base, query); },
        std::move(handler));
}

bool RemoteRoad::OpenWebsocket(std::size_t server_index, WebsocketMessageHandler handler,
                               std::weak_ptr<Websocket>* opened) {
    auto* manager = services_.manager;
    const boost::urls::url* base = manager != nullptr ? manager->ServerBaseUrl(server_index) : nullptr;
    if (base == nullptr) {
        return false;
    }
    JsonValue first;
    first["token"] = JsonValue(services_.session->GetServerToken(server_index));
    auto written = DumpJson(first);
    if (written.error != 0) {
        return false;
    }
    // Checked before opening, so that false reliably means the message handler was not handed
    // over.
    if (manager->IsStopped()) {
        return false;
    }
    auto socket = manager->OpenWebsocket(*base, std::move(written.text), std::move(handler));
    if (opened != nullptr) {
        *opened = std::move(socket);
    }
    // True says only that opening was started; how the connection fares is learnt through the
    // message handler.
    return true;
}

// --- user actions ---

void RemoteRoad::SetMachineStatus(const MachineSpecifier& machine, std::string_view state_name,
                                  HttpResponseStatusHandler handler) {
    auto name = MachineName(machine);
    // The handler is not called for an unknown machine, so a caller must not wait for it.
    if (!name) {
        return;
    }
    Send(
        machine.Server(),
        [&name, state_name](boost::urls::url_view base, const std::string& token) {
            return SetStatusRequest(base, *name, state_name, token);
        },
        std::move(handler));
}

void RemoteRoad::SetMachinePart(const MachineSpecifier& machine, const CycleStandard& part,
                                HttpResponseStatusHandler handler) {
    auto name = MachineName(machine);
    if (!name) {
        return;
    }
    // The name and the part are borrowed only until Send returns; the caller need not keep the
    // part for the reply.
    Send(
        machine.Server(),
        [&name, &part](boost::urls::url_view base, const std::string& token) {
            return SetPartRequest(base, *name, part, token);
        },
        std::move(handler));
}

bool RemoteRoad::ListRemoteDirectory(TransferDirection direction, std::string_view machine_name,
                                     std::u16string_view path, HttpResponseStatusHandler handler) {
    const std::string folder = ToUtf8(path);  // its failure reaches the caller
    // The folder text was converted above, so a conversion that throws leaves this method before
    // any request is started.
    return Send(
        0,
        [&](boost::urls::url_view base, const std::string& token) {
            return RemoteDirectoryRequest(base, direction, machine_name, folder, token);
        },
        std::move(handler));
}

void RemoteRoad::QueueRemoteTransfer(TransferDirection direction, std::string_view machine_name,
                                     std::u16string_view path, HttpResponseStatusHandler handler) {
    // The path reaches the request builder as UTF-16. If the builder finds the request not
    // sendable, the error goes to the handler instead of to the caller.
    Send(
        0,
        [&](boost::urls::url_view base, const std::string& token) {
            return QueueTransferRequest(base, direction, machine_name, path, token);
        },
        std::move(handler));
}

}  // namespace ovra
