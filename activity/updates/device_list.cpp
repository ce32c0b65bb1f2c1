/*
 * Tracks which devices of a machine are online and works out the machine's status when its board
 * connects or disconnects. Devices are found by code and stay in the list when they go offline,
 * keeping their place and version. The two setters report whether the online flag really changed,
 * so repeated reports give false. ForBoardConnection works on its own copy of the status and
 * leaves the list alone.
 */
#include "activity/updates/device_list.h"

#include <algorithm>

namespace ovra {

bool SetDeviceOnline(DeviceList& devices, const HardwareDevice& device)
{
    if (device.code == 0)
        return false;
    const auto known =
        std::find_if(devices.begin(), devices.end(), [&](const HardwareDevice& d) { return d.code == device.code; });
    if (known == devices.end()) {
        HardwareDevice added = device;
        added.online = 1;
        devices.push_back(added);
        return true;
    }
    const bool wasOnline = known->online != 0;
    // The version is refreshed even when the device was already online.
    known->version_major = device.version_major;
    known->version_minor = device.version_minor;
    known->online = 1;
    return !wasOnline;
}

bool SetDeviceOffline(DeviceList& devices, std::uint8_t code)
{
    const auto known =
        std::find_if(devices.begin(), devices.end(), [&](const HardwareDevice& d) { return d.code == code; });
    if (known == devices.end())
        return false;
    const bool wasOnline = known->online != 0;
    known->online = 0;
    return wasOnline;
}

MachineStatus ForBoardConnection(MachineStatus status, bool online)
{
    const StateKind kind = status.state.kind;
    if (online) {
        // An alarm cleared by a disconnect does not return: the machine went to no monitor and
        // comes back in production.
        if (kind == StateKind::None || kind == StateKind::NoMonitor)
            status.state = kProductionState;
        return status;
    }
    const bool watched = kind == StateKind::Alarm || kind == StateKind::FeedHold || kind == StateKind::Production;
    if (status.locked || !watched)
        return status;
    status.state = kNoMonitorState;
    status.cycle = kCycleOff;
    status.dprint = 0;
    status.locked = 0;
    status.spindle = 0;
    return status;
}

}  // namespace ovra
