#include "machines/history/state_record.h"

namespace ovra {

std::string DuplicateText(std::string_view text)
{
    return std::string(text.substr(0, text.find('\0')));
}

void ClearStateRecords(std::vector<StateRecord>& records)
{
    records.clear();
}

}  // namespace ovra
