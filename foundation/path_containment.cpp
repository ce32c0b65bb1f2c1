#include "foundation/path_containment.h"

#include <algorithm>
#include <system_error>

namespace ovra {
namespace {

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

bool IsAcceptableComponent(std::string_view component)
{
    if (component.empty() || component == "." || component == "..")
        return false;
    return std::none_of(component.begin(), component.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 0x20 || byte == 0x7F;
    });
}

// True when `inner` has every component of `outer` as its prefix and at least
// one more. Both are canonical, so a lexical comparison is enough.
bool IsStrictlyInside(std::filesystem::path outer, const std::filesystem::path& inner)
{
    if (!outer.has_filename() && outer.has_relative_path())
        outer = outer.parent_path();  // a trailing separator adds an empty component
    auto inner_it = inner.begin();
    for (const auto& component : outer) {
        if (inner_it == inner.end() || component != *inner_it)
            return false;
        ++inner_it;
    }
    return inner_it != inner.end();
}

}  // namespace

std::optional<std::filesystem::path> JoinInsideFolder(const std::filesystem::path& base, std::string_view relative)
{
    namespace fs = std::filesystem;
    if (base.empty() || relative.empty())
        return std::nullopt;

    fs::path joined = base;
    std::size_t start = 0;
    for (;;) {
        const auto stop = std::find_if(relative.begin() + static_cast<std::ptrdiff_t>(start), relative.end(), IsSeparator);
        const auto stop_index = static_cast<std::size_t>(stop - relative.begin());
        const std::string_view component = relative.substr(start, stop_index - start);
        if (!IsAcceptableComponent(component))
            return std::nullopt;
        joined /= fs::path(component);
        if (stop == relative.end())
            break;
        start = stop_index + 1;
    }

    std::error_code ec;
    const fs::path absolute_base = fs::absolute(base, ec);
    if (ec)
        return std::nullopt;
    const fs::path canonical_base = fs::weakly_canonical(absolute_base, ec);
    if (ec)
        return std::nullopt;
    const fs::path absolute_joined = fs::absolute(joined, ec);
    if (ec)
        return std::nullopt;
    fs::path canonical = fs::weakly_canonical(absolute_joined, ec);
    if (ec || !IsStrictlyInside(canonical_base, canonical))
        return std::nullopt;
    return canonical;
}

}  // namespace ovra
