#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The most texts a search dialog's history keeps.
inline constexpr std::size_t kFindHistoryLimit = 30;

// Puts the text at the front of the history, most recent first: an entry
// equal to it (exactly, case and all) moves there instead of repeating, and
// the oldest entries past the limit drop out.
void PushHistory(std::vector<std::u16string>& history, std::u16string_view text);

}  // namespace ovra
