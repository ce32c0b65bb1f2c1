#pragma once

#include "machines/production/cycle_standard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

struct MachineConfiguration;

// What one line holds after a part-number command text:
// "<command><part>[,<time1>][#<head>][,CYM[#|-]<n>][,<time2>]...".
struct PartNumberCommand {
    std::optional<std::string> part;
    std::optional<std::string> value1;
    std::optional<std::string> value2;
    std::optional<std::int32_t> multiplier;  // 1 once the command is found; a "CYM" field replaces it
    std::int32_t head = 0;                   // 0 without a head field, else 1 or 2
};

// Parses `line` after the first occurrence of `command` (case-sensitive).
// The part runs over letters, digits and "-", and with `extended_charset`
// also over "`~!@#$%^&*-=_+|\;:?. " and tab. Returns false when the command
// does not occur.
bool ParsePartNumberCommand(std::string_view line, std::string_view command, bool extended_charset,
                            PartNumberCommand& result);

// Applies a part-number command of `line` to `standard`: the part number, the
// part's look-up, then the multiplier and times written in the line, every
// setter keeping the standard's mode. False (nothing changed) for an empty
// command, a line without it, or a line for the second head.
bool ApplyPartNumberCommand(CycleStandard& standard, std::string_view line, std::string_view command,
                            const MachineConfiguration& configuration);

}  // namespace ovra
