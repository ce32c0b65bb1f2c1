#include "activity/updates/machine_events.h"

#include "activity/updates/device_list.h"
#include "activity/updates/machine_emails.h"
#include "activity/updates/machine_entry_status.h"
#include "machines/registry/machine_entry.h"

#include <algorithm>
#include <limits>

namespace ovra {

namespace {

// Board events change the status by force and without a comment.
std::uint32_t ChangeForBoard(MachineEntry& entry, bool online, Ticks time)
{
    const MachineStatus status = ForBoardConnection(entry.runtime.history.CurrentStatus(), online);
    return ChangeStatus(entry, status, time, true, {});
}

// The board went away: no monitor unless locked, and the notice when the
// status changed.
std::uint32_t LoseBoard(MachineEntry& entry, Ticks time)
{
    const std::uint32_t outcome = ChangeForBoard(entry, false, time);
    if (outcome == UpdateOutcome::Changed)
        ComposeBoardLostEmail(entry, time);
    entry.device_online_time = 0;
    return outcome;
}

}  // namespace

std::int32_t CountValue(const MachineUpdate& update)
{
    constexpr std::uint32_t top = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(update.value.value_or(0), top));
}

UpdateEffect ApplyHardwareOnline(MachineEntry& entry, const MachineUpdate& update, Ticks time)
{
    const HardwareDevice device = update.device.value_or(HardwareDevice{});
    if (device.code == 0 || !SetDeviceOnline(entry.runtime.devices, device))
        return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Error);

    if (IsBoardDevice(device)) {
        entry.device_online_time = time;
        return MakeEffect(ChangeForBoard(entry, true, time), ReplyCategory::Status);
    }
    // The first report after start only tells what was there all along.
    if (entry.runtime.update_flag)
        ComposeHardwareEmail(entry, true);
    entry.runtime.update_flag = 1;
    return MakeEffect(UpdateOutcome::Changed, ReplyCategory::Error);
}

UpdateEffect ApplyHardwareOffline(MachineEntry& entry, const MachineUpdate& update, Ticks time)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Error);
    DeviceList& devices = entry.runtime.devices;
    // A status change below may not touch the list, but copy the codes to
    // walk so the loop never depends on it.
    std::vector<std::uint8_t> matched;
    for (const HardwareDevice& device : devices) {
        if (device.online && (!update.device || device.code == update.device->code))
            matched.push_back(device.code);
    }
    for (const std::uint8_t code : matched) {
        if (IsBoardDevice(code)) {
            effect.reply = ReplyCategory::Status;
            // A second board finds the machine in no monitor already; the
            // change the first one made still stands.
            const std::uint32_t outcome = LoseBoard(entry, time);
            if (effect.outcome != UpdateOutcome::Changed || outcome != UpdateOutcome::Unchanged)
                effect.outcome = outcome;
        } else {
            if (entry.runtime.update_flag)
                ComposeHardwareEmail(entry, false);
            effect.outcome = UpdateOutcome::Changed;
        }
    }
    if (update.device) {
        SetDeviceOffline(devices, update.device->code);
    } else {
        for (HardwareDevice& device : devices)
            device.online = 0;
    }
    return effect;
}

UpdateEffect ApplyBoardOnline(MachineEntry& entry, Ticks time)
{
    entry.device_online_time = time;
    return MakeEffect(ChangeForBoard(entry, true, time), ReplyCategory::Status);
}

UpdateEffect ApplyBoardLost(MachineEntry& entry, Ticks time)
{
    return MakeEffect(LoseBoard(entry, time), ReplyCategory::Status);
}

UpdateEffect ApplyBoardDevicesLost(MachineEntry& entry, Ticks time)
{
    DeviceList& devices = entry.runtime.devices;
    const auto board = std::find_if(devices.begin(), devices.end(),
                                    [](const HardwareDevice& device) { return IsBoardDevice(device); });
    SetDeviceOffline(devices, board == devices.end() ? 0 : board->code);
    return ApplyBoardLost(entry, time);
}

UpdateEffect ApplyStateTimeCheck(MachineEntry& entry, Ticks time)
{
    // Whoever sends this kind has decided that the time limit is reached.
    ComposeStateTimeEmail(entry, time);
    return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Status);
}

UpdateEffect ApplyCycleCount(MachineEntry& entry, const MachineUpdate& update, Ticks time)
{
    MachineHistory& history = entry.runtime.history;
    history.AddCycleCount(CountValue(update), time, true);
    const bool isShort = history.PartsInCurrentCycle() != 0 &&
                         history.CurrentCycleRate() < history.CurrentCycleStandard().LowerLimitSeconds();
    std::uint32_t& shortCycles = entry.runtime.state_counter;
    if (isShort) {
        if (shortCycles < std::numeric_limits<std::uint32_t>::max())
            ++shortCycles;
        // Only the second short cycle in a row is worth a notice.
        if (shortCycles == 2)
            ComposeCycleLowEmail(entry, time);
    } else {
        shortCycles = 0;
    }
    return MakeEffect(UpdateOutcome::Changed, ReplyCategory::PartCount);
}

UpdateEffect ApplyInstantEmail(MachineEntry& entry, const MachineUpdate& update, Ticks time)
{
    ComposeInstantEmail(entry, time, update.text);
    return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Error);
}

}  // namespace ovra
