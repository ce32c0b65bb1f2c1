#pragma once

#include <string>
#include <string_view>

namespace ovra {

// Characters a Windows file name cannot hold; machines send them in names.
inline constexpr std::string_view kFileNameEscapeSet = "<>:\"|?*";
// The same with the two path separators, for a text that must stay one name.
inline constexpr std::string_view kPathEscapeSet = "/\\<>:\"|?*";

// Each byte of `text` found in `set` becomes "%" and two upper-case hex
// digits; every other "%" is doubled, so an escaped name never equals the
// escape of another name. Works on bytes, so UTF-8 sequences pass unchanged.
template <class CharT>
std::basic_string<CharT> PercentEncode(std::basic_string_view<CharT> text, std::string_view set);

extern template std::string PercentEncode<char>(std::string_view, std::string_view);
extern template std::u8string PercentEncode<char8_t>(std::u8string_view, std::string_view);

inline std::string EscapeFileNameCharacters(std::string_view text)
{
    return PercentEncode<char>(text, kFileNameEscapeSet);
}
inline std::u8string EscapeFileNameCharacters(std::u8string_view text)
{
    return PercentEncode<char8_t>(text, kFileNameEscapeSet);
}
inline std::string EscapePathCharacters(std::string_view text) { return PercentEncode<char>(text, kPathEscapeSet); }

}  // namespace ovra
