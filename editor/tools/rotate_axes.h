#pragma once

// "Rotate": renames address letters. Up to three From -> To pairs are looked
// up in one table built before the walk, so X -> Y with Y -> X swaps the two
// axes in one pass and no word is renamed twice. Only the letter changes;
// the word's value text stays as it was. Qt-free; the dialog
// (text_edit_rotate_dialog.h) builds the table and applies the result.

#include "editor/tools/line_range_rewrite.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace ovra {

class TextEditDocument;

// From character -> To character (UTF-16 units); a From at most once.
class RotateTable {
public:
    static constexpr std::size_t kMaxPairs = 3;

    // Enters from -> to, replacing an earlier entry for the same From. A
    // pair whose two characters are equal is ignored (it would change
    // nothing), and so is a pair beyond kMaxPairs distinct From characters.
    void Set(char16_t from, char16_t to);
    std::optional<char16_t> Find(std::uint32_t kind) const;
    bool empty() const { return count_ == 0; }

private:
    std::array<std::pair<char16_t, char16_t>, kMaxPairs> pairs_{};
    std::size_t count_ = 0;
};

// Rebuilds the range's lines: every token whose kind, taken as a character,
// is a From of the table is written as its To character followed by the
// token's inner text (blanks after the letter disappear). Tokens of any kind
// take part: a From of '(' rewrites comments, as the user asked.
RewriteResult RotateAxes(const TextEditDocument& document, const RewriteRange& range, const RotateTable& table,
                         bool blockSkip);

}  // namespace ovra
