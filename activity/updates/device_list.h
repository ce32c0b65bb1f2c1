#pragma once

#include "machines/registry/hardware_device.h"
#include "machines/states/machine_status.h"

#include <cstdint>
#include <vector>

namespace ovra {

// A machine's known devices in the order first reported (the runtime's
// device list).
using DeviceList = std::vector<HardwareDevice>;

// Records `device` online with its version; true when it was not online
// before. Code 0 (no device) changes nothing and gives false; an unknown
// code is appended.
bool SetDeviceOnline(DeviceList& devices, const HardwareDevice& device);

// Clears the online flag of the first device with `code`; its previous flag
// (false when there is none).
bool SetDeviceOffline(DeviceList& devices, std::uint8_t code);

// What the machine's status becomes when its monitoring board connects or
// disconnects. Online: a machine without state (kinds 0 and 1) runs in
// production with its flags. Offline: an unlocked alarm, feed hold or
// production machine goes to no monitor with its flags cleared; anything
// else stays.
MachineStatus ForBoardConnection(MachineStatus status, bool online);

}  // namespace ovra
