#pragma once

#include "foundation/color_text.h"

#include <string>
#include <vector>

namespace ovra {

struct GraphColorSettings;
class MachineStateTable;

// One colour the graph colours dialog shows: a button captioned with what
// the colour is for, and the swatch beside it filled with the colour.
struct GraphColorRow {
    int button = 0;        // control id
    int swatch = 0;        // control id
    std::u16string caption;
    ColorRef color = 0xFFFFFF;

    friend bool operator==(const GraphColorRow&, const GraphColorRow&) = default;
};

// What the read-only graph colours dialog shows.
struct GraphColorView {
    bool use_gradient = false;  // check box 1033
    // Background and text, the built-in states (the locked state has no
    // control), terminating states 0-7, standard states 0-15, then the four
    // OEE colours. A state the table lacks shows an empty caption and white.
    std::vector<GraphColorRow> rows;
};

GraphColorView BuildGraphColorView(const GraphColorSettings& colors, const MachineStateTable& states);

}  // namespace ovra
