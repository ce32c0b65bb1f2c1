#include "activity/sql_export/sql_queue_manager.h"
#include "activity/sql_export/sql_statement.h"
#include "foundation/edition.h"
#include "machines/production/cycle_standard.h"
#include "machines/config/machine_configuration.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::ExportSettings;
using Statements = std::vector<test::FakeSqlDatabase::Statement>;

std::string Entry(SQLStatementForm form, const std::string& first)
{
    std::string text = BuildExportStatement(ExportSettings(), form) + "\n" + first + "\n";
    for (int k = 2; k <= 8; ++k)
        text += "v" + std::to_string(k) + "\n";
    return text;
}

std::vector<std::string> FirstValues(const Statements& statements)
{
    std::vector<std::string> firsts;
    for (const auto& statement : statements)
        firsts.push_back(std::get<std::string>(statement.values.at(0)));
    return firsts;
}

// Polls a file-system condition for up to half a minute (a loaded machine
// can hold the worker back for seconds).
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A queue with its worker running on a temporary folder and a fake database.
class SqlQueueWorker : public ::testing::Test {
protected:
    std::unique_ptr<SQLQueueManagerImplementation> Start(std::chrono::milliseconds backoff = 0ms,
                                                         SQLExportSettings settings = ExportSettings())
    {
        SQLQueueOptions options;
        options.folder = folder_.Path();
        options.make_connection = [database = database_] {
            return std::make_unique<test::FakeSqlConnection>(database);
        };
        options.retry_pause = 1ms;
        options.first_backoff = backoff;
        options.longest_backoff = backoff;
        // A statement that fails here fails until the test lets it pass,
        // however many retries a loaded machine fits in before: it never
        // goes to the dead file.
        options.attempts_before_dead = 1'000'000;
        auto queue = std::make_unique<SQLQueueManagerImplementation>(logger_, options);
        queue->SetSettings(std::move(settings));
        return queue;
    }

    bool Gone(const char* name) const { return !std::filesystem::exists(folder_.Path() / name); }

    test::TempDir folder_;
    std::shared_ptr<test::FakeSqlDatabase> database_ = std::make_shared<test::FakeSqlDatabase>();
    std::shared_ptr<test::RecordingLogger> logger_ = std::make_shared<test::RecordingLogger>();
};

TEST_F(SqlQueueWorker, LeftoverTakenFileRunsGuardedBeforeTheQueueFileIsTakenOver)
{
    folder_.WriteFile("SQL1.sys_tmp", Entry(SQLStatementForm::Insert, "leftover"));
    folder_.WriteFile("SQL1.sys", Entry(SQLStatementForm::Insert, "queued"));
    auto queue = Start();

    ASSERT_TRUE(database_->WaitFor([](const Statements& s) { return s.size() == 2; }));
    const Statements committed = database_->Committed();
    EXPECT_EQ(FirstValues(committed), (std::vector<std::string>{"leftover", "queued"}));
    // Only the file of the earlier run is guarded against rows that arrived.
    EXPECT_EQ(committed[0].text, BuildExportStatement(ExportSettings(), SQLStatementForm::GuardedInsert));
    EXPECT_EQ(committed[1].text, BuildExportStatement(ExportSettings(), SQLStatementForm::Insert));
    EXPECT_TRUE(Eventually([&] { return Gone("SQL1.sys_tmp") && Gone("SQL1.sys") && Gone("SQL1.sys_tmp.pos"); }));
}

TEST_F(SqlQueueWorker, ExportWakesTheWaitingWorker)
{
    auto queue = Start();
    SQLRecordSink sink;
    SQLExportRecord record;
    record.part_number = "woken";
    sink.Add(record);
    ShiftPosition current;
    queue->QueueExportedRows(MachineSpecifier(0, 0, 0), ExportSettings(), sink, true, current);

    ASSERT_TRUE(database_->WaitFor([](const Statements& s) { return s.size() == 1; }));
    EXPECT_EQ(FirstValues(database_->Committed()), std::vector<std::string>{"woken"});
    EXPECT_TRUE(Eventually([&] { return Gone("SQL1.sys_tmp") && Gone("SQL1.sys"); }));
}

TEST_F(SqlQueueWorker, EmptyTakenFileIsDeleted)
{
    folder_.WriteFile("SQL1.sys_tmp", "");
    auto queue = Start();
    EXPECT_TRUE(Eventually([&] { return Gone("SQL1.sys_tmp"); }));
}

TEST_F(SqlQueueWorker, DisabledExportKeepsTheFilesAndRetries)
{
    folder_.WriteFile("SQL1.sys", Entry(SQLStatementForm::Insert, "kept"));
    // Off from the start: the worker must never see export on before the
    // test turns it on.
    auto queue = Start(0ms, SQLExportSettings{});
    // Taken over, then kept while export is off.
    EXPECT_TRUE(Eventually([&] { return Gone("SQL1.sys") && !Gone("SQL1.sys_tmp"); }));
    queue->SetSettings(ExportSettings());
    ASSERT_TRUE(database_->WaitFor([](const Statements& s) { return s.size() == 1; }));
    EXPECT_TRUE(Eventually([&] { return Gone("SQL1.sys_tmp"); }));
}

TEST_F(SqlQueueWorker, StopIsPromptWhileWaitingAndWhileBackingOff)
{
    // Far below the hour of back-off, far above what a loaded machine needs
    // to wake and join a thread.
    constexpr auto kPrompt = 10s;
    {
        // One statement done and its files gone: nothing is left for the
        // worker but its wait.
        folder_.WriteFile("SQL1.sys", Entry(SQLStatementForm::Insert, "idle"));
        auto idle = Start();
        ASSERT_TRUE(database_->WaitFor([](const Statements& s) { return s.size() == 1; }));
        ASSERT_TRUE(Eventually([&] { return Gone("SQL1.sys_tmp") && Gone("SQL1.sys_tmp.pos"); }));
        const auto before = std::chrono::steady_clock::now();
        idle.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - before, kPrompt);
    }
    database_->FailWhenFirstValueIs("stuck");
    folder_.WriteFile("SQL1.sys", Entry(SQLStatementForm::Insert, "stuck"));
    auto failing = Start(1h);
    ASSERT_TRUE(Eventually([&] { return database_->Rollbacks() >= 1; }));
    const auto before = std::chrono::steady_clock::now();
    failing.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, kPrompt);
    // The unfinished file stays for the next start.
    EXPECT_FALSE(Gone("SQL1.sys_tmp"));
}

TEST_F(SqlQueueWorker, AppendsDuringProcessingWaitForTheNextTakeOver)
{
    // The first statement keeps failing, so the taken file is in use while
    // an export appends to the queue file.
    database_->FailWhenFirstValueIs("first");
    folder_.WriteFile("SQL1.sys", Entry(SQLStatementForm::Insert, "first"));
    auto queue = Start(50ms);
    ASSERT_TRUE(Eventually([&] { return Gone("SQL1.sys") && database_->Rollbacks() >= 1; }));

    SQLRecordSink sink;
    SQLExportRecord record;
    record.part_number = "second";
    sink.Add(record);
    queue->QueueExportedRows(MachineSpecifier(0, 0, 0), ExportSettings(), sink, true, ShiftPosition{});
    // Two more failed tries: the worker went round its loop at least once
    // with the appended file beside the taken one.
    const int tried = database_->Rollbacks();
    ASSERT_TRUE(Eventually([&] { return database_->Rollbacks() >= tried + 2; }));
    EXPECT_FALSE(Gone("SQL1.sys"));

    database_->FailWhenFirstValueIs("");
    ASSERT_TRUE(database_->WaitFor([](const Statements& s) { return s.size() == 2; }));
    EXPECT_EQ(FirstValues(database_->Committed()), (std::vector<std::string>{"first", "second"}));
}

TEST_F(SqlQueueWorker, PartLookUpFindsNothingAndLeavesTheStandard)
{
    auto queue = Start();
    SQLExportSettings settings = ExportSettings();
    settings.lookup_enabled = true;
    queue->SetSettings(settings);
    MachineConfiguration machine;
    machine.name = "Mill";
    CycleStandard standard;
    standard.SetPartNumber("P-1");
    standard.SetMinMaxLimits(10, 20);
    const CycleStandard before = standard;
    EXPECT_FALSE(queue->LookUpPart(machine, standard));
    EXPECT_EQ(standard, before);
    EXPECT_TRUE(database_->ConnectionStrings().empty());
}

}  // namespace
}  // namespace ovra
