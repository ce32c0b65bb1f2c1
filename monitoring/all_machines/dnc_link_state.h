#pragma once

#include <span>

namespace ovra {

class LockedMachine;
struct DncConfiguration;
struct HardwareDevice;

// The DNC link of one machine as the all-machines display colours it:
// configured (the machine has a link set up) and online. Without a
// configured link the online flag carries no meaning.
struct DncLinkState {
    bool online = false;
    bool configured = false;

    friend bool operator==(const DncLinkState&, const DncLinkState&) = default;
};

// Whether the configuration names a link at all: FTP and TROV always; a
// serial link when it has a port (index 0 or more; "BD:" and "OP:" set both
// ports alike, so the first decides); any other kind when the machine has an
// IP address ("FP:" or "IP:").
bool IsDncLinkConfigured(const DncConfiguration& dnc);

// FTP and TROV count as online without a look at the devices (nothing on the
// station can check them); any other kind is online while one of the
// machine's hardware devices reports itself online.
bool IsDncLinkOnline(const DncConfiguration& dnc, std::span<const HardwareDevice> devices);

DncLinkState ComputeDncLinkState(const DncConfiguration& dnc, std::span<const HardwareDevice> devices);

// The same from a held machine: its DNC configuration as stored and its
// runtime's devices.
DncLinkState DncLinkStateOf(const LockedMachine& machine);

// A group header's summary, folded machine by machine: configured when any
// machine is, online when every configured machine is (and false while none
// is configured).
class GroupLinkSummary {
public:
    void Add(const DncLinkState& machine);
    DncLinkState State() const { return {any_configured_ && all_online_, any_configured_}; }

private:
    bool any_configured_ = false;
    bool all_online_ = true;
};

}  // namespace ovra
