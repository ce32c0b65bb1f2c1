/*
 * Checks how a machine's history becomes export rows: status changes, cycle counts, standards,
 * overrides, operators and operation sequences, each placed by its time in the shift. Most tests
 * fill a MachineHistory, run BuildRecords through Build and compare the rows in build order, with
 * times turned into minutes after the shift start. AddRecord is also tested alone for the ideal
 * seconds. The last test passes built rows on to a queue manager and reads the queue file back,
 * which joins building and comparing as a real export does.
 */
#include "activity/sql_export/sql_queue_manager.h"
#include "machines/production/cycle_standard.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"
#include "activity/sql_export/sql_queue_file.h"
#include "activity/sql_export/sql_statement.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/support/temp_dir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::ExportSettings;

constexpr Ticks kDay = 20'000 * kTicksPerDay;
constexpr Ticks kMinute = kTicksPerMinute;
const Ticks kShiftStart = kDay + 6 * kTicksPerHour;

// Shift index 0 appears as shift 1 in the rows. The shift's start counts from day_start, so it
// begins at kShiftStart and ends 480 minutes later.
ShiftPosition FirstShift()
{
    ShiftPosition position;
    position.day_start = kDay;
    position.shift_index = 0;
    position.shift.start = 6 * kTicksPerHour;
    position.shift.length = 8 * kTicksPerHour;
    return position;
}

// Minutes may be negative for a record before the shift. The default count of -1 means no count:
// such a record leads to no _CYCOUNT row, while a count of 0 does.
StateRecord Status(Ticks minutes, StateId state, std::uint8_t cycle = kCycleOff, std::int32_t count = -1,
                   std::string comment = {})
{
    StateRecord record;
    record.time = kShiftStart + minutes * kMinute;
    record.status.state = state;
    record.status.cycle = cycle;
    record.count = count;
    record.comment = std::move(comment);
    return record;
}

// (minutes after the shift start, state, detail) of each row in build order.
struct Row {
    Ticks minutes;
    std::string state;
    std::string detail;
    friend bool operator==(const Row&, const Row&) = default;
};

// GoogleTest finds this through the namespace of Row and prints readable rows when a comparison
// fails; without it the output would be raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "{" << row.minutes << ", " << row.state << ", " << row.detail << "}";
}

// Also checks what all rows share, the shift number and the machine name, so the tests compare
// only time, state and detail. The checks are EXPECTs, so the rows built so far are returned even
// after a failure and the caller's comparison shows them.
std::vector<Row> Build(const MachineHistory& history, bool close_shift = false,
                       const SQLExportSettings& settings = ExportSettings())
{
    SQLRecordSink sink;
    const MachineStateTable states;
    EXPECT_TRUE(SQLQueueManagerImplementation::BuildRecords(settings, "Mill", history, states, FirstShift(), sink,
                                                            close_shift));
    std::vector<Row> rows;
    for (const auto& record : sink.Records()) {
        EXPECT_EQ(record.shift, 1);
        EXPECT_EQ(record.machine, "Mill");
        // Whole minutes only: a row 90 seconds after the start would read 1, so the tests use
        // times on the full minute.
        rows.push_back({(record.time - kShiftStart) / kMinute, record.state, record.detail});
    }
    return rows;
}

TEST(SqlExportRows, EmptyShiftStillHasItsStartAndNamedEnd)
{
    MachineHistory history;
    history.statuses.push_back(Status(-60, kSetupState));  // before the shift: passed over
    EXPECT_EQ(Build(history), (std::vector<Row>{{0, "_SH_START", ""}}));
    // Closing the shift adds the end row at 8 hours times 60, minute 480, although no status falls
    // within the shift.
    EXPECT_EQ(Build(history, true), (std::vector<Row>{{0, "_SH_START", ""}, {480, "_SH_END", ""}}));

    SQLExportSettings off = ExportSettings();
    off.export_enabled = false;
    // Build expects BuildRecords to return true here as well: a switched-off export is a success
    // without rows, not a failed build.
    EXPECT_EQ(Build(history, true, off), std::vector<Row>{});
}

TEST(SqlExportRows, StatusRowsFollowChangesOfStateCommentAndFlags)
{
    MachineHistory history;
    StateRecord first = Status(1, kSetupState);
    first.status.locked = 1;
    StateRecord same = Status(2, kSetupState);  // unlocked: the lock rule names it
    StateRecord quiet = Status(3, kSetupState); // nothing changed: no row
    StateRecord commented = Status(4, kSetupState, kCycleOff, -1, "waiting for tool");
    StateRecord idle = Status(5, kProductionState);  // production: always a row
    StateRecord spindle = Status(6, kProductionState);
    spindle.status.spindle = 1;
    spindle.status.dprint = 1;
    history.statuses = {first, same, quiet, commented, idle, spindle};

    // The lock state is named only where it differs from the row before, so the row at minute 4
    // has the comment alone. Minute 3 repeats minute 2 in state, comment and flags and is left
    // out. Minute 6 has the state of minute 5, but its flags fill the detail.
    EXPECT_EQ(Build(history), (std::vector<Row>{{0, "_SH_START", ""},
                                               {1, "_SETUP", " - LOCKED"},
                                               {2, "_SETUP", " - UNLOCKED"},
                                               {4, "_SETUP", "waiting for tool"},
                                               {5, "_COFF", ""},
                                               {6, "_COFF", "_DPRINT_ - SPINDLE_ON"}}));
}

TEST(SqlExportRows, CycleCountsBecomeRowsWithTheStandardsBand)
{
    MachineHistory history;
    CycleStandard standard;
    standard.SetMinMaxLimits(50, 70);
    // Dated a minute before the shift: the standard in force when the shift starts must be picked
    // up, or the count rows would lack the limits 50 and 70.
    history.standards.push_back({kShiftStart - kMinute, standard, 0, 0});
    history.statuses = {Status(1, kProductionState, kCycleOn, 3),
                        // Counting again: only the earlier count's row, at this time.
                        Status(2, kProductionState, kCycleOn, 4),
                        Status(3, kProductionState, kCycleOff),
                        // The last record counts: its own row, whatever its time.
                        Status(4, kProductionState, kCycleOn, 0)};
    // A count is written when the next record arrives and carries that record's time. Count 3 from
    // minute 1 appears at minute 2, and count 4 from minute 2 appears at minute 3, ahead of that
    // minute's _COFF. The record at minute 2 has no status row of its own, since the state is
    // still _CON. Count 0 at minute 4 has no later record to close it, so it is written at once.
    EXPECT_EQ(Build(history), (std::vector<Row>{{0, "_SH_START", ""},
                                               {1, "_CON,_CYCOUNT", " - UNLOCKED"},
                                               {2, "_CYCOUNT,3,50,70", ""},
                                               {3, "_CYCOUNT,4,50,70", ""},
                                               {3, "_COFF", ""},
                                               {4, "_CON,_CYCOUNT", ""},
                                               {4, "_CYCOUNT,0,50,70", ""}}));
}

TEST(SqlExportRows, OtherSeriesAddRowsUnderTheCurrentStateWithTheirValues)
{
    // The optional columns must be named, because a value without its column stays empty, as the
    // ideal seconds do in IdealSecondsByStandardType.
    SQLExportSettings settings = ExportSettings(true);
    MachineHistory history;
    history.statuses = {Status(1, kSetupState)};
    CycleStandard rate;
    rate.SetPartNumber("P-9");
    rate.type = CycleStandardType::CycleRate;
    rate.primary = 7200;  // 72 parts an hour: 50 s a part
    history.standards = {{kShiftStart + 2 * kMinute, rate, 0, 0}};
    OverrideValues overrides;
    overrides.feed_override = -5;
    overrides.spindle_override = 90;
    history.overrides = {{kShiftStart + 3 * kMinute, overrides}};
    history.operators = {{kShiftStart + 4 * kMinute, "Ann"}};
    history.operation_sequences = {{kShiftStart + 5 * kMinute, "OP20"}};
    // Job numbers add no row of their own: seven entries including the shift start, but six rows.
    history.job_numbers = {{kShiftStart + 6 * kMinute, "J1"}};

    SQLRecordSink sink;
    const MachineStateTable states;
    ASSERT_TRUE(SQLQueueManagerImplementation::BuildRecords(settings, "Mill", history, states, FirstShift(), sink,
                                                            false));
    const auto& rows = sink.Records();
    // An ASSERT, because the lines below index up to rows[5] and would read past the end of a
    // shorter list.
    ASSERT_EQ(rows.size(), 6u);  // start, status, standard, overrides, operator, sequence
    EXPECT_EQ(rows[2].part_number, "P-9");
    EXPECT_EQ(rows[2].ideal_seconds, "50");
    // A new standard isn't a status change, so its row repeats the state in force, _SETUP from
    // minute 1.
    EXPECT_EQ(rows[2].state, "_SETUP");
    EXPECT_EQ(rows[3].feed_override, "0");  // a negative feed reads 0
    EXPECT_EQ(rows[3].spindle_override, "90");
    // Never set in the history, so it stays empty instead of reading 0, which would look like a
    // real override.
    EXPECT_EQ(rows[3].rapid_override, "");
    // The operator came at minute 4 and the sequence at minute 5: each row carries on the latest
    // value of the other series.
    EXPECT_EQ(rows[5].operator_id, "Ann");
    EXPECT_EQ(rows[5].operation_sequence, "OP20");
    EXPECT_EQ(rows[5].number, 0);
}

TEST(SqlExportRows, IdealSecondsByStandardType)
{
    struct Case {
        CycleStandardType type;
        std::int32_t primary;
        std::int32_t secondary;
        const char* ideal;
    };
    // MinMax takes the middle, (40 + 60) / 2 = 50. Ideal takes the primary value and ignores the
    // secondary. CycleRate divides 360000 by the rate in hundredths of a part an hour: 360000 / 7
    // = 51428.57, cut to 51428. A rate of 0 gives 0, so there is no division by zero.
    const Case cases[] = {
        {CycleStandardType::MinMax, 40, 60, "50"},
        {CycleStandardType::Ideal, 45, 10, "45"},
        {CycleStandardType::CycleCount, 30, 10, "0"},
        {CycleStandardType::CycleRate, 0, 10, "0"},
        {CycleStandardType::CycleRate, 7, 10, "51428"},
    };
    for (const Case& c : cases) {
        CycleStandard standard;
        standard.type = c.type;
        standard.primary = c.primary;
        standard.secondary = c.secondary;
        SQLRecordSink sink;
        SQLQueueManagerImplementation::AddRecord(sink, ExportSettings(true), "Mill", 0, 1, "_CON", "", standard,
                                                 OverrideValues{}, "", "");
        EXPECT_EQ(sink.Records().at(0).ideal_seconds, c.ideal) << static_cast<int>(c.type) << " " << c.primary;
    }
    // Without the column the value stays empty.
    SQLRecordSink sink;
    SQLQueueManagerImplementation::AddRecord(sink, ExportSettings(false), "Mill", 0, 1, "_CON", "", CycleStandard{},
                                             OverrideValues{}, "", "");
    EXPECT_EQ(sink.Records().at(0).ideal_seconds, "");
}

// Build and queue as an export does, twice: what reaches the queue file is
// only the difference.
TEST(SqlExportRows, RepeatedExportsQueueOnlyWhatChanged)
{
    test::TempDir folder;
    SQLQueueOptions options;
    options.folder = folder.Path();
    options.start_worker = false;
    options.make_connection = [] {
        return std::make_unique<test::FakeSqlConnection>(std::make_shared<test::FakeSqlDatabase>());
    };
    SQLQueueManagerImplementation queue(std::make_shared<test::RecordingLogger>(), options);
    const SQLExportSettings settings = ExportSettings();
    const MachineStateTable states;
    const MachineSpecifier machine(0, 2, 5);

    // Each call builds the rows anew, as separate exports do, and returns what this call alone
    // added to the file. The queue lives outside the lambda because it remembers the rows between
    // calls.
    const auto export_history = [&](const MachineHistory& history) {
        SQLRecordSink sink;
        const bool built =
            SQLQueueManagerImplementation::BuildRecords(settings, "Mill", history, states, FirstShift(), sink, false);
        queue.QueueExportedRows(machine, settings, sink, built, FirstShift());
        std::vector<std::pair<SQLStatementForm, std::string>> queued;
        std::ifstream stream(queue.QueueFilePath(), std::ios::binary);
        QueueFileReader reader(stream, 0);
        QueueEntry entry;
        // Index 5 is the detail, after part, machine, shift, state and time.
        while (reader.Next(entry) == QueueRead::entry)
            queued.emplace_back(*ExportStatementForm(settings, entry.statement), entry.values.at(5));
        // The stream must be closed first, since Windows doesn't remove a file that is open. When
        // nothing was queued there is no file, and remove then just returns false.
        stream.close();
        std::filesystem::remove(queue.QueueFilePath());
        return queued;
    };

    MachineHistory history;
    history.statuses = {Status(1, kSetupState, kCycleOff, -1, "first")};
    EXPECT_EQ(export_history(history).size(), 2u);  // shift start and the status
    EXPECT_TRUE(export_history(history).empty());

    history.statuses.back().comment = "second";
    using Form = SQLStatementForm;
    // The delete carries the old detail in full, lock text included, because that is the text the
    // row was exported with.
    EXPECT_EQ(export_history(history), (std::vector<std::pair<Form, std::string>>{
                                           {Form::Delete, "first - UNLOCKED"}, {Form::Insert, "second - UNLOCKED"}}));
}

}  // namespace
}  // namespace ovra
