#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// Where and how the station exports machine activity to SQL Server, and the
// part look-up's table. Texts are UTF-8. A value type: copied whole, read only
// as a copy taken under the queue manager's settings mutex.
struct SQLExportSettings {
    bool enabled = false;      // master switch: export and look-up both need it
    std::string database;      // "[server[,port]@]database" of the SQL Server log-in
    std::string user;          // log-in user name
    std::string password;      // log-in password; never logged
    std::string table;         // export table
    std::string part_column;       // value 1, part number
    std::string machine_column;    // value 2, machine name
    std::string shift_column;      // value 3, shift number
    std::string state_column;      // value 4, state text
    std::string time_column;       // value 5, date and time
    std::string detail_column;     // value 6, detail text
    std::string operator_column;   // value 7, operator id
    std::string opseq_column;      // value 8, operation sequence
    std::string number_column;     // optional: record number
    std::string feed_column;       // optional: feed override
    std::string spindle_column;    // optional: spindle override
    std::string rapid_column;      // optional: rapid override
    std::string ideal_column;      // optional: ideal cycle time in seconds
    bool export_enabled = false;   // export switch
    bool utc_times = false;        // date and time in UTC instead of local time
    bool settled_history = false;  // export the settled history; never queue deletions
    // Read only by the part look-up of edition 1.
    std::string lookup_table;
    std::string lookup_part_column;
    std::string lookup_first_limit_column;
    std::string lookup_second_limit_column;
    std::string lookup_unused_1;
    std::string lookup_machine_column;
    std::string lookup_unused_2;
    std::string lookup_unused_3;
    std::string lookup_multiplier_column;
    std::string lookup_unused_4;
    bool lookup_enabled = false;   // part look-up switch

    friend bool operator==(const SQLExportSettings&, const SQLExportSettings&) = default;
};

// The number of fixed columns every statement names (values 1 to 8).
inline constexpr std::size_t kFixedExportColumns = 8;

// [A-Za-z_][A-Za-z0-9_]*: the only table and column names the station puts
// into a statement, so a settings text can never change what it does.
bool IsSqlIdentifier(std::string_view name);

// The export columns in value order: the eight fixed ones, then each optional
// column whose name is not empty (number, feed, spindle, rapid, ideal).
std::vector<std::string> ExportColumns(const SQLExportSettings& settings);

// The first table or export column name that is no identifier (a missing
// fixed column counts too), or nothing when all are sound.
std::optional<std::string> InvalidExportName(const SQLExportSettings& settings);

// The ODBC driver through which the station reaches SQL Server.
inline constexpr std::string_view kSqlServerOdbcDriver = "FreeTDS";

// The ODBC connection string of the export log-in: DRIVER, SERVER and PORT
// from the part of `database` before '@' ("host" or "host,port"; none without
// '@'), DATABASE from the rest, UID and PWD; every value braced (BraceConnection-
// Value), every attribute ended by ';', and UTF-8 asked of the driver. Holds
// the password: never log it.
//
// Throws SqlError when a value holds '}': FreeTDS ends a braced value at the
// first "};" and keeps doubled braces as they are, so such a value would
// either reach the server altered or add attributes of its own.
std::string ExportConnectionString(const SQLExportSettings& settings,
                                   std::string_view driver = kSqlServerOdbcDriver);

}  // namespace ovra
