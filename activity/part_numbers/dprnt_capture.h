#pragma once

#include "machines/production/cycle_standard.h"
#include "machines/registry/machine_update.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

struct MachineConfiguration;

// The regular expression of a capture command: the text after "REGEX:" as
// written, or the command with every regex special character escaped and
// "(.*)" appended so that group 1 is what follows it. Empty for an empty
// command.
std::string BuildCapturePattern(std::string_view command);

// "REGEX:" before a non-empty text; empty otherwise.
std::string AddRegexMarker(std::string_view text);

// `text` without its trailing run of `c`.
std::string_view TrimTrailingChar(std::string_view text, char c);

// Copies at most the field's width of `source` into `destination` and fills
// the rest of the field with blanks; returns the bytes copied.
std::size_t CopyPadded(std::span<char> destination, std::string_view source);

// Interprets one line printed by a machine's NC program (DPRNT output) with
// the machine's DPRNT settings: cycle on or off, part number, operator, job
// number, return to production or an instant e-mail; at most one update.
// Lines that are still program text (a comment, "DPRNT[" or "PUT '") give no
// cycle or part update.
std::vector<MachineUpdate> CaptureDprnt(std::string_view line, const MachineConfiguration& configuration,
                                        CycleStandard standard);

}  // namespace ovra
