/*
 * Works out whether a machine has a DNC link and whether that link is online, then folds the
 * results of several machines into one. DncLinkStateOf takes configuration and devices from a
 * locked machine and hands them to ComputeDncLinkState. GroupLinkSummary::Add collects the
 * outcomes one at a time.
 */
#include "monitoring/all_machines/dnc_link_state.h"

#include "machines/config/dnc_configuration.h"
#include "machines/registry/hardware_device.h"
#include "machines/registry/locked_machine.h"

#include <algorithm>

namespace ovra {

namespace {

bool IsAlwaysOnlineKind(ConnectionKind kind)
{
    return kind == ConnectionKind::FTP || kind == ConnectionKind::TROV;
}

}  // namespace

bool IsDncLinkConfigured(const DncConfiguration& dnc)
{
    if (IsAlwaysOnlineKind(dnc.connection_kind)) {
        return true;
    }
    if (dnc.connection_kind == ConnectionKind::Serial) {
        return dnc.serial[0].port_index >= 0;
    }
    return dnc.value_fp != 0 || dnc.value_ip != 0;
}

bool IsDncLinkOnline(const DncConfiguration& dnc, std::span<const HardwareDevice> devices)
{
    if (IsAlwaysOnlineKind(dnc.connection_kind)) {
        return true;
    }
    // An empty device list gives false, so such a machine is offline.
    return std::any_of(devices.begin(), devices.end(), [](const HardwareDevice& d) { return d.online != 0; });
}

DncLinkState ComputeDncLinkState(const DncConfiguration& dnc, std::span<const HardwareDevice> devices)
{
    DncLinkState state;
    state.configured = IsDncLinkConfigured(dnc);
    // Online is forced to false without a configured link, even if a device reports itself online.
    state.online = state.configured && IsDncLinkOnline(dnc, devices);
    return state;
}

DncLinkState DncLinkStateOf(const LockedMachine& machine)
{
    // The stored configuration: the link state needs nothing of the
    // history refresh that Configuration() would run.
    return ComputeDncLinkState(machine.RawConfiguration().dnc, machine.Runtime().devices);
}

void GroupLinkSummary::Add(const DncLinkState& machine)
{
    // Skipped machines cannot pull the group down: one online machine among seven unconfigured
    // ones still gives an online group.
    if (!machine.configured) {
        return;
    }
    any_configured_ = true;
    all_online_ = all_online_ && machine.online;
}

}  // namespace ovra
