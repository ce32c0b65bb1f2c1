#pragma once

#include "machines/config/machine_configuration.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"

#include <string>

namespace ovra::test {

// Gives machine (server 0 unless told, group, channel) a name and a DNC link
// of `kind`: FTP and TROV need nothing more; serial takes `port` (-1 none);
// the other kinds take `port` as the address's last octet (0 none).
inline void AddLinkedMachine(MachineRegistry& registry, int group, int channel, std::string name,
                             ConnectionKind kind, int port = 0, unsigned server = 0)
{
    MachineConfiguration configuration;
    configuration.name = std::move(name);
    configuration.dnc.connection_kind = kind;
    if (kind == ConnectionKind::Serial) {
        configuration.dnc.serial[0].port_index = port;
        configuration.dnc.serial[1].port_index = port;
    } else if (port != 0) {
        configuration.dnc.value_ip = static_cast<std::uint8_t>(port);
        configuration.dnc.value_fp = 0x0A000000u | static_cast<std::uint32_t>(port);
    }
    registry.ApplyConfiguration(
        MachineSpecifier(static_cast<std::uint16_t>(server), static_cast<unsigned>(group), static_cast<unsigned>(channel)),
        std::move(configuration));
}

// Sets the online flag of the machine's one device (adding it when missing).
inline void SetDeviceOnline(MachineRegistry& registry, int group, int channel, bool online)
{
    LockedMachine machine(registry.GetMachine(MachineSpecifier(0, static_cast<unsigned>(group), static_cast<unsigned>(channel))));
    auto& devices = machine.Runtime().devices;
    if (devices.empty()) {
        devices.push_back(HardwareDevice{.code = 1});
    }
    devices.front().online = online ? 1 : 0;
}

}  // namespace ovra::test
