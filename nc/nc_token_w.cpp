#include "nc/nc_token_w.h"

#include <charconv>
#include <string>
#include <system_error>

namespace ovra {

void TokenizeNcBlockW(std::vector<NcTokenW>& tokens, std::u16string_view line, bool blockSkip)
{
    TokenizeNcBlock<char16_t>(tokens, line, NcTokenOptions{.skip_blanks = true, .block_delete = blockSkip});
}

NcTokenW ScanNcWordW(std::u16string_view text)
{
    return ScanNcWord<char16_t>(text);
}

namespace {

// The ASCII characters a number can be made of, after the C library's leading
// white space; the first other character ends the text (trailing characters
// are ignored by the conversions anyway).
std::string NumberText(const NcTokenW& token)
{
    std::u16string_view inner = token.inner;
    if (!inner.empty() && inner.front() == u'+')
        inner.remove_prefix(1);
    std::size_t p = 0;
    while (p < inner.size() && IsNcSpace(inner[p]))
        ++p;
    std::string out;
    for (; p < inner.size() && inner[p] < 0x80; ++p)
        out.push_back(static_cast<char>(inner[p]));
    return out;
}

// from_chars takes no '+' sign; the C conversions take one after the blanks.
template <class T>
std::optional<T> Convert(const NcTokenW& token)
{
    const std::string text = NumberText(token);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first != last && (*first == '+' || *first == '-') && text.front() == '+')
        return std::nullopt;   // "+-5" is no number for the C library
    T value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first)
        return std::nullopt;
    return value;
}

}  // namespace

namespace nc_detail {

std::optional<std::int32_t> ConvertInt(const NcTokenW& token)
{
    return Convert<std::int32_t>(token);
}

std::optional<std::int64_t> ConvertSignedInt(const NcTokenW& token)
{
    return Convert<std::int64_t>(token);
}

std::optional<float> ConvertFloat(const NcTokenW& token)
{
    return Convert<float>(token);
}

std::optional<double> ConvertDouble(const NcTokenW& token)
{
    return Convert<double>(token);
}

}  // namespace nc_detail

}  // namespace ovra
