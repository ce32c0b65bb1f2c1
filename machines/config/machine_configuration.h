#pragma once

#include "machines/config/dnc_configuration.h"
#include "machines/registry/machine_specifier.h"
#include "machines/config/monitoring_configuration.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace ovra {

class ILogger;

// A record of texts and switches that travels with a machine's configuration.
// Nothing in the station reads or changes it after construction; it is kept
// so that a configuration copied through the station stays whole.
struct MachineTextTables {
    std::array<std::uint8_t, 8> switches{};
    char separator = ',';
    std::int32_t first_number = 1;
    std::int32_t second_number = -1;
    std::array<std::string, 12> first_texts;
    std::array<std::string, 12> second_texts;
    std::string text_a;
    std::string text_b;
    std::string text_c;
    std::u16string folder;
    std::string extension = ".RDC";
};

// Everything configured for one machine. A new configuration has an empty
// name; the DNC loader names every machine of a server before it reads the
// server's file.
struct MachineConfiguration {
    std::string name;                    // UTF-8; shown everywhere and matched by name lookups
    MonitoringConfiguration monitoring;  // one machine object of "Monitoring.json"
    DncConfiguration dnc;                // program-transfer settings from "CorlaConf.sys"
    MachineTextTables texts;
};

// The configurations of one server's machines, in specifier order, with a
// default configuration beside them that applying a set ignores.
class MachineConfigurationSet {
public:
    std::map<MachineSpecifier, MachineConfiguration> machines;
    MachineConfiguration default_configuration;

    // The configuration under `machine`, inserted with defaults (empty name)
    // when absent; the reference stays valid while the set lives. Throws
    // std::runtime_error "Machine specifier is invalid" for an invalid
    // specifier, inserting nothing.
    MachineConfiguration& operator[](const MachineSpecifier& machine);

    // Reads a server's "CorlaConf.sys" (the name is matched without regard
    // to case when the exact one is missing). Always returns all 128 machines
    // of the server, named "MCH 1" to "MCH 128" unless the file names them.
    // *ok is false only when the file cannot be opened; a damaged file
    // stops reading where the damage begins, keeps what was read and is
    // reported in the error log. Folders without a local mapping are
    // reported there too.
    static MachineConfigurationSet LegacyLoadDnc(const std::filesystem::path& path, unsigned server_index,
                                                 bool* ok = nullptr);
    // The same, reporting to `log` instead of the station's logger.
    static MachineConfigurationSet LegacyLoadDnc(const std::filesystem::path& path, unsigned server_index, bool* ok,
                                                 ILogger& log);
    // The same for the content of such a file held in memory (its bytes as
    // they lie on disk); `source` names it in the error log.
    static MachineConfigurationSet LegacyLoadDncContent(std::string_view content, unsigned server_index,
                                                        ILogger& log, std::string_view source);
};

}  // namespace ovra
