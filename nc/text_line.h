#pragma once

#include "nc/editor_colors.h"
#include "nc/nc_token_w.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovra {

// Bits of TextLine::flags. The bookmark belongs to the view and is never saved
// or undone; the three compare marks are set by TextEditDocument::Compare.
inline constexpr std::int32_t LineBookmark = 0x1;
inline constexpr std::int32_t LineOnlyInFirst = 0x2;
inline constexpr std::int32_t LineOnlyInSecond = 0x4;
inline constexpr std::int32_t LineChanged = 0x8;
inline constexpr std::int32_t CompareMarkMask = 0xE;

// One coloured stretch of a line, in columns.
struct ColorRun {
    ColorRef colour = 0;
    std::size_t start = 0;    // the token's offset
    std::size_t length = 0;   // the length of the token's text
};

// One line of an NC program, without its line end; the text never holds a
// line feed.
struct TextLine {
    std::u16string text;      // UTF-16 characters of the line
    std::int32_t flags = 0;   // Line* bits above

    // The line's tokens; they view `text` and die with any change of it.
    void Tokenize(std::vector<NcTokenW>& tokens, bool blockSkip) const;
    // The coloured stretches, in column order; none at all when colouring is off.
    void GetColorRuns(std::vector<ColorRun>& runs, const EditorColors& colors, bool blockSkip) const;
};

}  // namespace ovra
