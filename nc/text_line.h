#pragma once

#include <cstdint>
#include <string>

namespace ovra {

// Bits of TextLine::flags. The bookmark belongs to the view and is never saved
// or undone; the three compare marks are set by TextEditDocument::Compare.
inline constexpr std::int32_t LineBookmark = 0x1;
inline constexpr std::int32_t LineOnlyInFirst = 0x2;
inline constexpr std::int32_t LineOnlyInSecond = 0x4;
inline constexpr std::int32_t LineChanged = 0x8;
inline constexpr std::int32_t CompareMarkMask = 0xE;

// One line of an NC program, without its line end; the text never holds a
// line feed.
struct TextLine {
    std::u16string text;      // UTF-16 characters of the line
    std::int32_t flags = 0;   // Line* bits above
};

}  // namespace ovra
