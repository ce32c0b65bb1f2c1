#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace ovra {

// One flag per configured server, by server index: set once the server's
// machine list has arrived and its WebSocket opens, cleared when a reply shows
// that the server went away. Sized at start-up and never resized, so the size
// is also the number of configured servers.
//
// Written on the network thread and read on the UI thread; one mutex guards
// every flag, so setting one server's flag never loses another's change.
class ServerOnlineFlags {
public:
    explicit ServerOnlineFlags(std::size_t server_count = 0) : flags_(server_count, false) {}

    ServerOnlineFlags(const ServerOnlineFlags&) = delete;
    ServerOnlineFlags& operator=(const ServerOnlineFlags&) = delete;

    std::size_t Size() const { return flags_.size(); }  // fixed, so no lock

    // False for an index past the list.
    bool IsOnline(std::size_t server_index) const;
    // An index past the list is ignored.
    void Set(std::size_t server_index, bool online);

private:
    mutable std::mutex mutex_;
    std::vector<bool> flags_;  // guarded by mutex_; its size never changes
};

}  // namespace ovra
