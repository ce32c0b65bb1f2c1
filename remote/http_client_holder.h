#pragma once

#include <memory>

namespace ovra {

class HttpClientManager;

// The application's HttpClientManager, shared by the request builders and the
// reply handlers (COVRADNCApp::GetHttpClientManager hands it out). Empty until
// start-up has made it. Thread-safe.
std::shared_ptr<HttpClientManager> GetHttpClientManager();

// Start-up stores the manager here; shut-down stores an empty pointer on the
// UI thread, so that the manager is destroyed there and not on its network thread.
void SetHttpClientManager(std::shared_ptr<HttpClientManager> manager);

}  // namespace ovra
