#pragma once

#include <string>

namespace ovra {

struct OeeDisplaySettings;
struct ShiftSummary;

// The OEE cell's text: "U:", "A:", "P:" and "Q:" with the utilisation,
// availability, performance and quality whose flags are on, then "OEE:" with
// availability x performance x quality when any of those three is on, each a
// percentage with the settings' decimal places (held to a sane range) and no
// '%' sign, joined by one blank. Ratios above 1 are shown as they are.
std::u16string FormatOeeText(const OeeDisplaySettings& settings, const ShiftSummary& ratios);

}  // namespace ovra
