/*
 * Maps a COM port index to a device path, reading the environment on every call.
 */
#include "platform/core/serial_device_map.h"

#include <cstdlib>
#include <fmt/format.h>

namespace ovra {

std::optional<std::filesystem::path> SerialDevicePath(int portIndex)
{
    if (portIndex < 0 || portIndex > 9)
        return std::nullopt;
    // Only the variable name counts from one: index 2 reads OVRADNC_COM3 but falls back to
    // /dev/ttyS2.
    const std::string variable = fmt::format("OVRADNC_COM{}", portIndex + 1);
    if (const char* device = std::getenv(variable.c_str()); device != nullptr && *device != '\0')
        return std::filesystem::path(device);
    return std::filesystem::path(fmt::format("/dev/ttyS{}", portIndex));
}

}  // namespace ovra
