#pragma once

#include <string>

namespace ovra {

// A cycle time of `seconds` as the gauges label it: with `minutes`, decimal
// minutes with one decimal ("1.5" for 90 s); otherwise whole seconds without
// decimals ("42") and other values with one ("42.3"). Negative values and NaN
// read as 0.
std::u16string FormatCycleTime(bool minutes, double seconds);

}  // namespace ovra
