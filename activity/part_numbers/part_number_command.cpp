/*
 * Cuts one line of text into the fields of a part-number command by stepping from separator to
 * separator, where ',', '#' and '/' end a field. The part comes first, then the first value, an
 * optional head and multiplier, the second value, and once more a head and multiplier. Once the
 * command is found, a line that ends early still succeeds, and the fields it did not reach stay
 * unset or at their defaults.
 */
#include "activity/part_numbers/part_number_command.h"

#include "foundation/checked_parse.h"

#include <algorithm>

namespace ovra {
namespace {

constexpr std::string_view kFieldEnds = ",#/";
constexpr std::string_view kExtendedPartChars = "`~!@#$%^&*-=_+|\\;:?. \t";

bool IsAsciiAlnum(char c)
{
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsPartChar(char c, bool extended_charset)
{
    if (IsAsciiAlnum(c) || c == '-')
        return true;
    return extended_charset && kExtendedPartChars.find(c) != std::string_view::npos;
}

std::string_view Between(std::string_view line, std::size_t from, std::size_t to)
{
    return line.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

// The head and "CYM" fields that may follow the field ending at `m`; false
// when the line ends inside them.
bool ReadHeadAndMultiplier(std::string_view line, std::size_t& m, PartNumberCommand& result)
{
    if (line[m] == '#') {
        const std::size_t r = line.find_first_of(",/", m + 1);
        // Numbers outside the range are pulled in: 0 becomes head 1 and 7 becomes head 2.
        result.head = std::clamp(ParseInt32(Between(line, m + 1, r)).value, 1, 2);
        if (r == std::string_view::npos)
            return false;
        m = r;
    }
    if (line.substr(m + 1, 3) == "CYM") {
        std::size_t start = m + 4;
        if (start < line.size() && (line[start] == '#' || line[start] == '-'))
            ++start;
        start = std::min(start, line.size());
        const std::size_t comma = line.find(',', start);
        result.multiplier = ParseInt32(Between(line, start, comma)).value;
        if (comma == std::string_view::npos)
            return false;
        m = comma;
    }
    return true;
}

}  // namespace

bool ParsePartNumberCommand(std::string_view line, std::string_view command, bool extended_charset,
                            PartNumberCommand& result)
{
    result = PartNumberCommand{};
    if (line.size() < command.size())
        return false;
    const std::size_t found = line.find(command);
    if (found == std::string_view::npos)
        return false;

    result.multiplier = 1;
    const std::size_t start = found + command.size();
    const std::size_t f = line.find_first_of(kFieldEnds, start);
    const std::size_t part_end = f == std::string_view::npos ? line.size() : f;
    std::size_t end = start;
    // The separator bounds the part, but a character outside the set ends it sooner: without the
    // extended set "A1 B,90" gives the part "A1", and the first value is still read after the
    // comma.
    while (end < part_end && IsPartChar(line[end], extended_charset))
        ++end;
    result.part = std::string(line.substr(start, end - start));
    if (f == std::string_view::npos)
        return true;

    std::size_t m = line.find_first_of(kFieldEnds, f + 1);
    result.value1 = std::string(Between(line, f + 1, m));
    if (m == std::string_view::npos)
        return true;
    // For the command "PN" and the line "PNA12,90,CYM#2,30", `m` enters at index 8, the multiplier
    // becomes 2 and `m` moves to 14, so the second value is "30".
    if (!ReadHeadAndMultiplier(line, m, result))
        return true;

    const std::size_t c = line.find_first_of(kFieldEnds, m + 1);
    result.value2 = std::string(Between(line, m + 1, c));
    if (c == std::string_view::npos)
        return true;
    std::size_t next = c;
    // A head or multiplier found here replaces the earlier one. No field follows, so the return
    // value does not matter.
    ReadHeadAndMultiplier(line, next, result);
    return true;
}

}  // namespace ovra
