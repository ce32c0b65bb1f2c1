#pragma once

#include "platform/core/drawing/draw_style.h"
#include "platform/ui/service.h"

namespace ovra {

// Where the system colours come from (the replaceable pattern of
// platform/ui/service.h): the application's palette at run time; tests put
// fixed values in place (test::FixedSystemColors, tests/support/ui).
//
// Palette roles: menu = Window, window = Base, window text = Text, 3-D face =
// Button, light = Midlight, highlight = Light, shadow = Dark, dark shadow =
// Shadow. Without an application object the classic values
// (SystemColors::Classic()) are used.
class SystemColorService {
public:
    static SystemColorService& Default();
    virtual ~SystemColorService() = default;

    virtual SystemColors Colors() = 0;
};

// The current service's colours.
SystemColors CurrentSystemColors();

// GetSysColor: one colour of the current service (COLOR_MENU is
// SystemColor::kMenu).
ColorRef GetSysColor(SystemColor which);

}  // namespace ovra
