#include "remote/hardware_report.h"

#include "machines/locked_machine.h"
#include "machines/machine_entry.h"

#include <algorithm>

namespace ovra {

// Interim until the activity layer's update applier is available: the device
// list keeps one entry per code, in the order first reported, and the
// machine counts as changed.
void ApplyHardwareUpdate(MachineEntry& machine, MachineUpdate&& update, Ticks /*now*/) {
    if (!update.device || update.device->code == 0) {
        return;
    }
    LockedMachine locked(machine);
    auto& devices = locked.Runtime().devices;
    const HardwareDevice& device = *update.device;
    auto same = std::find_if(devices.begin(), devices.end(),
                             [&](const HardwareDevice& known) { return known.code == device.code; });
    if (same != devices.end()) {
        *same = device;
    } else {
        devices.push_back(device);
    }
    locked.Runtime().changed = 1;
}

}  // namespace ovra
