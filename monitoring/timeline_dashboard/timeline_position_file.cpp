#include "monitoring/timeline_dashboard/timeline_position_file.h"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <string>

namespace ovra {

namespace {

// A position file is a few dozen bytes; more is not one of ours.
constexpr std::streamsize kMaxFileBytes = 4096;

// The next whitespace-separated decimal int of `text` from `at`, as a
// stream's >> reads it.
std::optional<int> NextInt(const std::string& text, std::size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) {
        return std::nullopt;
    }
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

}  // namespace

TimelinePositionRead ReadTimelinePosition(const std::filesystem::path& file)
{
    TimelinePositionRead read;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return read;
    }
    std::string text(static_cast<std::size_t>(kMaxFileBytes), '\0');
    in.read(text.data(), kMaxFileBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));

    TimelinePosition& p = read.position;
    const std::array<int*, 7> fields = {&p.left, &p.top, &p.right, &p.bottom,
                                        &p.maximized, &p.font_multiplier, &p.item_count};
    std::size_t at = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<int> value = NextInt(text, at);
        if (!value) {
            // The rest is not ours to trust: the defaults stand for it.
            p.font_multiplier = 100;
            return read;
        }
        *fields[i] = *value;
        if (fields[i] == &p.maximized) {
            read.maximized = *value;
        }
    }
    read.complete = true;
    return read;
}

void WriteTimelinePosition(const std::filesystem::path& file, const TimelinePosition& position)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return;
    }
    const TimelinePosition& p = position;
    for (const int value : {p.left, p.top, p.right, p.bottom, p.maximized, p.font_multiplier, p.item_count}) {
        out << std::to_string(value) << '\n';  // never the global locale's digit groups
    }
}

}  // namespace ovra
