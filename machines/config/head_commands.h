#pragma once

#include <string>

namespace ovra {

// The DPRNT head settings of a machine. Each machine history keeps a copy,
// which decides how DPRNT output counts cycles.
struct HeadCommands {
    std::string off_command;          // caret notation, as the server gives it
    std::string on_command;           // caret notation
    std::string part_number_command;  // caret notation
    bool off_only = false;
    bool enabled_for_cycle_count = false;

    bool HasAnyCommand() const { return !off_command.empty() || !on_command.empty() || !part_number_command.empty(); }

    friend bool operator==(const HeadCommands&, const HeadCommands&) = default;
};

}  // namespace ovra
