#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovra {

class MachineRegistry;

// The machine last chosen in the remote send/receive dialog, kept for the
// life of the process so that the next opening starts on it. UI thread only.
struct RememberedRemoteMachine {
    std::string name;  // UTF-8; empty at start
    int index = 0;     // the line of the machine combo box
};
RememberedRemoteMachine& RemoteMachineChoice();

inline constexpr const char* kNoMachineSelected = "No machine is selected";
inline constexpr const char* kMachineNotFound = "Could not find machine";
inline constexpr const char* kNoFileSpecified = "No file is specified";

// Why a transfer cannot be queued, checked in this order: no machine chosen,
// no machine of that exact name (case-sensitive) on any server, no file
// name. nullopt when it can.
std::optional<std::string> CheckTransferRequest(bool machine_selected, std::string_view machine_name,
                                                MachineRegistry& registry, std::u16string_view file);

}  // namespace ovra
