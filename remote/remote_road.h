#pragma once

#include "foundation/time_ticks.h"
#include "machines/registry/machine_specifier.h"
#include "remote/http_handlers.h"
#include "remote/server_requests.h"

#include <boost/system/error_code.hpp>
#include <boost/url/url_view.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

class HttpClientManager;
class ServerOnlineFlags;
class Websocket;
class SessionState;
struct CycleStandard;

// What the remote road asks of the windows. Called on the network thread: an
// implementation hands each effect to the UI thread and never waits for it.
class RemoteRoadUi {
public:
    virtual ~RemoteRoadUi() = default;
    // A logout reply arrived (or failed): run the close sequence again, which
    // logs out of the next server that still holds a token.
    virtual void RequestClose() = 0;
    // A message box with one OK button showing `text` as plain text (server
    // texts included: never read as markup). Must not wait for the user.
    virtual void ShowMessage(std::string text) = 0;
    // A server's machine list arrived and named its machines, for windows
    // that offer machines by name. Must not wait for the UI.
    virtual void MachineListArrived(std::size_t /*server_index*/) {}
};

// The handlers of the replies that bring a server online. Called on the
// network thread, one at a time.
class RemoteReplyHandlers {
public:
    virtual ~RemoteReplyHandlers() = default;
    virtual void OnConfigReply(std::size_t server_index, std::string body, boost::system::error_code error) = 0;
    virtual void OnMachineConfigReply(MachineSpecifier machine, std::string body, boost::system::error_code error) = 0;
    // `query` is the encoded query text the status request carried; the
    // history request reuses it as it stands.
    virtual void OnMachineStatusReply(MachineSpecifier machine, std::string query, std::string body,
                                      boost::system::error_code error) = 0;
};

// The configured name of a machine, read under that machine's lock and
// returned as a copy; nullopt when the station does not know the machine.
using MachineNameReader = std::function<std::optional<std::string>(const MachineSpecifier&)>;

class MachineRegistry;
// The reader over the station's registry: a machine without an entry is unknown.
MachineNameReader RegistryMachineNameReader(MachineRegistry& registry);

// The station's side of the server protocol, apart from any window: request
// builders, the login keep-alive, the login reply and the logout chain.
// `CMainFrame` delegates to it under the same names.
//
// Threads: builders run on the calling thread (UI or network); replies run on
// the network thread. No lock is held while a request is started. Handlers
// hold the road weakly, so a reply that arrives after the road is gone does
// nothing. The services must outlive the road's users: the manager lives while
// requests are made, the UI and reply handlers while the network thread runs.
class RemoteRoad : public std::enable_shared_from_this<RemoteRoad> {
public:
    // More than this since the last login round starts the next one.
    static constexpr Ticks kLoginInterval = 45 * kTicksPerSecond;

    struct Services {
        HttpClientManager* manager = nullptr;  // nullptr until start-up has made it: nothing is sent
        SessionState* session = nullptr;
        ServerOnlineFlags* online_flags = nullptr;  // its size is the number of configured servers
        RemoteRoadUi* ui = nullptr;
        RemoteReplyHandlers* replies = nullptr;  // nullptr: those replies are dropped
        MachineNameReader machine_name;
    };

    static std::shared_ptr<RemoteRoad> Create(Services services);

    std::size_t ServerCount() const;

    // --- login and logout ---

    // The timer's keep-alive: when more than 45 s have passed since the last
    // round (by NowTicks), sends a login to every configured server in index
    // order and takes the time read at the start as the new last-login time.
    // Without a manager or without servers nothing is sent and the time stays.
    void LoginIfDue();
    Ticks LastLoginTime() const { return last_login_.load(); }

    // Stores the reply's "token" for the server. A transport error, a body
    // that is not JSON or a reply without a text "token" stores the empty
    // token, which erases the server's token; the next round restores it.
    void OnLoginReply(std::size_t server_index, std::string_view body, boost::system::error_code error);

    // One step of the close sequence: the first server (lowest index) that
    // holds a token gets the logout request and loses its token at once;
    // false then, since the frame must wait for the reply. True when no
    // server holds a token and the frame may close. When the request cannot
    // be started (no manager, client stopped) the token is erased all the
    // same and no close request follows.
    bool OnClose();
    // Whatever the outcome, asks the frame to close again.
    void OnLogoutReply();

    // --- the start of a server and machine updates ---

    // The configuration request to each server whose online flag is clear.
    void InitializeWebsocket();
    // The configuration request to one server, online or not.
    void InitializeServer(std::size_t server_index);
    // Nothing for an invalid specifier or a machine without a name. True when
    // the reply handler will run (with a reply or an error), false when no
    // request was started.
    bool InitializeMachine(const MachineSpecifier& machine);
    bool UpdateHistory(const MachineSpecifier& machine);
    void RequestMachineList(std::size_t server_index, HttpResponseHandler handler);
    // `query` is the stored query text of the status request.
    bool RequestMachineHistory(const MachineSpecifier& machine, std::string query, HttpResponseHandler handler);
    // The first message is {"token": the server's token}. False when nothing
    // was opened (no manager, stopped, unknown server); otherwise `opened`,
    // when given, receives the socket so that the caller can close it.
    bool OpenWebsocket(std::size_t server_index, WebsocketMessageHandler handler,
                       std::weak_ptr<Websocket>* opened = nullptr);

    // --- user actions ---
    // Their handlers receive the HTTP status too: what the user sees depends on it.

    void SetMachineStatus(const MachineSpecifier& machine, std::string_view state_name,
                          HttpResponseStatusHandler handler);
    void SetMachinePart(const MachineSpecifier& machine, const CycleStandard& part, HttpResponseStatusHandler handler);
    // Both go to server 0 with the name the dialog gives. The listing's path
    // goes through ToUtf8 (an unpaired surrogate becomes U+FFFD, which can only
    // make a listing fail); a queued path must convert strictly or is not sent.
    bool ListRemoteDirectory(TransferDirection direction, std::string_view machine_name, std::u16string_view path,
                             HttpResponseStatusHandler handler);
    void QueueRemoteTransfer(TransferDirection direction, std::string_view machine_name, std::u16string_view path,
                             HttpResponseStatusHandler handler);

private:
    explicit RemoteRoad(Services services) : services_(std::move(services)) {}

    using Builder = std::function<ServerRequest(boost::urls::url_view base, const std::string& token)>;

    // Builds with the server's base URL and token and starts the exchange; a
    // request that cannot be built (or an unknown server) sends nothing and
    // hands its error to the handler on the network thread. False when the
    // handler will never run (no manager, client stopped).
    bool Send(std::size_t server_index, const Builder& build, HttpResponseHandler handler);
    bool Send(std::size_t server_index, const Builder& build, HttpResponseStatusHandler handler);
    template <class Handler>
    bool SendWith(std::size_t server_index, const Builder& build, Handler handler);
    template <class Handler>
    bool Fail(boost::urls::url url, boost::system::error_code error, Handler handler);
    std::optional<std::string> MachineName(const MachineSpecifier& machine) const;

    Services services_;
    std::atomic<Ticks> last_login_{0};
};

}  // namespace ovra
