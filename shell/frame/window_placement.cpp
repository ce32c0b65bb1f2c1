/*
 * Keeps a window rectangle as four decimal numbers in a text file. Reading and writing the file
 * are thin shells round ParseWindowPlacement and FormatWindowPlacement. The parser lets through
 * only a rectangle whose numbers are within kLimit and whose width and height are positive.
 */
#include "shell/frame/window_placement.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace ovra {

namespace {

// Far beyond any desktop: a number past it is damage, not a place.
constexpr long long kLimit = 1'000'000;
// Four small numbers; a longer file is damaged past them anyway.
constexpr std::size_t kLongestText = 256;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

WindowPlacement DefaultWindowPlacement(int screen_width, int screen_height)
{
    return WindowPlacement{0, 0, screen_width / 2, screen_height / 2};
}

std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(kLongestText, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseWindowPlacement(text);
}

std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text)
{
    // ReadWindowPlacement has cut its text already; this gives direct callers the same limit.
    text = text.substr(0, kLongestText);
    long long numbers[4] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (long long& number : numbers) {
        while (at != end && IsBlank(*at))
            ++at;
        // from_chars takes a minus but no plus, so a plus is stepped over first. That alone would
        // let "+-5" through, hence the last test below; a lone "+" fails as no digits follow.
        const char* start = at;
        if (at != end && *at == '+')
            ++at;
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc() || next == at || (start != at && *at == '-'))
            return std::nullopt;
        if (next != end && !IsBlank(*next))
            return std::nullopt;  // "12abc"
        // Within this range the casts to int lose nothing, and Width and Height, at most
        // 2,000,000, cannot overflow.
        if (number < -kLimit || number > kLimit)
            return std::nullopt;
        at = next;
    }
    WindowPlacement placement{static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                              static_cast<int>(numbers[2]), static_cast<int>(numbers[3])};
    if (placement.Width() <= 0 || placement.Height() <= 0)
        return std::nullopt;
    return placement;
}

bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << FormatWindowPlacement(placement);
    // Flushing here brings a failed write, such as on a full disk, into the result; the destructor
    // would swallow it.
    return static_cast<bool>(out.flush());
}

std::string FormatWindowPlacement(const WindowPlacement& placement)
{
    return fmt::format("{}\n{}\n{}\n{}\n", placement.left, placement.top, placement.right, placement.bottom);
}

}  // namespace ovra
