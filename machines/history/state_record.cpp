/*
 * Cuts texts at their first NUL and empties record series.
 */
#include "machines/history/state_record.h"

namespace ovra {

std::string_view TextBeforeNul(std::string_view text)
{
    // With no NUL, find returns npos and substr keeps everything.
    return text.substr(0, text.find('\0'));
}

std::string DuplicateText(std::string_view text)
{
    return std::string(TextBeforeNul(text));
}

void ClearStateRecords(std::vector<StateRecord>& records)
{
    records.clear();
}

}  // namespace ovra
