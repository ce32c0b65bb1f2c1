/*
 * An equal entry is erased before the text goes in front, so repeating a search reorders the list
 * instead of lengthening it.
 */
#include "editor/find/find_history.h"

#include <algorithm>

namespace ovra {

void PushHistory(std::vector<std::u16string>& history, std::u16string_view text)
{
    const auto same = std::find(history.begin(), history.end(), text);
    if (same != history.end())
        history.erase(same);
    history.insert(history.begin(), std::u16string(text));
    if (history.size() > kFindHistoryLimit)
        history.resize(kFindHistoryLimit);
}

}  // namespace ovra
