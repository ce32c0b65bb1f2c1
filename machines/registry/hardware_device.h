#pragma once

#include <cstdint>

namespace ovra {

// One piece of hardware on a machine's connection, as a server reports it;
// also the element of the machine runtime's device list.
struct HardwareDevice {
    std::uint8_t code = 0;  // 0 means none
    std::uint32_t version_major = 0;
    std::uint32_t version_minor = 0;
    std::uint8_t online = 0;

    friend bool operator==(const HardwareDevice&, const HardwareDevice&) = default;
};

// Codes 16 and 17 are the monitoring boards; any other code is other hardware.
constexpr bool IsBoardDevice(std::uint8_t code)
{
    return code == 16 || code == 17;
}

constexpr bool IsBoardDevice(const HardwareDevice& device)
{
    return IsBoardDevice(device.code);
}

}  // namespace ovra
