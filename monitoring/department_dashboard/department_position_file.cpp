#include "monitoring/department_dashboard/department_position_file.h"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <string>

namespace ovra {

namespace {

// A position file is a few dozen bytes; more is not one of ours.
constexpr std::streamsize kMaxFileBytes = 4096;

// The next whitespace-separated decimal int, as a stream's >> reads it.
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
        return false;
    }
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

}  // namespace

DepartmentPositionRead ReadDepartmentPosition(const std::filesystem::path& file)
{
    DepartmentPositionRead read;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return read;
    }
    std::string text(static_cast<std::size_t>(kMaxFileBytes), '\0');
    in.read(text.data(), kMaxFileBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));

    DepartmentPosition& p = read.position;
    const std::array<int*, 9> fields = {&p.left,       &p.right,           &p.top,
                                        &p.bottom,     &p.font_multiplier, &p.item_count,
                                        &p.scroll_position, &p.maximized,  &p.department};
    std::size_t at = 0;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        int value = 0;
        if (!NextInt(text, at, value)) {
            // Something that is not a number reads as 0; a value missing at
            // the end keeps its default.
            if (at < text.size()) {
                *fields[index] = 0;
            }
            return read;
        }
        *fields[index] = value;
        if (index == 7) {
            read.placed = true;
        }
    }
    return read;
}

void WriteDepartmentPosition(const std::filesystem::path& file, const DepartmentPosition& position)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return;
    }
    const DepartmentPosition& p = position;
    for (const int value : {p.left, p.right, p.top, p.bottom, p.font_multiplier, p.item_count, p.scroll_position,
                            p.maximized, p.department}) {
        out << std::to_string(value) << '\n';  // never the global locale's digit groups
    }
}

}  // namespace ovra
