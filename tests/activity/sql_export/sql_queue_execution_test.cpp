/*
 * Runs ExecuteQueueFile on the test thread against a fake database and checks what gets committed,
 * logged and remembered. A queue file is a row of entries, each a statement line followed by one
 * line per value. Tests write such entries to SQL1.sys_tmp and replay them with Run; the position
 * reached is kept beside it in SQL1.sys_tmp.pos, so a later Run goes on after the entries already
 * finished. The last two tests check the retry delay and the file helpers without a queue.
 */
#include "activity/sql_export/sql_queue_file.h"
#include "activity/sql_export/sql_queue_manager.h"
#include "activity/sql_export/sql_statement.h"
#include "foundation/clock.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::ExportSettings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Values 1..13 as queue lines; value 1 is `first`.
std::string Values(const std::string& first, std::size_t count = 13)
{
    std::string lines = first + "\n";
    for (std::size_t k = 2; k <= count; ++k)
        lines += "v" + std::to_string(k) + "\n";
    return lines;
}

// The number of value lines follows ExportColumns, so an entry stays well formed when the settings
// give another set of columns.
std::string Entry(SQLStatementForm form, const std::string& first, const SQLExportSettings& settings = ExportSettings(true))
{
    return BuildExportStatement(settings, form) + "\n" + Values(first, ExportColumns(settings).size());
}

// Tests use value 1 as the label of an entry. This throws if the statement has no values or if
// value 1 was not bound as text.
std::string FirstValue(const test::FakeSqlDatabase::Statement& statement)
{
    return std::get<std::string>(statement.values.at(0));
}

// ExecuteQueueFile driven from the test thread: no worker runs.
class SqlQueueExecution : public ::testing::Test {
protected:
    void SetUp() override { Make(); }

    // Builds a new queue on the same folder: files on disk carry over, state in memory does not.
    // The connection lambda copies the database_ pointer, so a test that replaces database_ must
    // call Make again or the queue keeps using the old one.
    void Make(int attempts_before_dead = 3)
    {
        SQLQueueOptions options;
        options.folder = folder_.Path();
        options.start_worker = false;
        options.make_connection = [database = database_] {
            return std::make_unique<test::FakeSqlConnection>(database);
        };
        options.retry_pause = 0ms;
        options.first_backoff = 0ms;
        options.longest_backoff = 0ms;
        options.attempts_before_dead = attempts_before_dead;
        // Destroys the old queue first. The assignment alone would construct the new one while the
        // old one still existed on the same folder.
        queue_.reset();
        queue_ = std::make_unique<SQLQueueManagerImplementation>(logger_, options);
        queue_->SetSettings(ExportSettings(true));
    }

    void WriteTaken(const std::string& content) { folder_.WriteFile("SQL1.sys_tmp", content); }

    // True means the file is finished with, false that it must be kept and run again. Each call
    // opens the file anew at its start, so skipping finished entries depends on the queue's own
    // progress and not on the stream.
    bool Run(bool first_pass = false)
    {
        std::ifstream stream(queue_->TakenQueueFilePath(), std::ios::binary);
        return queue_->ExecuteQueueFile(stream, first_pass);
    }

    std::vector<std::string> CommittedFirstValues() const
    {
        std::vector<std::string> firsts;
        for (const auto& statement : database_->Committed())
            firsts.push_back(FirstValue(statement));
        return firsts;
    }

    test::TempDir folder_;
    std::shared_ptr<test::FakeSqlDatabase> database_ = std::make_shared<test::FakeSqlDatabase>();
    std::shared_ptr<test::RecordingLogger> logger_ = std::make_shared<test::RecordingLogger>();
    // Declared last so that it is destroyed first, while the folder and the logger still exist.
    std::unique_ptr<SQLQueueManagerImplementation> queue_;
};

TEST_F(SqlQueueExecution, BindsTextAndIntegerValuesByPosition)
{
    // Value 1 stays text though it looks like a number; value 3 binds as an
    // integer even when empty; values 9 on are integers, 0 without a number.
    std::string entry = BuildExportStatement(ExportSettings(true), SQLStatementForm::Insert) + "\n";
    for (const char* value : {"0042", "Mill", "", "_CON", "2024-03-05T07:04:09", "d", "op", "seq", "x9", " 12abc",
                              "-3", "+4", "99999999999"})
        entry += std::string(value) + "\n";
    WriteTaken(entry);

    EXPECT_TRUE(Run());
    const auto committed = database_->Committed();
    ASSERT_EQ(committed.size(), 1u);
    // "x9" does not begin with a number and gives 0, " 12abc" gives its leading 12, and
    // 99999999999 is held at the largest 32-bit integer instead of wrapping round.
    EXPECT_EQ(committed[0].values,
              (std::vector<SqlValue>{std::string("0042"), std::string("Mill"), std::int32_t{0}, std::string("_CON"),
                                     std::string("2024-03-05T07:04:09"), std::string("d"), std::string("op"),
                                     std::string("seq"), std::int32_t{0}, std::int32_t{12}, std::int32_t{-3},
                                     std::int32_t{4}, std::int32_t{2147483647}}));
}

// On a first pass the file may stem from an earlier run whose rows already reached the database,
// so a plain insert could add them twice. Entries that are guarded already, and deletes, keep
// their text.
TEST_F(SqlQueueExecution, GuardIsAddedOnTheFirstPassToPlainInsertsOnly)
{
    const SQLExportSettings settings = ExportSettings(true);
    WriteTaken(Entry(SQLStatementForm::Insert, "a") + Entry(SQLStatementForm::GuardedInsert, "b") +
               Entry(SQLStatementForm::Delete, "c"));
    const std::string guarded = BuildExportStatement(settings, SQLStatementForm::GuardedInsert);
    const std::string plain = BuildExportStatement(settings, SQLStatementForm::Insert);
    const std::string remove = BuildExportStatement(settings, SQLStatementForm::Delete);

    struct Case {
        bool first_pass;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{true, {guarded, guarded, remove}}, Case{false, {plain, guarded, remove}}}) {
        database_ = std::make_shared<test::FakeSqlDatabase>();
        // Progress left by the first case could make the second one skip entries, so each case
        // starts without any, with an empty database and a new queue.
        std::filesystem::remove(folder_.Path() / "SQL1.sys_tmp.pos");
        Make();
        EXPECT_TRUE(Run(c.first_pass));
        std::vector<std::string> texts;
        for (const auto& statement : database_->Committed())
            texts.push_back(statement.text);
        EXPECT_EQ(texts, c.texts) << c.first_pass;
    }
}

TEST_F(SqlQueueExecution, ForeignOrGarbageLinesAreLoggedAndSkipped)
{
    SQLExportSettings other_table = ExportSettings(true);
    other_table.table = "Payroll";
    // The condition holds for every row, so running this line would empty the table. Looking much
    // like a station statement must not be enough.
    const std::string delete_all = "DELETE FROM Activity WHERE 1=1 OR Part=:1";
    WriteTaken(Entry(SQLStatementForm::Insert, "first") +
               // Another table: its 13 value lines go with it.
               Entry(SQLStatementForm::Delete, "x", other_table) +
               // Not the station's statement: its 8 value lines are skipped.
               delete_all + "\n" + Values("y", 8) +
               // A line that is no statement at all is skipped alone.
               "garbage\n" + Entry(SQLStatementForm::Insert, "last"));

    EXPECT_TRUE(Run());
    EXPECT_THAT(CommittedFirstValues(), ElementsAre("first", "last"));
    // Three lines for three rejected statements: the value lines skipped along with them are not
    // reported as corrupted statements themselves.
    EXPECT_THAT(logger_->Lines(),
                ElementsAre("SQL: Corrupted SQL query \"" +
                                BuildExportStatement(other_table, SQLStatementForm::Delete) + "\"",
                            "SQL: Corrupted SQL query \"" + delete_all + "\"", "SQL: Corrupted SQL query \"garbage\""));
}

TEST_F(SqlQueueExecution, TruncatedLastEntryIsDroppedAndTheFileCountsAsDone)
{
    const std::string whole = Entry(SQLStatementForm::Insert, "whole");
    const std::string cut = Entry(SQLStatementForm::Insert, "cut");
    // Cut inside the values, and inside the last line (no line feed).
    for (const std::size_t keep : {cut.size() / 2, cut.size() - 1}) {
        database_ = std::make_shared<test::FakeSqlDatabase>();
        std::filesystem::remove(folder_.Path() / "SQL1.sys_tmp.pos");
        Make();
        // With size() - 1 just the final line feed is missing. "v13" is complete by then, but
        // without its line feed it could be the start of a longer value, so the entry is dropped
        // all the same.
        WriteTaken(whole + cut.substr(0, keep));
        EXPECT_TRUE(Run());
        EXPECT_THAT(CommittedFirstValues(), ElementsAre("whole"));
    }
    // The logger is shared by both rounds, so this looks at the last line only.
    EXPECT_THAT(logger_->Lines().back(), HasSubstr("incomplete entry"));
}

TEST_F(SqlQueueExecution, DisabledExportOrBadNamesRunNothing)
{
    WriteTaken(Entry(SQLStatementForm::Insert, "a"));
    SQLExportSettings off = ExportSettings(true);
    off.export_enabled = false;
    queue_->SetSettings(off);
    EXPECT_FALSE(Run());

    SQLExportSettings bad = ExportSettings(true);
    // Column names become part of the statement text and cannot be bound like values, so a name
    // like this has to be refused before a statement is built from it.
    bad.detail_column = "Detail;DROP TABLE Activity";
    queue_->SetSettings(bad);
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Run());
    EXPECT_TRUE(database_->Committed().empty());
    // Neither case gets as far as a log-in attempt.
    EXPECT_TRUE(database_->ConnectionStrings().empty());
    // Logged once, not on every pass.
    EXPECT_THAT(logger_->Lines(), ElementsAre(HasSubstr("\"Detail;DROP TABLE Activity\" is no valid")));
}

TEST_F(SqlQueueExecution, LogInFailureIsLoggedOnceAMinuteWithoutThePassword)
{
    ManualClock clock(1'000 * kTicksPerSecond);
    // Declared after the clock so that the override ends before the clock it refers to is
    // destroyed.
    ScopedClockOverride use_clock(clock);
    WriteTaken(Entry(SQLStatementForm::Insert, "a"));
    database_->SetLogInFails(true);

    EXPECT_FALSE(Run());
    clock.Advance(30 * kTicksPerSecond);
    EXPECT_FALSE(Run());
    clock.Advance(31 * kTicksPerSecond);
    EXPECT_FALSE(Run());
    // The tries come at 0, 30 and 61 seconds and each one attempts to connect. Only those at 0 and
    // 61 are logged, as the one at 30 falls within the minute.
    EXPECT_EQ(database_->ConnectionStrings().size(), 3u);
    // The password does reach the connection string, which gives the exact log line below its
    // meaning: it must be left out there.
    EXPECT_THAT(database_->ConnectionStrings()[0], HasSubstr("PWD={secret}"));
    const std::string line = "SQL: couldn't log in using sqlhost@Shop, username station, server unreachable";
    EXPECT_THAT(logger_->Lines(), ElementsAre(line, line));

    database_->SetLogInFails(false);
    EXPECT_TRUE(Run());
    EXPECT_THAT(CommittedFirstValues(), ElementsAre("a"));
}

TEST_F(SqlQueueExecution, FailedStatementIsLoggedRetriedWithoutRepeatsAndFinallySetAside)
{
    const std::string failing = Entry(SQLStatementForm::Insert, "bad");
    WriteTaken(Entry(SQLStatementForm::Insert, "ok") + failing + Entry(SQLStatementForm::Delete, "after"));
    database_->FailWhenFirstValueIs("bad");

    EXPECT_FALSE(Run());
    EXPECT_EQ(database_->Rollbacks(), 1);
    EXPECT_EQ(database_->Disconnects(), 1);
    const auto lines = logger_->Lines();
    // One line for the statement, one for the database's message and 13 for the values, so value k
    // stands at index k + 1.
    ASSERT_EQ(lines.size(), 2u + 13u);
    EXPECT_EQ(lines[0], BuildExportStatement(ExportSettings(true), SQLStatementForm::Insert));
    EXPECT_EQ(lines[1], "constraint violated");
    EXPECT_EQ(lines[2], "    1: bad");
    EXPECT_EQ(lines[14], "    13: v13");

    // The statement that succeeded is not run again; the failing one is,
    // until it has failed three times (this queue's limit).
    EXPECT_FALSE(Run());
    // The third failure sets the entry aside, yet this pass still returns false and leaves "after"
    // for the next one.
    EXPECT_FALSE(Run());
    EXPECT_THAT(CommittedFirstValues(), ElementsAre("ok"));
    EXPECT_THAT(logger_->Lines().back(), "SQL: statement moved to SQL1.sys_dead after 3 failed attempts");

    std::ifstream dead(queue_->DeadQueueFilePath(), std::ios::binary);
    // The dead file holds the entry byte for byte, statement and values, still in the format of a
    // queue file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dead), {}), failing);
    struct stat info {};
    ASSERT_EQ(::stat(queue_->DeadQueueFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The database still rejects "bad", so a finished pass shows that the entry set aside is no
    // longer tried.
    EXPECT_TRUE(Run());
    EXPECT_THAT(CommittedFirstValues(), ElementsAre("ok", "after"));
}

TEST_F(SqlQueueExecution, SavedProgressSurvivesARestartUnlessItIsNoEntryStart)
{
    const std::string first = Entry(SQLStatementForm::Insert, "one");
    WriteTaken(first + Entry(SQLStatementForm::Insert, "two"));

    struct Case {
        std::string saved;
        std::vector<std::string> run;
    };
    // The saved number is a byte offset. first.size() is where the second entry begins, so only
    // "two" runs. An unusable offset means starting over, which may repeat an entry but loses
    // none.
    const Case cases[] = {
        {std::to_string(first.size()) + "\n", {"two"}},
        {std::to_string(first.size() - 1) + "\n", {"one", "two"}},  // not after a line feed
        {"999999\n", {"one", "two"}},                                 // past the end
        {"junk", {"one", "two"}},
    };
    for (const Case& c : cases) {
        database_ = std::make_shared<test::FakeSqlDatabase>();
        folder_.WriteFile("SQL1.sys_tmp.pos", c.saved);
        // ExecuteQueueFile does not delete the taken file, so the same one serves every case.
        std::ifstream stream(folder_.Path() / "SQL1.sys_tmp", std::ios::binary);
        // A new queue's first pass reads the saved progress.
        SQLQueueOptions options;
        options.folder = folder_.Path();
        options.make_connection = [database = database_] {
            return std::make_unique<test::FakeSqlConnection>(database);
        };
        options.start_worker = false;
        SQLQueueManagerImplementation queue(logger_, options);
        queue.SetSettings(ExportSettings(true));
        // Saved progress is read although first_pass is false: that flag does not control it.
        EXPECT_TRUE(queue.ExecuteQueueFile(stream, false)) << c.saved;
        std::vector<std::string> run;
        for (const auto& statement : database_->Committed())
            run.push_back(FirstValue(statement));
        EXPECT_EQ(run, c.run) << c.saved;
    }
}

TEST(SqlQueueRetry, DelayDoublesUpToTheLongest)
{
    // Attempt 9 waits 2^8 = 256 seconds. Attempt 10 would wait 512 and is cut to the 300 of the
    // limit. Attempt 40 checks that a large count still ends at the limit instead of overflowing.
    const std::vector<std::pair<int, std::chrono::milliseconds>> cases = {
        {1, 1000ms}, {2, 2000ms}, {3, 4000ms}, {9, 256000ms}, {10, 300000ms}, {40, 300000ms}};
    for (const auto& [attempt, delay] : cases)
        EXPECT_EQ(RetryDelay(attempt, 1s, 5min), delay) << attempt;
}

TEST(SqlQueueFile, AppendCreatesThePrivateFileAndProgressRoundTrips)
{
    test::TempDir folder;
    const auto path = folder.Path() / "SQL1.sys";
    std::string error;
    ASSERT_TRUE(AppendQueueBytes(path, "a\n", error)) << error;
    ASSERT_TRUE(AppendQueueBytes(path, "b\n", error)) << error;
    EXPECT_EQ(test::TempDir::ReadFile(path), "a\nb\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The file is created when needed, but its folder is not. The failure comes back as false with
    // a text in error, not as an exception.
    EXPECT_FALSE(AppendQueueBytes(folder.Path() / "missing" / "SQL1.sys", "x\n", error));
    EXPECT_FALSE(error.empty());

    const auto progress = folder.Path() / "SQL1.sys_tmp.pos";
    // A missing progress file gives no value, which callers can tell apart from a saved offset of
    // 0.
    EXPECT_EQ(ReadQueueProgress(progress), std::nullopt);
    ASSERT_TRUE(WriteQueueProgress(progress, 1234));
    EXPECT_EQ(ReadQueueProgress(progress), 1234u);
}

}  // namespace
}  // namespace ovra
