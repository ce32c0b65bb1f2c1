/*
 * Puts export rows in a strict order and gathers the rows of one build without repeats. The sink
 * keeps each row twice, in a set that finds duplicates through this order and in a vector that
 * preserves build order.
 */
#include "activity/sql_export/sql_export_record.h"

#include <string_view>
#include <tuple>

namespace ovra {
namespace {

constexpr std::string_view kShiftStart = "_SH_START";
constexpr std::string_view kShiftEnd = "_SH_END";

// -1, 0, 1 as a < b, equal, a > b, for states only.
int CompareStates(const std::string& a, const std::string& b)
{
    if (a == b)
        return 0;
    // Plain byte order would put "_SH_END" before "_SH_START", so both are ranked by hand. Equal
    // states must have returned 0 already, or a row could sort before itself.
    if (a == kShiftStart || b == kShiftEnd)
        return -1;
    if (a == kShiftEnd || b == kShiftStart)
        return 1;
    return a < b ? -1 : 1;
}

}  // namespace

bool operator<(const SQLExportRecord& a, const SQLExportRecord& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    if (a.machine != b.machine)
        return a.machine < b.machine;
    if (const int state = CompareStates(a.state, b.state); state != 0)
        return state < 0;
    return std::tie(a.number, a.part_number, a.shift, a.detail, a.operator_id, a.operation_sequence, a.feed_override,
                    a.spindle_override, a.rapid_override, a.ideal_seconds, a.insert) <
           std::tie(b.number, b.part_number, b.shift, b.detail, b.operator_id, b.operation_sequence, b.feed_override,
                    b.spindle_override, b.rapid_override, b.ideal_seconds, b.insert);
}

void SQLRecordSink::Add(SQLExportRecord record)
{
    if (set_.count(record) != 0)
        return;
    set_.insert(record);
    records_.push_back(std::move(record));
}

}  // namespace ovra
