#pragma once

#include <cstddef>
#include <string_view>

namespace ovra {

// Case-insensitive comparison and search of narrow texts. Only ASCII 'A'-'Z'
// fold (to 'a'-'z'); bytes from 0x80 up compare as they are, so UTF-8 names
// never match by accident of a code page.

constexpr unsigned char FoldAsciiCase(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// At the first differing byte: folded a minus folded b (the difference itself).
// Equal common prefix: -1 when a is shorter, 1 when longer, 0 when equal.
int CompareNoCase(std::string_view a, std::string_view b);

// Position of the first case-insensitive occurrence of `sought` in `text`;
// 0 for an empty `sought`; std::string_view::npos (all bits set) when absent.
std::size_t FindNoCase(std::string_view text, std::string_view sought);

}  // namespace ovra
