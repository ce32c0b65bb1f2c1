#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace ovra {

class MachineHistory;
class MachineSpecifier;

// Loaded histories of a display, by packed MachineSpecifier. A machine may be
// listed without a history (a null pointer): its live history stands in
// where the legend is built.
using MachineHistoryMap = std::map<std::uint32_t, std::unique_ptr<MachineHistory>>;

// The machine's history in the map; a process-wide empty history, never
// filled, when the machine is not in it or has no history there.
const MachineHistory& HistoryOf(const MachineHistoryMap& histories, const MachineSpecifier& machine);

// The shared empty history itself.
const MachineHistory& EmptyMachineHistory();

}  // namespace ovra
