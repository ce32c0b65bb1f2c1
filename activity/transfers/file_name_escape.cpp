/*
 * Escapes characters in names byte by byte, for char and char8_t text; the template body is kept
 * here, so other sources link against the two instantiations at the end.
 */
#include "activity/transfers/file_name_escape.h"

namespace ovra {

template <class CharT>
std::basic_string<CharT> PercentEncode(std::basic_string_view<CharT> text, std::string_view set)
{
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::basic_string<CharT> result;
    result.reserve(text.size());
    for (const CharT ch : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15: a colon in the set, 0x3A,
        // becomes %3A.
        const auto byte = static_cast<unsigned char>(ch);
        if (!set.empty() && set.find(static_cast<char>(byte)) != std::string_view::npos) {
            result.push_back(CharT('%'));
            result.push_back(static_cast<CharT>(kHexDigits[byte >> 4]));
            result.push_back(static_cast<CharT>(kHexDigits[byte & 0x0F]));
        } else if (byte == '%') {
            result.push_back(CharT('%'));
            result.push_back(CharT('%'));
        } else {
            result.push_back(ch);
        }
    }
    return result;
}

template std::string PercentEncode<char>(std::string_view, std::string_view);
template std::u8string PercentEncode<char8_t>(std::u8string_view, std::string_view);

}  // namespace ovra
