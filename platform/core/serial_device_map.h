#pragma once

#include <filesystem>
#include <optional>

namespace ovra {

// The device behind a COM port index (0 is COM1 .. 9 is COM10): the
// environment variable OVRADNC_COM{index + 1} when set and not empty,
// otherwise /dev/ttyS{index}. No device for an index outside 0-9.
std::optional<std::filesystem::path> SerialDevicePath(int portIndex);

}  // namespace ovra
