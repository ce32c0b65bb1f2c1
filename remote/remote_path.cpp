/*
 * Holds a server path as one string and edits it by component: Append checks a name before joining
 * it, Parent cuts at the last separator.
 */
#include "remote/remote_path.h"

#include <algorithm>

namespace ovra {

bool RemotePath::IsComponent(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char16_t unit) {
        return unit < u' ' || unit == u'\x7F' || unit == kSeparator || unit == u'/';
    });
}

bool RemotePath::Append(std::u16string_view name)
{
    if (!IsComponent(name))
        return false;
    if (!text_.empty())
        text_ += kSeparator;
    text_ += name;
    return true;
}

void RemotePath::Parent()
{
    const std::size_t last = text_.rfind(kSeparator);
    if (last == std::u16string::npos) {
        text_.clear();
        return;
    }
    std::size_t end = last;
    // A run of separators goes with the component, so a\b becomes a and no separator is left at
    // the end.
    while (end > 0 && text_[end - 1] == kSeparator)
        --end;
    text_.resize(end);
}

}  // namespace ovra
