#pragma once

#include "nc/text_line.h"

#include <cstddef>
#include <vector>

namespace ovra {

// One printed row of a line: what printing wraps a long line into.
struct PrintPiece {
    std::size_t line = 0;
    std::size_t start = 0;    // column
    std::size_t length = 0;   // characters
    std::vector<ColorRun> runs;   // cut to the piece; start columns relative to the line
};

}  // namespace ovra
