/*
 * Joins a relative name to a base folder and tests whether one path lies below another. A name is
 * first filtered as text, component by component; then both sides go through Resolve and
 * IsStrictlyInside, which catches a link leading out of the base that the text alone cannot show.
 * A path that fails to resolve counts as not inside.
 */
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
    // Whole components are compared, so "/a/bc" is not inside "/a/b". An `inner` equal to `outer`
    // has nothing left here and gives false.
    return inner_it != inner.end();
}

// Absolute, with links and ".." resolved as far as the path exists.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return std::nullopt;
    // Unlike canonical(), this accepts a tail that does not exist yet, so a file about to be
    // created can be resolved too.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    if (ec)
        return std::nullopt;
    return canonical;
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
        // "a\b/c" yields a, b and c. A leading, doubled or trailing separator yields an empty
        // component and is refused, so "/etc" cannot replace the base in the `/=` below.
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

    const auto canonical_base = Resolve(base);
    auto canonical = Resolve(joined);
    if (!canonical_base || !canonical || !IsStrictlyInside(*canonical_base, *canonical))
        return std::nullopt;
    return canonical;
}

bool IsPathInsideFolder(const std::filesystem::path& base, const std::filesystem::path& path)
{
    if (base.empty() || path.empty())
        return false;
    const auto canonical_base = Resolve(base);
    const auto canonical_path = Resolve(path);
    return canonical_base && canonical_path && IsStrictlyInside(*canonical_base, *canonical_path);
}

}  // namespace ovra
