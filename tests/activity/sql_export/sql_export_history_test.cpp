/*
 * Exports the states of a shift through the SQL queue manager and reads back what it wrote to its
 * queue file. Machine data comes from a source function if one is set, otherwise from the machine
 * registry. Clock, time zone and database connection are replaced, and the worker is not started,
 * so a test sets its settings and source, calls ExportHistory and then inspects the file.
 */
#include "activity/sql_export/sql_queue_file.h"
#include "activity/sql_export/sql_queue_manager.h"
#include "activity/sql_export/sql_statement.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/history/machine_history.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"
#include "tests/activity/sql_export/sql_fakes.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

using test::ExportSettings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr Ticks kDay = 20'000 * kTicksPerDay;  // midnight UTC

// Sets up a machine view with one setup record and a queue manager that works in a temporary
// folder. No source is set by default, so a test that wants this view exported must call UseSource
// first.
class SqlExportHistory : public ::testing::Test {
protected:
    SqlExportHistory()
    {
        SQLQueueOptions options;
        options.folder = folder_.Path();
        // Without the worker nothing sends the entries on, and the queue file can be read without
        // a second thread touching it.
        options.start_worker = false;
        options.make_connection = [] {
            return std::make_unique<test::FakeSqlConnection>(std::make_shared<test::FakeSqlDatabase>());
        };
        queue_ = std::make_unique<SQLQueueManagerImplementation>(logger_, options);
        queue_->SetSettings(ExportSettings());

        // One shift every day, 06:00 to 14:00; now is 08:00.
        for (auto& day : view_.schedule.days)
            day[0] = Shift{6 * kTicksPerHour, 8 * kTicksPerHour, {}, {}};
        auto history = std::make_shared<MachineHistory>();
        StateRecord setup;
        // The setup begins one hour into the shift and one hour before the current time, so the
        // shift start and the setup are two separate rows.
        setup.time = kDay + 7 * kTicksPerHour;
        setup.status.state = kSetupState;
        history->statuses.push_back(setup);
        view_.name = "Mill";
        view_.history = history;
        view_.states = std::make_shared<MachineStateTable>();
    }

    void UseSource()
    {
        // The function captures the fixture and returns the view as it is at the time of the call.
        // It notes each request with its settled flag, which lets a test check what was asked for,
        // or that nothing was.
        queue_->SetMachineSource([this](const MachineSpecifier& machine, bool settled) {
            asked_.emplace_back(machine, settled);
            return std::optional<SQLExportMachineView>(view_);
        });
    }

    // (form, state) of each queued entry; the queue file is then removed.
    std::vector<std::pair<SQLStatementForm, std::string>> TakeQueued()
    {
        std::vector<std::pair<SQLStatementForm, std::string>> queued;
        {
            // The inner block closes the stream before the file is removed, because Windows does
            // not delete a file that is open this way.
            std::ifstream stream(queue_->QueueFilePath(), std::ios::binary);
            QueueFileReader reader(stream, 0);
            QueueEntry entry;
            // The form is found by comparing the stored statement with those of ExportSettings, so
            // a test that reads entries here must keep these statements. The state is the fourth
            // value of a row, and at() throws if a row is shorter.
            while (reader.Next(entry) == QueueRead::entry)
                queued.emplace_back(*ExportStatementForm(ExportSettings(), entry.statement), entry.values.at(3));
        }
        std::filesystem::remove(queue_->QueueFilePath());
        return queued;
    }

    // Members are destroyed in reverse order. The queue manager stands below the clock, the folder
    // and the logger, so it is gone before the things it uses.
    test::ScopedTimeZone zone_{"UTC0"};
    ManualClock clock_{kDay + 8 * kTicksPerHour};
    ScopedClockOverride use_clock_{clock_};
    test::TempDir folder_;
    std::shared_ptr<test::RecordingLogger> logger_ = std::make_shared<test::RecordingLogger>();
    std::unique_ptr<SQLQueueManagerImplementation> queue_;
    SQLExportMachineView view_;
    std::vector<std::pair<MachineSpecifier, bool>> asked_;
};

using Form = SQLStatementForm;
using Queue = std::vector<std::pair<SQLStatementForm, std::string>>;

TEST_F(SqlExportHistory, CurrentShiftRunsOpenAndANamedShiftIsClosed)
{
    UseSource();
    const MachineSpecifier mill(0, 4, 1);
    queue_->ExportHistory(mill, ShiftPosition{});  // shift index -1: the current shift
    EXPECT_EQ(TakeQueued(), (Queue{{Form::GuardedInsert, "_SH_START"}, {Form::GuardedInsert, "_SETUP"}}));

    // This is the same shift, but now named by its position, and that closes it. Only the end row
    // is queued, as a plain insert; the start and setup rows do not come a second time, although
    // TakeQueued has removed the file that held them.
    queue_->ExportHistory(mill, view_.schedule.ShiftAt(clock_.Now()));
    EXPECT_EQ(TakeQueued(), (Queue{{Form::Insert, "_SH_END"}}));
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].first, mill);
    EXPECT_FALSE(asked_[0].second);
}

TEST_F(SqlExportHistory, SettledHistoryIsAskedForWhenSet)
{
    UseSource();
    SQLExportSettings settings = ExportSettings();
    settings.settled_history = true;
    queue_->SetSettings(settings);
    queue_->ExportHistory(MachineSpecifier(0, 4, 1), ShiftPosition{});
    ASSERT_EQ(asked_.size(), 1u);
    // The setting must reach the source as its second argument, since the source is what supplies
    // the history in that case.
    EXPECT_TRUE(asked_[0].second);
}

TEST_F(SqlExportHistory, InvalidMachineDisabledExportOrNoSourceQueueNothing)
{
    // An empty function is not the same as never setting a source: here nothing can be exported,
    // while the registry test below does not call SetMachineSource and gets its machine from the
    // registry.
    queue_->SetMachineSource({});
    queue_->ExportHistory(MachineSpecifier(0, 4, 1), ShiftPosition{});
    // The repeated call shows that the message is logged once and not for each export; the check
    // below allows exactly one line.
    queue_->ExportHistory(MachineSpecifier(0, 4, 1), ShiftPosition{});
    EXPECT_THAT(logger_->Lines(), ElementsAre(HasSubstr("no machine registry")));

    UseSource();
    // The 16 makes this specifier invalid. The list of requests stays empty, so the specifier and
    // the export setting are checked before the source is asked.
    queue_->ExportHistory(MachineSpecifier(0, 16, 1), ShiftPosition{});
    SQLExportSettings off = ExportSettings();
    off.export_enabled = false;
    queue_->SetSettings(off);
    queue_->ExportHistory(MachineSpecifier(0, 4, 1), ShiftPosition{});
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(std::filesystem::exists(queue_->QueueFilePath()));
}

TEST_F(SqlExportHistory, WithoutAHookTheRegistryEntryIsExportedSettledWhenAsked)
{
    // A setup at 07:00, then an alarm the settled history leaves out (setup
    // credit drops a trailing status that is neither production nor setup).
    struct Case {
        MachineSpecifier machine;
        bool settled;
        std::size_t rows;
    };
    // Each case has its own machine. The registry and the queue manager are shared by both rounds,
    // and rows already exported for one machine could otherwise change the count for the other.
    for (const Case& c : {Case{MachineSpecifier(3, 14, 6), false, 3}, Case{MachineSpecifier(3, 14, 7), true, 2}}) {
        SCOPED_TRACE(c.settled);
        {
            // The lock ends with this block, before ExportHistory reads the same machine. Holding
            // it longer could block the export.
            LockedMachine locked(GetMachineRegistry().GetMachine(c.machine));
            MachineConfiguration& configuration = locked.RawConfiguration();
            configuration.name = "Registry lathe";
            configuration.monitoring.department.schedule = view_.schedule;
            // Setup credit is on in both rounds, so the settled_history setting alone decides
            // whether the alarm is left out.
            configuration.monitoring.setup_credit = true;
            StateRecord setup;
            setup.time = kDay + 7 * kTicksPerHour;
            setup.status.state = kSetupState;
            StateRecord alarm;
            // The alarm at 07:30 is the last status. As it stands it gives a third row after shift
            // start and setup; the settled history ends with the setup and gives two.
            alarm.time = kDay + 7 * kTicksPerHour + 30 * kTicksPerMinute;
            alarm.status.state = kAlarmState;
            locked.History().statuses = {setup, alarm};
        }
        SQLExportSettings settings = ExportSettings();
        settings.settled_history = c.settled;
        queue_->SetSettings(settings);
        queue_->ExportHistory(c.machine, ShiftPosition{});

        std::vector<std::string> machines, states;
        {
            std::ifstream stream(queue_->QueueFilePath(), std::ios::binary);
            QueueFileReader reader(stream, 0);
            QueueEntry entry;
            while (reader.Next(entry) == QueueRead::entry) {
                machines.push_back(entry.values.at(1));
                states.push_back(entry.values.at(3));
            }
        }
        std::filesystem::remove(queue_->QueueFilePath());
        // The name comes from the configuration in the registry. "Mill" here would mean that the
        // view of the fixture had been used.
        EXPECT_THAT(machines, ::testing::Each(std::string("Registry lathe")));
        ASSERT_EQ(states.size(), c.rows);
        EXPECT_EQ(states[0], "_SH_START");
        EXPECT_EQ(states[1], "_SETUP");
        // The manager keeps its own record of exported rows, which still matches after the queue
        // file has been removed.
        EXPECT_EQ(queue_->ExportedRows(c.machine).size(), c.rows);
    }
}

}  // namespace
}  // namespace ovra
