#pragma once

#include <string>
#include <string_view>

namespace ovra {

// The list boxes' comparisons ignore case over the whole of Unicode (their
// items are machine names and titles in any script): both sides are
// compared in Unicode case-folded form.
std::u16string FoldListCase(std::u16string_view text);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace ovra
