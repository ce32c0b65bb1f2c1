#pragma once

#include "machines/config/monitoring_configuration_set.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace ovra {

class ILogger;

// Reads a server's "MonSetup.sys", the line-oriented form "Monitoring.json"
// replaced (the name is matched without regard to case when the exact one is
// missing). Sections of tag lines, each after an empty line and a "G,C:"
// header; tag lines before the first header belong to group 1, channel 1.
// Always returns all 128 machines of `server_index` when the file opens; *ok
// (when given) is false, and the set empty, only when it cannot be opened.
// A damaged section header ends the reading quietly, keeping what was read;
// when non-empty lines were left unread that is reported in the error log.
MonitoringConfigurationSet ReadLegacyMonSetup(const std::filesystem::path& path, std::uint16_t server_index,
                                              bool* ok = nullptr);
// The same, reporting to `log` instead of the station's logger.
MonitoringConfigurationSet ReadLegacyMonSetup(const std::filesystem::path& path, std::uint16_t server_index,
                                              bool* ok, ILogger& log);
// The same for the content of such a file held in memory (its bytes as they
// lie on disk); `source` names it in the error log. Always all 128 machines.
MonitoringConfigurationSet ReadLegacyMonSetupContent(std::string_view content, std::uint16_t server_index,
                                                     ILogger& log, std::string_view source);
// Only the machines that content has tag lines for, each finished as the
// whole reading finishes it; ReadLegacyMonSetupContent adds the others.
MonitoringConfigurationSet ReadLegacyMonSetupSections(std::string_view content, std::uint16_t server_index,
                                                      ILogger& log, std::string_view source);

}  // namespace ovra
