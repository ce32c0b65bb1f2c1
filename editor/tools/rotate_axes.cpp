/*
 * Looks up each token's kind in a small table of character pairs and, on a match, writes the new
 * character and the token's inner text through the shared walk; other tokens are copied.
 */
#include "editor/tools/rotate_axes.h"

#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

namespace ovra {

void RotateTable::Set(char16_t from, char16_t to)
{
    if (from == to)
        return;
    // Known From characters are searched before the capacity test, so a full table still accepts a
    // new target for one of them.
    for (std::size_t i = 0; i < count_; ++i) {
        if (pairs_[i].first == from) {
            pairs_[i].second = to;
            return;
        }
    }
    if (count_ < pairs_.size())
        pairs_[count_++] = {from, to};
}

std::optional<char16_t> RotateTable::Find(std::uint32_t kind) const
{
    for (std::size_t i = 0; i < count_; ++i)
        if (static_cast<std::uint32_t>(pairs_[i].first) == kind)
            return pairs_[i].second;
    return std::nullopt;
}

RewriteResult RotateAxes(const TextEditDocument& document, const RewriteRange& range, const RotateTable& table,
                         bool blockSkip)
{
    return RewriteTokensInRange(document, range, blockSkip, [&](const NcTokenW& token, std::u16string& out) {
        const std::optional<char16_t> to = table.Find(token.kind);
        if (!to)
            return TokenAction::Copy;
        out.push_back(*to);
        out.append(token.inner);
        return TokenAction::Replaced;
    });
}

}  // namespace ovra
