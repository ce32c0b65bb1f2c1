#pragma once

// What memchr is to bytes, for UTF-16 units: the standard library's search
// for a char16_t looks at one unit a step, which made splitting text into
// lines and finding a comment's closing parenthesis cost more than the rest
// of tokenizing a line.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra {

// The index of the first `unit` in `text` at or after `from`; npos when none.
inline std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t from = 0)
{
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin + (from < text.size() ? from : text.size());
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
        if (mask != 0)
            return static_cast<std::size_t>(p - begin) + __builtin_ctz(mask) / 2;
    }
#endif
    for (; p < end; ++p)
        if (*p == unit)
            return static_cast<std::size_t>(p - begin);
    return std::u16string_view::npos;
}

}  // namespace ovra
