/*
 * Reads and writes the short list of whole numbers in a position file. ReadPositionNumbers loads
 * at most kMaxFileBytes and hands the text to ParsePositionNumbers. WritePositionNumbers stores
 * what FormatPositionNumbers builds, one number per line, which the parser can read back.
 */
#include "monitoring/dashboards/position_numbers.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <string>

namespace ovra {

namespace {

constexpr std::streamsize kMaxFileBytes = 4096;

}  // namespace

PositionNumbers ReadPositionNumbers(const std::filesystem::path& file, std::size_t count)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(static_cast<std::size_t>(kMaxFileBytes), '\0');
    in.read(text.data(), kMaxFileBytes);
    // Cut to what was really read; the zero bytes left after a short file could otherwise count as
    // junk.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParsePositionNumbers(text, count);
}

PositionNumbers ParsePositionNumbers(std::string_view text, std::size_t count)
{
    PositionNumbers read;
    text = text.substr(0, static_cast<std::size_t>(kMaxFileBytes));
    std::size_t at = 0;
    while (read.values.size() < count) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        // from_chars accepts a minus sign but no plus.
        if (first != last && *first == '+') {
            ++first;
        }
        int value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end == first) {
            // Here the whitespace is already skipped. With two values asked for, "12 abc" gives 12
            // and junk, while "12 " gives 12 and no junk.
            read.junk = at < text.size();
            break;
        }
        read.values.push_back(value);
        at = static_cast<std::size_t>(end - text.data());
    }
    return read;
}

void WritePositionNumbers(const std::filesystem::path& file, std::initializer_list<int> values)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return;
    }
    out << FormatPositionNumbers(values);
}

std::string FormatPositionNumbers(std::initializer_list<int> values)
{
    std::string text;
    for (const int value : values) {
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

}  // namespace ovra
