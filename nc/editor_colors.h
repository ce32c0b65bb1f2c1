#pragma once

#include "foundation/color_text.h"

#include <cstdint>

namespace ovra {

// The NC editor's colour set: sixteen colours and the colouring switch, in the
// order the settings hold them. The settings, the colour dialog and the editor
// view all use this one record. Defaults are the colours the editor starts with.
struct EditorColors {
    ColorRef LeftMargin = 0xC0C0C0;    // margin fill, dotted space marks, end-of-block mark
    ColorRef Background = 0xFFFFFF;    // text area
    ColorRef Bookmark = 0xFFFF00;      // bookmark box in the margin; in no dialog or file
    ColorRef Foreground = 0x000000;    // text outside colour runs, all text with colours off
    ColorRef MarginText = 0x000000;    // line numbers and compare symbols; in no dialog or file
    ColorRef FCode = 0x808040;         // F words
    ColorRef SCode = 0xFF8040;         // S words
    ColorRef GCode = 0xA00000;         // G words
    ColorRef MCode = 0x0000FF;         // M words
    ColorRef BlockNumber = 0x008000;   // N words
    ColorRef TCode = 0xFF0080;         // T words
    ColorRef XI = 0x400080;            // X and I words
    ColorRef YJ = 0x000040;            // Y and J words
    ColorRef ZK = 0xA00000;            // Z and K words
    ColorRef Comment = 0x008000;       // comments, brackets, quoted texts, block delete
    ColorRef Rest = 0x0000A0;          // lone letters and unclosed openers
    std::int32_t ColorsOn = 1;         // syntax colouring on (non-zero)

    friend bool operator==(const EditorColors&, const EditorColors&) = default;
};

}  // namespace ovra
