#include "remote/http_client_holder.h"

#include <mutex>
#include <utility>

namespace ovra {

namespace {

struct Holder {
    std::mutex mutex;
    std::shared_ptr<HttpClientManager> manager;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

}  // namespace

std::shared_ptr<HttpClientManager> GetHttpClientManager() {
    Holder& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    return holder.manager;
}

void SetHttpClientManager(std::shared_ptr<HttpClientManager> manager) {
    Holder& holder = TheHolder();
    std::shared_ptr<HttpClientManager> previous;
    {
        std::lock_guard lock(holder.mutex);
        previous = std::exchange(holder.manager, std::move(manager));
    }
    // `previous` may be the last owner: it is destroyed here, outside the lock,
    // because its destructor joins the network thread, whose handlers may call
    // GetHttpClientManager.
}

}  // namespace ovra
