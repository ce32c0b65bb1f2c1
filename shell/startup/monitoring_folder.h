#pragma once

#include <filesystem>

namespace ovra {

class AppPathConfiguration;

// Where the servers' ".MON" shift files lie: "_MONITORING" in the first
// configured server's install folder, or in the data folder beside the
// program folder when no server with an install folder is configured.
std::filesystem::path FindMonitoringFolder(const AppPathConfiguration& folders);

}  // namespace ovra
