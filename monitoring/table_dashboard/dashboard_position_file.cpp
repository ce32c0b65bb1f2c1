#include "monitoring/table_dashboard/dashboard_position_file.h"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace ovra {

namespace {

// A position file is a few dozen bytes; more is not one of ours.
constexpr std::streamsize kMaxFileBytes = 4096;

// Reads the next whitespace-separated decimal int from `text` at `at`, as a
// stream's >> does: false (and value 0) when none is there.
bool NextInt(const std::string& text, std::size_t& at, int& value)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) {
        value = 0;
        return false;
    }
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

}  // namespace

DashboardPositionRead ReadDashboardPosition(const std::filesystem::path& file)
{
    DashboardPositionRead read;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return read;
    }
    std::string text(static_cast<std::size_t>(kMaxFileBytes), '\0');
    in.read(text.data(), kMaxFileBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));

    DashboardPosition& p = read.position;
    const std::array<int*, 8> fields = {&p.left, &p.right, &p.top, &p.bottom,
                                        &p.font_multiplier, &p.item_count, &p.scroll_position, &p.maximized};
    std::size_t at = 0;
    for (int* field : fields) {
        int value = 0;
        const bool ok = NextInt(text, at, value);
        if (!ok) {
            // A value that is not a number reads as 0 and ends the reading; a
            // value missing at the end keeps its default.
            if (at < text.size()) {
                *field = 0;
            }
            return read;
        }
        *field = value;
    }
    read.complete = true;
    return read;
}

void WriteDashboardPosition(const std::filesystem::path& file, const DashboardPosition& position)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return;
    }
    const DashboardPosition& p = position;
    for (const int value : {p.left, p.right, p.top, p.bottom, p.font_multiplier, p.item_count, p.scroll_position,
                            p.maximized}) {
        out << std::to_string(value) << '\n';  // never the global locale's digit groups
    }
}

}  // namespace ovra
