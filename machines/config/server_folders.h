#pragma once

#include <cstdint>
#include <filesystem>

namespace ovra {

class AppPathConfiguration;

// The folders of a server's install folder that every layer above the
// machine model reads, each found in any letter case (a share mounted here is
// case-sensitive, the Windows server that wrote it is not).

// "_MONITORING" inside the install folder of server `server_index`, or inside
// the data folder beside the program folder when no such server is
// configured (or its entry names no folder): where the servers' ".MON" shift files lie. The shell's start-up
// folder of the shift-file choosers is this folder of server 0.
std::filesystem::path ServerMonitoringFolder(const AppPathConfiguration& paths, std::uint64_t server_index);
std::filesystem::path ServerMonitoringFolder(std::uint64_t server_index);  // AppPathConfiguration::Instance()

// "_TMP" inside the install folder of server `server_index`, where its
// "MonitorData" files lie; the program's own "_TMP" when no such server is
// configured (or its entry names no folder).
std::filesystem::path ServerTmpFolder(const AppPathConfiguration& paths, std::uint64_t server_index);
std::filesystem::path ServerTmpFolder(std::uint64_t server_index);  // AppPathConfiguration::Instance()

}  // namespace ovra
