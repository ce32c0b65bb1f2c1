/*
 * Compares and searches narrow text by folding both sides byte by byte through FoldAsciiCase as it
 * goes, so no folded copy is ever built.
 */
#include "foundation/no_case.h"

#include <algorithm>

namespace ovra {

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int left = FoldAsciiCase(a[i]);
        const int right = FoldAsciiCase(b[i]);
        if (left != right)
            return left - right;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::size_t FindNoCase(std::string_view text, std::string_view sought)
{
    if (sought.size() > text.size())
        return std::string_view::npos;
    if (sought.empty())
        return 0;

    const unsigned char first = FoldAsciiCase(sought.front());
    // Last index at which `sought` still fits, which keeps text[i + j] in range: 5 bytes searched
    // for 2 give 3. The size check above stops this unsigned subtraction from wrapping.
    const std::size_t last_start = text.size() - sought.size();
    for (std::size_t i = 0; i <= last_start; ++i) {
        if (FoldAsciiCase(text[i]) != first)
            continue;
        std::size_t j = 1;
        while (j < sought.size() && FoldAsciiCase(text[i + j]) == FoldAsciiCase(sought[j]))
            ++j;
        if (j == sought.size())
            return i;
    }
    return std::string_view::npos;
}

}  // namespace ovra
