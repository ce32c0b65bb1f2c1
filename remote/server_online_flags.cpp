/*
 * Locks the shared mutex for each flag read or write and checks the index first, so one past the
 * end touches nothing.
 */
#include "remote/server_online_flags.h"

namespace ovra {

bool ServerOnlineFlags::IsOnline(std::size_t server_index) const {
    std::lock_guard lock(mutex_);
    return server_index < flags_.size() && flags_[server_index];
}

void ServerOnlineFlags::Set(std::size_t server_index, bool online) {
    std::lock_guard lock(mutex_);
    if (server_index < flags_.size()) {
        flags_[server_index] = online;
    }
}

}  // namespace ovra
