#pragma once

#include "foundation/color_text.h"

namespace ovra {

// The monitoring graphs' colours, as a server's "GraphColor.sys" gives them.
// The station only reads them (the graph colours dialog shows them read-only).
struct GraphColorSettings {
    bool UseGradient = false;  // background drawn as a gradient
    ColorRef Background = 0xFFFFFF;
    ColorRef Text = 0x000000;
    ColorRef Availability = 0x008080;
    ColorRef Performance = 0xFFFF80;
    ColorRef Quality = 0x65DCD6;
    ColorRef Oee = 0x00D900;

    friend bool operator==(const GraphColorSettings&, const GraphColorSettings&) = default;
};

}  // namespace ovra
