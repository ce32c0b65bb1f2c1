/*
 * Packs a machine status into one 64-bit word and back, applies single changes to it, and reduces
 * it to a canonical form for comparison. The order of setter calls matters: a state of kind none
 * or no monitor wipes flags set earlier, while a flag switched on later turns such a state into
 * production. The three production tests normalize a copy, so the caller's status stays as it was.
 */
#include "machines/states/machine_status.h"

namespace ovra {
namespace {

bool HasNoState(StateKind kind)
{
    return kind == StateKind::None || kind == StateKind::NoMonitor;
}

// Kinds past production come from damaged words and read as none.
bool NormalizesToNoMonitor(StateKind kind)
{
    return HasNoState(kind) || static_cast<std::uint8_t>(kind) > static_cast<std::uint8_t>(StateKind::Production);
}

// Expects a normalized status, since locked is compared with exactly 0 or 1. Spindle is left out,
// so idle and cycle-on match with the spindle on or off.
bool IsPlainProduction(const MachineStatus& normalized, std::uint8_t cycle, std::uint8_t locked)
{
    return normalized.state == kProductionState && normalized.cycle == cycle && normalized.dprint == 0 &&
           normalized.locked == locked;
}

}  // namespace

std::string_view CycleText(std::uint8_t cycle)
{
    switch (cycle) {
    case kCycleOff: return "OFF";
    case kCycleLoading: return "LOADING";
    case kCycleOn: return "ON";
    default: return {};
    }
}

std::optional<std::uint8_t> ParseCycleText(std::string_view text)
{
    if (text == "OFF")
        return kCycleOff;
    if (text == "LOADING")
        return kCycleLoading;
    if (text == "ON")
        return kCycleOn;
    return std::nullopt;
}

std::uint64_t MachineStatus::Packed() const
{
    // Each byte is widened before its shift; as a promoted 32-bit int, a shift by 32 or more would
    // be undefined.
    return std::uint64_t{state.Packed()} | (std::uint64_t{cycle} << 32) | (std::uint64_t{dprint} << 40) |
           (std::uint64_t{locked} << 48) | (std::uint64_t{spindle} << 56);
}

MachineStatus MachineStatus::FromPacked(std::uint64_t word)
{
    MachineStatus status;
    status.state = StateId::FromPacked(static_cast<std::uint32_t>(word));
    status.cycle = static_cast<std::uint8_t>(word >> 32);
    status.dprint = static_cast<std::uint8_t>(word >> 40);
    status.locked = static_cast<std::uint8_t>(word >> 48);
    status.spindle = static_cast<std::uint8_t>(word >> 56);
    return status;
}

void MachineStatus::SetState(StateId id)
{
    if (HasNoState(id.kind)) {
        cycle = kCycleOff;
        locked = 0;
        spindle = 0;
    }
    state = id;
    if (id.kind != StateKind::Production)
        dprint = 0;
}

void MachineStatus::SetLocked(bool on)
{
    locked = on ? 1 : 0;
    // Only switching on implies production; switching off leaves a machine without a state as it
    // is.
    if (on && HasNoState(state.kind))
        state = kProductionState;
}

void MachineStatus::SetSpindle(bool on)
{
    spindle = on ? 1 : 0;
    if (on && HasNoState(state.kind))
        state = kProductionState;
}

void MachineStatus::SetCycle(std::uint8_t value)
{
    cycle = value;
    // Unlike the flags, even the value for cycle off turns a machine without a state into
    // production.
    if (HasNoState(state.kind))
        state = kProductionState;
}

void MachineStatus::Normalize()
{
    dprint = 0;
    if (NormalizesToNoMonitor(state.kind)) {
        *this = MachineStatus();
        // The reset leaves kind none, so no monitor must be set after it.
        state = kNoMonitorState;
        return;
    }
    if (state.kind != StateKind::Production) {
        cycle = kCycleOff;
        locked = 0;
        spindle = 0;
        return;
    }
    switch (cycle) {
    case kCycleLoading:
        locked = 0;
        spindle = 0;
        break;
    case kCycleOn:
        locked = 0;
        break;
    default:
        // Any byte other than loading or on is read as off.
        cycle = kCycleOff;
        // The lock outranks the spindle here: cycle 7, locked 3, spindle 1 becomes 0, 1, 0.
        if (locked != 0) {
            locked = 1;
            spindle = 0;
        }
        break;
    }
}

MachineStatus NormalizedStatus(MachineStatus status)
{
    status.Normalize();
    return status;
}

bool IsIdleProduction(const MachineStatus& status)
{
    return IsPlainProduction(NormalizedStatus(status), kCycleOff, 0);
}

bool IsProductionCycleOn(const MachineStatus& status)
{
    return IsPlainProduction(NormalizedStatus(status), kCycleOn, 0);
}

bool IsLockedIdle(const MachineStatus& status)
{
    const MachineStatus n = NormalizedStatus(status);
    return IsPlainProduction(n, kCycleOff, 1) && n.spindle == 0;
}

void MachineStatus::ClearToProduction()
{
    cycle = kCycleOff;
    if (HasNoState(state.kind))
        state = kProductionState;
}

}  // namespace ovra
