#pragma once

#include "machines/production/cycle_standard.h"
#include "machines/registry/hardware_device.h"
#include "machines/production/override_values.h"
#include "machines/states/state_id.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ovra {

// The kinds of update, 1 to 43. Kinds 38 and 40 are unused; 0 and anything
// above 43 are unknown.
namespace UpdateKind {
inline constexpr std::uint32_t StatusQuery = 1;
inline constexpr std::uint32_t PartQuery = 2;
inline constexpr std::uint32_t PartCountQuery = 3;
inline constexpr std::uint32_t OperatorQuery = 4;
inline constexpr std::uint32_t RequestState = 5;
inline constexpr std::uint32_t ForceState = 6;
inline constexpr std::uint32_t SetOperator = 7;
inline constexpr std::uint32_t SetOperationSequence = 8;
inline constexpr std::uint32_t SetJobNumber = 9;
inline constexpr std::uint32_t SetPart = 10;
inline constexpr std::uint32_t FeedOverride = 11;
inline constexpr std::uint32_t SpindleOverride = 12;
inline constexpr std::uint32_t RapidOverride = 13;
inline constexpr std::uint32_t SetOverrides = 14;
inline constexpr std::uint32_t LockOn = 15;
inline constexpr std::uint32_t LockOff = 16;
inline constexpr std::uint32_t HardwareOnline = 17;
inline constexpr std::uint32_t HardwareOffline = 18;
inline constexpr std::uint32_t BoardOnline = 19;
inline constexpr std::uint32_t BoardLost = 20;
inline constexpr std::uint32_t FeedHoldOn = 21;
inline constexpr std::uint32_t FeedHoldOff = 22;
inline constexpr std::uint32_t SpindleOn = 23;
inline constexpr std::uint32_t SpindleOff = 24;
inline constexpr std::uint32_t AlarmOn = 25;
inline constexpr std::uint32_t AlarmOff = 26;
inline constexpr std::uint32_t CycleOn = 27;
inline constexpr std::uint32_t CycleOff = 28;
inline constexpr std::uint32_t LoadingOff = 29;
inline constexpr std::uint32_t StateTimeCheck = 30;
inline constexpr std::uint32_t CycleCount = 31;
inline constexpr std::uint32_t PartsMade = 32;
inline constexpr std::uint32_t CancelCycle = 33;
inline constexpr std::uint32_t BoardDevicesLost = 34;
inline constexpr std::uint32_t DirectoryListing = 35;
inline constexpr std::uint32_t Download = 36;
inline constexpr std::uint32_t Downloaded = 37;
inline constexpr std::uint32_t Upload = 39;
inline constexpr std::uint32_t MachineText = 41;
inline constexpr std::uint32_t MachineTextMarked = 42;
inline constexpr std::uint32_t InstantEmail = 43;

inline constexpr std::uint32_t First = StatusQuery;
inline constexpr std::uint32_t Last = InstantEmail;
}  // namespace UpdateKind

constexpr bool IsKnownUpdateKind(std::uint32_t kind)
{
    return kind >= UpdateKind::First && kind <= UpdateKind::Last;
}

// One update to be applied to a machine: the unit in which everything that
// happens to a machine reaches it. Which payload member a kind reads is fixed
// per kind; the others stay at their defaults. Movable; copied only as part of
// the DNC configuration's legacy command table.
struct MachineUpdate {
    // Every payload member starts at its default; the state names the
    // no-monitor state until a state-setting kind stores another.
    explicit MachineUpdate(std::uint32_t kind_) : kind(kind_) {}

    std::uint32_t kind;                 // update kind; 5 and 6 set the machine's state
    StateId state = kNoMonitorState;    // the state to enter (kinds 5 and 6)
    CycleStandard cycleStandard;        // the part to run (kind 10)
    OverrideValues overrides;           // feed, spindle and rapid (kind 14)
    std::string text;                   // comment, operator, sequence, job, alarm, machine or e-mail text
    TransferFileSet files;              // programs of a transfer (kinds 35 to 39)
    std::optional<std::uint32_t> value;  // override percent, part count, or 1 for a DPRNT signal
    std::optional<HardwareDevice> device;  // the device of a hardware event (kinds 17 and 18)
};

}  // namespace ovra
