#pragma once

#include "foundation/color_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovra {

struct GraphColorSettings;

inline constexpr std::string_view kGraphColorFileName = "GraphColor.sys";

// A line of "GraphColor.sys" that names a machine state rather than one of
// the four OEE figures.
struct StateColorLine {
    ColorRef color = 0;
    std::string state_name;  // the rest of the line after the comma, as it stands

    friend bool operator==(const StateColorLine&, const StateColorLine&) = default;
};

// A server's "GraphColor.sys". Line 1: the gradient flag (0 or 1), the
// background and the text colour, separated by commas. Each further line: a
// colour, a comma, a name. "_AVAILABILITY_", "_PERFORMANCE_", "_QUALITY_"
// and "_OEE_" (exactly, nothing around them) set the OEE figures' colours in
// `colors`; every other name is returned for the machines' state tables. The
// first value that cannot be read ends the file; what was read stays.
std::vector<StateColorLine> ParseGraphColorFile(std::string_view text, GraphColorSettings& colors);

}  // namespace ovra
