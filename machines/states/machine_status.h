#pragma once

#include "machines/states/state_id.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ovra {

// The cycle byte of a status.
enum : std::uint8_t {
    kCycleOff = 0,
    kCycleLoading = 1,
    kCycleOn = 2,
};

// "OFF", "LOADING", "ON" for 0, 1, 2; an empty text for any other byte.
std::string_view CycleText(std::uint8_t cycle);
// The inverse; nullopt for any other text (exact, case-sensitive).
std::optional<std::uint8_t> ParseCycleText(std::string_view text);

// The complete state of a machine at one time. For production the other bytes
// choose the built-in definition that applies (MachineStateTable::DefinitionFor).
// Equality and order: index, kind, cycle, dprint, locked, spindle.
struct MachineStatus {
    StateId state;
    std::uint8_t cycle = kCycleOff;  // kCycleOff, kCycleLoading or kCycleOn
    std::uint8_t dprint = 0;         // 0/1
    std::uint8_t locked = 0;         // 0/1
    std::uint8_t spindle = 0;        // 0/1

    // The word form: state in bits 0-31, cycle 32-39, dprint 40-47, locked
    // 48-55, spindle 56-63.
    std::uint64_t Packed() const;
    static MachineStatus FromPacked(std::uint64_t word);

    // A kind none or no_monitor first clears cycle, locked and spindle; any
    // kind but production clears dprint.
    void SetState(StateId id);
    // Setting a flag (or any cycle) on a machine that has no state makes it a
    // production machine: a report of spindle, lock or cycle means it runs.
    void SetLocked(bool on);
    void SetSpindle(bool on);
    void SetCycle(std::uint8_t value);
    // Cycle off; a kind none or no_monitor becomes production; flags stay.
    void ClearToProduction();
    void SetDprint(bool on) { dprint = on ? 1 : 0; }
    void ClearDprint() { dprint = 0; }

    // The canonical form that history queries compare: no state means no
    // monitor, the production flags keep only what tells its built-in states
    // apart, other kinds drop every flag; dprint is always cleared.
    void Normalize();

    friend constexpr bool operator==(const MachineStatus&, const MachineStatus&) = default;
    friend constexpr std::strong_ordering operator<=>(const MachineStatus&, const MachineStatus&) = default;
};
static_assert(sizeof(MachineStatus) == 8);

// The built-in production and setup states.
constexpr StateId ProductionStateId() { return kProductionState; }
constexpr StateId SetupStateId() { return kSetupState; }

MachineStatus NormalizedStatus(MachineStatus status);
// Production idle, running a cycle, or idle behind the lock, each judged on the
// normalized status (so dprint never matters; spindle only for locked idle,
// which normalizes it away).
bool IsIdleProduction(const MachineStatus& status);
bool IsProductionCycleOn(const MachineStatus& status);
bool IsLockedIdle(const MachineStatus& status);

}  // namespace ovra
