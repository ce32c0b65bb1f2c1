#pragma once

#include "foundation/time_ticks.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ovra {

// One row of the export table, as built from a machine's history. Two records
// equal in every field are the same row.
struct SQLExportRecord {
    std::string part_number;         // value 1
    std::string machine;             // value 2, machine name
    std::int32_t shift = 0;          // value 3: shift index + 1, 0 outside every shift
    std::string state;               // value 4: "_SH_START", "_SH_END", "_CYCOUNT,n,lo,hi" or a state name
    Ticks time = 0;                  // value 5, as date and time text
    std::string detail;              // value 6
    std::string operator_id;         // value 7
    std::string operation_sequence;  // value 8
    std::int32_t number = 0;         // number column; always 0 in the rows built here
    std::string feed_override;       // decimal or empty
    std::string spindle_override;    // decimal or empty
    std::string rapid_override;      // decimal or empty
    std::string ideal_seconds;       // decimal or empty
    std::int32_t insert = 1;         // 1: to be inserted; 0: to be deleted

    friend bool operator==(const SQLExportRecord&, const SQLExportRecord&) = default;
};

// Orders rows by time, machine, state ("_SH_START" first and "_SH_END" last
// among different states), number, then the remaining fields; texts compare
// byte by byte.
bool operator<(const SQLExportRecord& a, const SQLExportRecord& b);

using SQLExportedSet = std::set<SQLExportRecord>;

// The rows of one build: in build order, each row once.
class SQLRecordSink {
public:
    // Appends the record unless an equal one is already there.
    void Add(SQLExportRecord record);

    const std::vector<SQLExportRecord>& Records() const { return records_; }
    const SQLExportedSet& Set() const { return set_; }

private:
    std::vector<SQLExportRecord> records_;
    SQLExportedSet set_;
};

}  // namespace ovra
