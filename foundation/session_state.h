#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace ovra {

// The access token each server returned at login, by server index. The remote
// client sends it with every request and as the first WebSocket message.
// Tokens are opaque and never logged, shown or written to a file.
//
// Thread-safe: the UI thread builds requests while the network thread stores
// login replies. The mutex is a leaf, held only to copy a token in or out.
class SessionState {
public:
    static SessionState& Instance();

    // Product code uses Instance(); tests make their own.
    SessionState() = default;
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    // A copy of the server's token; empty when it has none.
    std::string GetServerToken(std::size_t server_index) const;

    // Stores the token, replacing an earlier one; an empty token erases the
    // server's entry. Only editions 2 and 3 keep tokens: elsewhere it does nothing.
    void SetServerToken(std::size_t server_index, std::string token);

    // Whether any server holds a token (the close sequence logs out while one does).
    bool HasAnyToken() const;

private:
    mutable std::mutex mutex_;
    std::map<std::size_t, std::string> tokens_;  // guarded by mutex_
};

}  // namespace ovra
