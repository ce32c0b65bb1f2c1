#pragma once

#include <string>
#include <string_view>

namespace ovra {

// A path on a server, relative to the top folder the server keeps for a
// machine and a direction: components joined with '\', as the Windows server
// expects. It never becomes a local path. Empty is the top folder.
//
// Only Append adds to it, one checked component at a time, so a name from a
// listing can never climb out of the folder or reach into another one; only
// Parent goes up.
class RemotePath {
public:
    static constexpr char16_t kSeparator = u'\\';

    RemotePath() = default;

    // True when `name` can be one component: not empty, not "." or "..", and
    // without '\', '/' or control characters (below U+0020, and U+007F).
    static bool IsComponent(std::u16string_view name);

    bool Empty() const { return text_.empty(); }
    const std::u16string& Text() const { return text_; }
    std::u16string_view View() const { return text_; }

    // This path with `name` added as its last component; false, and nothing
    // changed, when `name` is no component.
    bool Append(std::u16string_view name);
    // The path one level up: the last component and the separators before
    // it removed. The top folder stays the top folder.
    void Parent();

    friend bool operator==(const RemotePath&, const RemotePath&) = default;

private:
    std::u16string text_;
};

}  // namespace ovra
