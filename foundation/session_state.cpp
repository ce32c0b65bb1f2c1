/*
 * Keeps a mutex-guarded map from server index to token, normally reached through one process-wide
 * instance. Storing an empty token erases the entry, so HasAnyToken need only ask whether the map
 * is empty.
 */
#include "foundation/session_state.h"

#include "foundation/edition.h"

#include <utility>

namespace ovra {

SessionState& SessionState::Instance()
{
    static SessionState instance;
    return instance;
}

std::string SessionState::GetServerToken(std::size_t server_index) const
{
    const std::lock_guard lock(mutex_);
    const auto it = tokens_.find(server_index);
    return it == tokens_.end() ? std::string() : it->second;
}

void SessionState::SetServerToken(std::size_t server_index, std::string token)
{
    const auto edition = GetEdition();
    if (edition != static_cast<std::uint8_t>(ProductEdition::OvraDncLt) &&
        edition != static_cast<std::uint8_t>(ProductEdition::OvraClient))
        return;

    // Must stay declared before the lock: locals are destroyed in reverse order, so the mutex is
    // released first.
    std::string previous;  // the old token's memory is released outside the lock
    const std::lock_guard lock(mutex_);
    if (token.empty()) {
        if (const auto it = tokens_.find(server_index); it != tokens_.end()) {
            previous = std::move(it->second);
            tokens_.erase(it);
        }
        return;
    }
    // A server without an entry gets an empty slot here, and `previous` then stays empty.
    std::string& slot = tokens_[server_index];
    previous = std::exchange(slot, std::move(token));
}

bool SessionState::HasAnyToken() const
{
    const std::lock_guard lock(mutex_);
    return !tokens_.empty();
}

}  // namespace ovra
