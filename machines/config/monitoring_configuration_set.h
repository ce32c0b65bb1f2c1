#pragma once

#include "machines/registry/machine_specifier.h"
#include "machines/config/monitoring_configuration.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>

namespace ovra {

inline constexpr std::string_view kMonitoringJsonFileName = "Monitoring.json";
inline constexpr std::string_view kLegacyMonSetupFileName = "MonSetup.sys";

// The monitoring configurations of one server's machines, in specifier order,
// as a reader built them; applied to the machine registry and then dropped.
// The default configuration beside them stands for machines the map lacks
// and is never applied.
class MonitoringConfigurationSet {
public:
    std::map<MachineSpecifier, MonitoringConfiguration> machines;
    MonitoringConfiguration default_configuration;

    MonitoringConfigurationSet() = default;
    // The source keeps an empty map.
    MonitoringConfigurationSet(MonitoringConfigurationSet&& other) noexcept;
    MonitoringConfigurationSet& operator=(MonitoringConfigurationSet&& other) noexcept;
    MonitoringConfigurationSet(const MonitoringConfigurationSet&) = default;
    MonitoringConfigurationSet& operator=(const MonitoringConfigurationSet&) = default;

    // The configuration under `machine`, inserted default-constructed when
    // absent. Throws std::runtime_error "Machine specifier is invalid" for an
    // invalid specifier, inserting nothing.
    MonitoringConfiguration& operator[](const MachineSpecifier& machine);
};

// Reads a server's "Monitoring.json" (the name is matched without regard to
// case when the exact one is missing): {"machines": [16 groups of 8 machine
// objects]}. A file that opens and begins with a JSON value gives all 128
// machines of `server_index`, whatever its shape; anything absent reads as a
// missing machine object. *ok (when given) is false, and the set empty, when
// the file cannot be opened or does not begin with JSON (a byte-order mark
// included); the caller then falls back to "MonSetup.sys".
MonitoringConfigurationSet ReadJsonMonitoringSet(const std::filesystem::path& path, std::uint16_t server_index,
                                                 bool* ok = nullptr);

// What the start-up loader applies for one server: "Monitoring.json" in the
// server's folder, or "MonSetup.sys" there when the first cannot be read (an
// empty set when neither can).
MonitoringConfigurationSet ReadServerMonitoringSet(const std::filesystem::path& server_folder,
                                                   std::uint16_t server_index);

}  // namespace ovra
