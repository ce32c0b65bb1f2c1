#pragma once

#include "nc/text_position.h"

#include <cstddef>

namespace ovra {

// A caret or selection end at line and column, with no remembered column.
inline TextPosition At(std::size_t line, std::size_t column)
{
    return {line, column, -1};
}

}  // namespace ovra
