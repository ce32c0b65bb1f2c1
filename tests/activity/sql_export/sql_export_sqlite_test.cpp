/*
 * Runs the export queue end to end: rows are queued, the worker thread sends them over ODBC, and
 * the test queries the SQLite table for the result. Delivery happens on another thread, so the
 * tests poll with a deadline and never expect a row right after Export. Settings must be changed
 * before Start, which hands them to the queue. All tests are skipped on machines without the
 * SQLite ODBC driver.
 */
#include "activity/sql_export/sql_queue_manager.h"
#include "activity/sql_export/sql_statement.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/activity/sql_export/sql_sqlite_odbc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;
using ::testing::HasSubstr;

constexpr Ticks kShiftDay = 19'787 * kTicksPerDay;  // 2024-03-05, UTC

SQLExportRecord Row(int hour, std::string state, std::string detail = {})
{
    SQLExportRecord record;
    record.part_number = "0042";
    record.machine = "Mill 3";
    record.shift = 1;
    record.time = kShiftDay + hour * kTicksPerHour;
    record.state = std::move(state);
    record.detail = std::move(detail);
    record.operator_id = "7";
    return record;
}

// The export queue with its worker and a real ODBC connection to SQLite.
class SqlExportSqlite : public ::testing::Test {
protected:
    // The skip returns from SetUp before the database is used, and GoogleTest then doesn't run the
    // test body.
    void SetUp() override
    {
        if (!test::SqliteOdbcDatabase::DriverInstalled())
            GTEST_SKIP() << "SQLite ODBC driver not installed";
        database_.Run({"CREATE TABLE Activity(Part TEXT, Machine TEXT, Shift INTEGER, State TEXT, At TEXT, "
                       "Detail TEXT, Operator TEXT, OpSeq TEXT)"});
        // Makes the expected time texts independent of the time zone of the test machine.
        settings_.utc_times = true;
        current_.day_start = kShiftDay;
        current_.shift_index = 0;
        current_.shift.start = 6 * kTicksPerHour;
        current_.shift.length = 8 * kTicksPerHour;
    }

    // The connection string callback uses the fixture through this, so the returned queue must be
    // destroyed before the fixture. The tests ensure this by holding it in a local variable.
    std::unique_ptr<SQLQueueManagerImplementation> Start()
    {
        SQLQueueOptions options;
        options.folder = database_.Folder().Path();
        options.connection_string = [this](const SQLExportSettings&) { return database_.ConnectionString(); };
        options.retry_pause = 1ms;
        // First and longest are equal, so the wait between attempts doesn't grow and a retry soon
        // follows the creation of the missing table.
        options.first_backoff = 20ms;
        options.longest_backoff = 20ms;
        // However slow the test machine, the entry is not set aside before
        // the test has made its table.
        options.attempts_before_dead = 1000;
        auto queue = std::make_unique<SQLQueueManagerImplementation>(logger_, options);
        queue->SetSettings(settings_);
        return queue;
    }

    // The machine is the same in each call, so a second export in a test is compared with the
    // first. The settings passed here should match those given in Start.
    void Export(SQLQueueManagerImplementation& queue, const std::vector<SQLExportRecord>& rows)
    {
        SQLRecordSink sink;
        for (const auto& row : rows)
            sink.Add(row);
        queue.QueueExportedRows(MachineSpecifier(0, 3, 1), settings_, sink, true, current_);
    }

    // Waits until the query gives `expected` (or half a minute passes) and
    // returns what it gave last.
    Rows WaitForRows(const std::string& query, const Rows& expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        Rows rows = database_.Query(query);
        while (rows != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
            rows = database_.Query(query);
        }
        return rows;
    }

    test::SqliteOdbcDatabase database_;
    SQLExportSettings settings_ = test::ExportSettings();
    ShiftPosition current_;
    std::shared_ptr<test::RecordingLogger> logger_ = std::make_shared<test::RecordingLogger>();
};

TEST_F(SqlExportSqlite, QueuedRowsArriveAndChangesReplaceTheirRows)
{
    // A row an earlier run already delivered: the guard keeps it single.
    {
        // The block ends this connection before the worker opens its own, so the two don't compete
        // for SQLite's write lock.
        OdbcConnection connection;
        connection.Connect(database_.ConnectionString());
        // The values must equal what the export will send for Row(6, "_SH_START") in every column,
        // down to the empty detail and sequence, or the guard would see a different row and add a
        // second one.
        connection.Execute("INSERT INTO Activity VALUES(:1,:2,:3,:4,:5,:6,:7,:8)",
                           {std::string("0042"), std::string("Mill 3"), std::int32_t{1}, std::string("_SH_START"),
                            std::string("2024-03-05T06:00:00"), std::string(), std::string("7"), std::string()});
        connection.Commit();
    }
    auto queue = Start();
    Export(*queue, {Row(6, "_SH_START"), Row(7, "_CON", "first")});
    const std::string query = "SELECT Part, Machine, Shift, typeof(Shift), State, At, Detail FROM Activity ORDER BY At";
    // Two rows, not three: the _SH_START from the export met the one already there. The part
    // number keeps its leading zeros because it is sent as text.
    EXPECT_EQ(WaitForRows(query, {{"0042", "Mill 3", "1", "integer", "_SH_START", "2024-03-05T06:00:00", ""},
                                  {"0042", "Mill 3", "1", "integer", "_CON", "2024-03-05T07:00:00", "first"}}),
              (Rows{{"0042", "Mill 3", "1", "integer", "_SH_START", "2024-03-05T06:00:00", ""},
                    {"0042", "Mill 3", "1", "integer", "_CON", "2024-03-05T07:00:00", "first"}}));

    // The DELETE finds the old row by all its values.
    Export(*queue, {Row(6, "_SH_START"), Row(7, "_CON", "second"), Row(8, "_COFF")});
    const std::string states = "SELECT State, Detail FROM Activity ORDER BY At";
    EXPECT_EQ(WaitForRows(states, {{"_SH_START", ""}, {"_CON", "second"}, {"_COFF", ""}}),
              (Rows{{"_SH_START", ""}, {"_CON", "second"}, {"_COFF", ""}}));
}

TEST_F(SqlExportSqlite, FailingStatementIsLoggedAndRetriedUntilItSucceeds)
{
    // This table doesn't exist yet, so the insert fails until the test creates it below.
    settings_.table = "Later";
    auto queue = Start();
    Export(*queue, {Row(7, "_CON")});

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The worker logs the statement, the driver's error and then the values,
    // one line at a time: wait for the first value, not the statement alone.
    auto failed = [&] {
        const auto lines = logger_->Lines();
        return lines.size() >= 3 && lines[0].find("INSERT INTO Later(") == 0;
    };
    while (!failed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(failed());
    const auto lines = logger_->Lines();
    EXPECT_THAT(lines.at(1), HasSubstr("Later"));  // the driver's text names the missing table
    // Values are numbered from 1, like the placeholders in the statement.
    EXPECT_EQ(lines.at(2), "    1: 0042");

    database_.Run({"CREATE TABLE Later(Part TEXT, Machine TEXT, Shift INTEGER, State TEXT, At TEXT, Detail TEXT, "
                   "Operator TEXT, OpSeq TEXT)"});
    // No second Export is made: the row can only come from the entry that failed before and stayed
    // in the queue.
    EXPECT_EQ(WaitForRows("SELECT Part, State FROM Later", {{"0042", "_CON"}}), (Rows{{"0042", "_CON"}}));
    EXPECT_FALSE(std::filesystem::exists(database_.Folder().Path() / "SQL1.sys_dead"));
}

}  // namespace
}  // namespace ovra
