/*
 * Checks how an export record becomes a queued SQL statement, and how records are ordered and
 * deduplicated. Settings choose the table, columns and statement form, and the record supplies one
 * value for each placeholder. Statement and values are written as one statement line followed by
 * one line per value. The queue reader then takes that text back, which works because the
 * placeholder count and the number of value lines agree. The sort order and the sink are tested on
 * records alone, without any statement.
 */
#include "activity/sql_export/sql_export_record.h"
#include "activity/sql_export/sql_queue_file.h"
#include "activity/sql_export/sql_queue_manager.h"
#include "activity/sql_export/sql_statement.h"
#include "foundation/calendar.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ovra {
namespace {

using test::ExportSettings;

// The time of day is passed as ticks since midnight: 07:04:09 is (7 * 60 + 4) * 60 + 9 = 25449
// seconds, times the ticks in a second.
Ticks UtcTime(int year, int month, int day, int hour, int minute, int second)
{
    return FromUtcDateAndTime(CalendarDate(year, month, day),
                              ((hour * 60 + minute) * 60 + second) * kTicksPerSecond);
}

TEST(SqlStatement, StatementsOfEightColumns)
{
    const SQLExportSettings settings = ExportSettings();
    // The values come from a SELECT instead of VALUES, which is what lets the guarded form append
    // a WHERE to the same text.
    EXPECT_EQ(BuildExportStatement(settings, SQLStatementForm::Insert),
              "INSERT INTO Activity(Part,Machine,Shift,State,At,Detail,Operator,OpSeq) SELECT :1,:2,:3,:4,:5,:6,:7,:8");
    // The guard inserts when no row matches in all eight columns. It reuses :1 to :8, so the entry
    // still carries eight values, not sixteen.
    EXPECT_EQ(BuildExportStatement(settings, SQLStatementForm::GuardedInsert),
              "INSERT INTO Activity(Part,Machine,Shift,State,At,Detail,Operator,OpSeq) SELECT :1,:2,:3,:4,:5,:6,:7,:8"
              " WHERE 0=(SELECT COUNT(*) FROM Activity WHERE Part=:1 AND Machine=:2 AND Shift=:3 AND State=:4 AND "
              "At=:5 AND Detail=:6 AND Operator=:7 AND OpSeq=:8)");
    EXPECT_EQ(BuildExportStatement(settings, SQLStatementForm::Delete),
              "DELETE FROM Activity WHERE Part=:1 AND Machine=:2 AND Shift=:3 AND State=:4 AND At=:5 AND Detail=:6 "
              "AND Operator=:7 AND OpSeq=:8");
}

TEST(SqlStatement, PlaceholderCountFollowsTheOptionalColumns)
{
    struct Case {
        bool optional;
        std::size_t count;
    };
    // The optional columns add five placeholders, and the count has to be the same in all three
    // forms because the same values are bound to each.
    for (const Case c : {Case{false, 8}, Case{true, 13}}) {
        const SQLExportSettings settings = ExportSettings(c.optional);
        for (const SQLStatementForm form :
             {SQLStatementForm::Insert, SQLStatementForm::GuardedInsert, SQLStatementForm::Delete}) {
            const std::string statement = BuildExportStatement(settings, form);
            EXPECT_EQ(CountQueueValues(statement), c.count) << statement;
            EXPECT_EQ(ExportStatementForm(settings, statement), form);
        }
    }
    // Only the settings' own statements are recognised.
    SQLExportSettings other = ExportSettings();
    // A near match gives no form: here the table name differs, and in the next check the five
    // optional columns do.
    other.table = "Other";
    EXPECT_EQ(ExportStatementForm(other, BuildExportStatement(ExportSettings(), SQLStatementForm::Insert)),
              std::nullopt);
    EXPECT_EQ(ExportStatementForm(ExportSettings(true), BuildExportStatement(ExportSettings(), SQLStatementForm::Delete)),
              std::nullopt);
}

TEST(SqlStatement, ValueCountReadsPlaceholdersUpToTheFirstGap)
{
    struct Case {
        const char* statement;
        std::size_t count;
    };
    // Eight is the floor, returned even for text without placeholders, and the search begins at
    // :9. The last row shows it, counting 13 although :1 to :8 are absent.
    const Case cases[] = {
        {"INSERT", 8},
        {"INSERT :1,:2,:3,:4,:5,:6,:7,:8,:9", 9},
        {"INSERT :1,:2,:3,:4,:5,:6,:7,:8,:10", 8},  // no :9, so :10 is never looked for
        {"DELETE a=:9 AND b=:10 AND c=:11 AND d=:12 AND e=:13", 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountQueueValues(c.statement), c.count) << c.statement;
}

TEST(SqlStatement, ExportTimeIsUtcOrLocalWithoutFractions)
{
    test::ScopedTimeZone zone(test::kCentralEuropeTz);
    // The added ticks are one short of a full second, so rounding instead of cutting would give
    // second 10.
    const Ticks t = UtcTime(2024, 3, 5, 7, 4, 9) + 9'999'999;
    EXPECT_EQ(FormatExportTime(t, true), "2024-03-05T07:04:09");
    EXPECT_EQ(FormatExportTime(t, false), "2024-03-05T08:04:09");
    // Winter time is one hour ahead of UTC, so 23:30 on the last day of the year must carry into
    // day, month and year.
    EXPECT_EQ(FormatExportTime(UtcTime(2024, 12, 31, 23, 30, 0), false), "2025-01-01T00:30:00");
    EXPECT_EQ(FormatExportTime(UtcTime(1970, 1, 1, 0, 0, 0), true), "1970-01-01T00:00:00");
}

// The detail holds a line feed and a carriage return to exercise their replacement, and the empty
// operation sequence must still produce a line. Fields left unset keep their defaults, and the
// number column test relies on that.
SQLExportRecord SampleRecord()
{
    SQLExportRecord record;
    record.part_number = "0042";
    record.machine = "Mill 3";
    record.shift = 2;
    record.state = "_CON";
    record.time = UtcTime(2024, 3, 5, 7, 4, 9);
    record.detail = "tool\nbroken\r";
    record.operator_id = "7";
    record.operation_sequence = "";
    record.feed_override = "100";
    record.ideal_seconds = "55";
    return record;
}

TEST(SqlStatement, QueueEntryIsByteExact)
{
    SQLExportSettings settings = ExportSettings();
    settings.utc_times = true;
    settings.feed_column = "Feed";
    settings.ideal_column = "Ideal";
    SQLExportRecord record = SampleRecord();

    std::string insert;
    AppendQueueEntry(insert, settings, record, false);
    // Line breaks inside a value become spaces, so the entry keeps its lines.
    EXPECT_EQ(insert,
              "INSERT INTO Activity(Part,Machine,Shift,State,At,Detail,Operator,OpSeq,Feed,Ideal) SELECT "
              ":1,:2,:3,:4,:5,:6,:7,:8,:9,:10\n"
              "0042\nMill 3\n2\n_CON\n2024-03-05T07:04:09\ntool broken \n7\n\n100\n55\n");

    // Zero turns the entry into a delete. It matches on the same ten columns, so its value lines
    // equal those of the insert.
    record.insert = 0;
    std::ostringstream stream;
    EXPECT_TRUE(SQLQueueManagerImplementation::WriteStatement(stream, settings, record, true));
    EXPECT_EQ(stream.str(),
              "DELETE FROM Activity WHERE Part=:1 AND Machine=:2 AND Shift=:3 AND State=:4 AND At=:5 AND Detail=:6 "
              "AND Operator=:7 AND OpSeq=:8 AND Feed=:9 AND Ideal=:10\n"
              "0042\nMill 3\n2\n_CON\n2024-03-05T07:04:09\ntool broken \n7\n\n100\n55\n");

    // What the writer wrote, the reader reads back as one entry.
    std::istringstream back(insert + stream.str());
    // The blank line of the empty value lies inside the entry and must not end it. The first
    // entry's end is the offset just past its last value line, which is where the second entry
    // starts.
    QueueFileReader reader(back, 0);
    QueueEntry entry;
    ASSERT_EQ(reader.Next(entry), QueueRead::entry);
    EXPECT_EQ(entry.values.size(), 10u);
    EXPECT_EQ(entry.end, insert.size());
    ASSERT_EQ(reader.Next(entry), QueueRead::entry);
    EXPECT_EQ(entry.values[5], "tool broken ");
    EXPECT_EQ(reader.Next(entry), QueueRead::end);
}

TEST(SqlStatement, NumberColumnWritesTheRecordNumber)
{
    SQLExportSettings settings = ExportSettings(true);
    SQLExportRecord record = SampleRecord();
    const std::vector<std::string> values = ExportValues(settings, record);
    ASSERT_EQ(values.size(), 13u);
    // The values from index 8 on belong to the optional columns: record number 0, feed override
    // 100, two fields the sample leaves empty, and ideal seconds 55.
    EXPECT_EQ(std::vector<std::string>(values.begin() + 8, values.end()),
              (std::vector<std::string>{"0", "100", "", "", "55"}));
}

// Time decides first, then machine, so A's shift end at time 2 precedes B's shift start. Within
// one time and machine the start marker comes first and the end marker last. Even "\xff", which is
// bytewise greater than "_SH_END", sorts before the end marker.
TEST(SqlExportRecord, OrderByTimeMachineThenShiftMarkersAroundOtherStates)
{
    const auto make = [](Ticks time, std::string machine, std::string state) {
        SQLExportRecord r;
        r.time = time;
        r.machine = std::move(machine);
        r.state = std::move(state);
        return r;
    };
    // Ascending order.
    const std::vector<SQLExportRecord> ordered = {
        make(1, "B", "_SH_END"),  make(2, "A", "_SH_END"), make(2, "B", "_SH_START"),
        make(2, "B", "_COFF,"),   make(2, "B", "_CON"),    make(2, "B", "\xff"),
        make(2, "B", "_SH_END"),
    };
    // Comparing every pair in both directions, and each record with itself, also proves that the
    // order is strict, as a sorted set requires.
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
    }
    // Later keys decide only among equal earlier ones; every field counts.
    SQLExportRecord a = make(5, "M", "_CON");
    SQLExportRecord b = a;
    EXPECT_FALSE(a < b || b < a);
    // The number outranks the part number: a has the greater part, yet b's higher number puts a
    // first.
    b.number = 1;
    a.part_number = "Z";
    EXPECT_TRUE(a < b);
    b = a;
    // With all else equal, a delete sorts before an insert.
    b.insert = 0;
    EXPECT_TRUE(b < a);
    b = a;
    b.ideal_seconds = "1";
    EXPECT_TRUE(a < b);
}

// The sink offers two views of the same rows: the list keeps the order of adding, the set is
// sorted. The second add of an equal record changes neither.
TEST(SqlExportRecord, SinkKeepsBuildOrderAndEachRowOnce)
{
    SQLRecordSink sink;
    SQLExportRecord late;
    late.time = 9;
    SQLExportRecord early;
    early.time = 1;
    sink.Add(late);
    sink.Add(early);
    sink.Add(late);
    ASSERT_EQ(sink.Records().size(), 2u);
    EXPECT_EQ(sink.Records()[0].time, 9);
    EXPECT_EQ(sink.Set().begin()->time, 1);
}

}  // namespace
}  // namespace ovra
