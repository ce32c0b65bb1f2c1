#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace ovra {

// An unsigned number as decimal text, independent of any locale.
inline std::string FormatUnsigned(std::uint64_t value)
{
    char digits[20];  // 18446744073709551615
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

}  // namespace ovra
