#pragma once

// What the backplot knows of each series key: whether it cut anything, its
// colour and whether its T word had the lathe's four digits.

#include "editor/backplot/path_point.h"
#include "foundation/color_text.h"

#include <unordered_map>
#include <vector>

namespace ovra {

struct ToolInfo {
    bool HasCoordinates = false;   // an X, Y or Z word was read while this was the current tool
    ColorRef Colour = 0;           // set after the pass; 0 until then and beyond the colour list
    bool FourDigitNumber = false;  // the last T word selecting it had four digits (T0101: a lathe)
};

using ToolTable = std::unordered_map<SeriesKey, ToolInfo>;

// Series keys in the order they first appeared; after a reset NoToolSeries alone.
using ToolOrder = std::vector<SeriesKey>;

}  // namespace ovra
