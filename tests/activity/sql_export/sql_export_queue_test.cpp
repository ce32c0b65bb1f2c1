/*
 * Checks which statements an export puts in the queue file once its rows are compared with those
 * exported before for the same machine. No worker runs, so the file stays as written until a test
 * reads it. A test exports through the fixture, then takes the file's entries as (form, state)
 * pairs and removes the file, so the next look shows the following export alone. The manager still
 * remembers the exported rows after that removal, which is what makes a second export a difference
 * to the first.
 */
#include "activity/sql_export/sql_queue_file.h"
#include "activity/sql_export/sql_queue_manager.h"
#include "activity/sql_export/sql_statement.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

using test::ExportSettings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr Ticks kDay = 20'000 * kTicksPerDay;

// The first shift of the day: 06:00 to 14:00.
ShiftPosition FirstShift()
{
    ShiftPosition position;
    position.day_start = kDay;
    position.shift_index = 0;
    position.shift.start = 6 * kTicksPerHour;
    position.shift.length = 8 * kTicksPerHour;
    return position;
}

// The shift number is given apart from the hour, so a test can make a row whose shift and time
// disagree, such as hour 5 with shift 1, an hour before FirstShift begins.
SQLExportRecord Row(Ticks hour, std::string state, std::string detail = {}, std::int32_t shift = 1)
{
    SQLExportRecord record;
    record.machine = "Lathe";
    record.part_number = "P-7";
    record.shift = shift;
    record.time = kDay + hour * kTicksPerHour;
    record.state = std::move(state);
    record.detail = std::move(detail);
    return record;
}

SQLRecordSink Sink(const std::vector<SQLExportRecord>& rows)
{
    SQLRecordSink sink;
    for (const auto& row : rows)
        sink.Add(row);
    return sink;
}

// (form, state) of each queued entry, in file order.
std::vector<std::pair<SQLStatementForm, std::string>> Queued(const std::filesystem::path& path,
                                                             const SQLExportSettings& settings)
{
    std::vector<std::pair<SQLStatementForm, std::string>> entries;
    std::ifstream stream(path, std::ios::binary);
    QueueFileReader reader(stream, 0);
    QueueEntry entry;
    // Values follow the column order part, machine, shift, state, so index 3 is the state. The
    // settings must be those of the export, because the form is worked out from the statement text
    // with them; value() throws if there is none. Reading stops at the first result that isn't an
    // entry.
    while (reader.Next(entry) == QueueRead::entry)
        entries.emplace_back(ExportStatementForm(settings, entry.statement).value(), entry.values.at(3));
    return entries;
}

class SqlExportQueue : public ::testing::Test {
protected:
    SqlExportQueue()
    {
        SQLQueueOptions options;
        options.folder = folder_.Path();
        // With a worker running, entries could be delivered and gone before the test reads them.
        options.start_worker = false;
        options.make_connection = [] {
            return std::make_unique<test::FakeSqlConnection>(std::make_shared<test::FakeSqlDatabase>());
        };
        queue_ = std::make_unique<SQLQueueManagerImplementation>(logger_, options);
    }

    void Export(const MachineSpecifier& machine, const std::vector<SQLExportRecord>& rows, bool built = true)
    {
        queue_->QueueExportedRows(machine, settings_, Sink(rows), built, FirstShift());
    }

    // Queued closes its stream on return, before the file is removed. Call this between two
    // exports, or the second look also shows the first export's entries.
    std::vector<std::pair<SQLStatementForm, std::string>> TakeQueued()
    {
        auto entries = Queued(queue_->QueueFilePath(), settings_);
        std::filesystem::remove(queue_->QueueFilePath());
        return entries;
    }

    // Members are destroyed in reverse order, so the folder must stay declared before the queue
    // that writes into it.
    test::TempDir folder_;
    std::shared_ptr<test::RecordingLogger> logger_ = std::make_shared<test::RecordingLogger>();
    std::unique_ptr<SQLQueueManagerImplementation> queue_;
    SQLExportSettings settings_ = ExportSettings();
    const MachineSpecifier lathe_{0, 1, 2};
};

using Form = SQLStatementForm;
using Queue = std::vector<std::pair<SQLStatementForm, std::string>>;

TEST_F(SqlExportQueue, FirstExportIsGuardedAndAnUnchangedOneQueuesNothing)
{
    const std::vector<SQLExportRecord> rows = {Row(6, "_SH_START"), Row(7, "_CON")};
    Export(lathe_, rows);
    EXPECT_EQ(TakeQueued(), (Queue{{Form::GuardedInsert, "_SH_START"}, {Form::GuardedInsert, "_CON"}}));

    Export(lathe_, rows);
    // TakeQueued removed the file, so its absence shows that the second export wrote nothing at
    // all.
    EXPECT_FALSE(std::filesystem::exists(queue_->QueueFilePath()));
    EXPECT_EQ(queue_->ExportedRows(lathe_).size(), 2u);
}

TEST_F(SqlExportQueue, ChangedRowsOfTheCurrentShiftAreDeletedThenTheNewOnesInserted)
{
    Export(lathe_, {Row(5, "_COFF", "", 0),  // outside the shift
                    Row(5, "_SETUP"),        // shift 1 but before its start
                    Row(6, "_SH_START"), Row(7, "_CON", "first")});
    TakeQueued();

    // Compared with the first export, _SH_START is equal and stays, _CON has a new detail and so
    // is deleted and inserted, and _COFF is new. The two rows at hour 5 are missing here too, yet
    // get no delete, because they lie outside the current shift.
    Export(lathe_, {Row(6, "_SH_START"), Row(7, "_CON", "second"), Row(8, "_COFF")});
    EXPECT_EQ(TakeQueued(), (Queue{{Form::Delete, "_CON"}, {Form::Insert, "_CON"}, {Form::Insert, "_COFF"}}));
}

TEST_F(SqlExportQueue, SettledHistoryNeverDeletes)
{
    settings_.settled_history = true;
    Export(lathe_, {Row(7, "_CON", "first")});
    TakeQueued();
    // The same change of detail as above would give a delete and an insert; here the old row stays
    // and only the new one is added.
    Export(lathe_, {Row(7, "_CON", "second")});
    EXPECT_EQ(TakeQueued(), (Queue{{Form::Insert, "_CON"}}));
}

TEST_F(SqlExportQueue, MachinesOfDifferentServersKeepTheirOwnRows)
{
    // Differs from lathe_ in its first number only, so a key made from the other two would mix up
    // the machines.
    const MachineSpecifier other_server{1, 1, 2};
    Export(lathe_, {Row(7, "_CON")});
    TakeQueued();
    Export(other_server, {Row(7, "_SETUP")});
    // No delete of the first server's row, and a first export of its own.
    EXPECT_EQ(TakeQueued(), (Queue{{Form::GuardedInsert, "_SETUP"}}));
    EXPECT_EQ(queue_->ExportedRows(lathe_).begin()->state, "_CON");
}

TEST_F(SqlExportQueue, FailedWriteOrBuildQueuesNothingAndKeepsTheExportedRows)
{
    // With built false the rows may be incomplete, so they must neither be queued nor remembered
    // as exported.
    Export(lathe_, {Row(7, "_CON")}, false);
    EXPECT_FALSE(std::filesystem::exists(queue_->QueueFilePath()));
    EXPECT_TRUE(queue_->ExportedRows(lathe_).empty());

    // A folder where the queue file should be cannot be appended to.
    std::filesystem::create_directory(queue_->QueueFilePath());
    Export(lathe_, {Row(7, "_CON")});
    EXPECT_TRUE(queue_->ExportedRows(lathe_).empty());
    EXPECT_THAT(logger_->Lines(), ElementsAre(HasSubstr("building the export rows failed"),
                                              HasSubstr("couldn't append to")));

    std::filesystem::remove(queue_->QueueFilePath());
    // Still guarded: neither failed attempt counted as the first export. Had the rows been
    // remembered, this export would have found no difference and they would never have been
    // queued.
    Export(lathe_, {Row(7, "_CON")});
    EXPECT_EQ(TakeQueued(), (Queue{{Form::GuardedInsert, "_CON"}}));
}

TEST_F(SqlExportQueue, LaterExportsAppendAfterEarlierOnes)
{
    Export(lathe_, {Row(6, "_SH_START")});
    // The first file is left in place on purpose. _SH_START is already exported and isn't
    // repeated, so the second export adds only its two plain inserts behind the guarded one.
    Export(lathe_, {Row(6, "_SH_START"), Row(7, "_CON"), Row(8, "_COFF")});
    EXPECT_EQ(TakeQueued(),
              (Queue{{Form::GuardedInsert, "_SH_START"}, {Form::Insert, "_CON"}, {Form::Insert, "_COFF"}}));
}

}  // namespace
}  // namespace ovra
