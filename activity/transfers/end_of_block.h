#pragma once

#include <cstdint>
#include <string_view>

namespace ovra {

// The line end a machine expects, by its end-of-block setting ("EB:"):
// 0 LF, 1 CR, 2 CR LF, 3 LF CR, any other value LF.
constexpr std::string_view EndOfBlockText(std::uint8_t kind)
{
    switch (kind) {
    case 1: return "\r";
    case 2: return "\r\n";
    case 3: return "\n\r";
    default: return "\n";
    }
}

}  // namespace ovra
