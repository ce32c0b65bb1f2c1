#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

namespace ovra {

// A place in a document's text. Positions order by line, then column; the
// hint (the view's remembered x for vertical moves) never takes part.
struct TextPosition {
    std::size_t line = 0;     // index of the line
    std::size_t column = 0;   // index of the character; the line's length is the place after its end
    std::int32_t hint = -1;   // remembered horizontal place, -1 for none

    friend bool operator==(const TextPosition& a, const TextPosition& b)
    {
        return a.line == b.line && a.column == b.column;
    }
    friend std::strong_ordering operator<=>(const TextPosition& a, const TextPosition& b)
    {
        if (auto order = a.line <=> b.line; order != 0)
            return order;
        return a.column <=> b.column;
    }
};

}  // namespace ovra
