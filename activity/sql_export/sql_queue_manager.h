#pragma once

#include "activity/sql_export/sql_export_record.h"
#include "activity/sql_export/sql_export_settings.h"
#include "activity/sql_export/sql_queue_file.h"
#include "machines/registry/machine_specifier.h"
#include "machines/production/shift_schedule.h"
#include "platform/core/sql_connection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace ovra {

class ILogger;
class MachineHistory;
class MachineStateTable;
struct CycleStandard;
struct MachineConfiguration;
struct OverrideValues;

// The process-wide SQL export: machine activity queued as statements in
// "SQL1.sys" and run on SQL Server by a worker thread, and the part look-up.
class SQLQueueManager {
public:
    // Replaces the settings; the worker and the export read them at their
    // next use.
    virtual void SetSettings(SQLExportSettings settings) = 0;
    // Queues what changed in one machine's shift since its previous export.
    // A negative shift index asks for the current shift.
    virtual void ExportHistory(MachineSpecifier machine, ShiftPosition shift) = 0;
    // True when the database supplied the part's standard.
    virtual bool LookUpPart(const MachineConfiguration& machine, CycleStandard& standard) = 0;

    // The one queue, made (with its worker) on first use with the shared
    // logger and destroyed at process exit.
    static SQLQueueManager& Instance();

protected:
    ~SQLQueueManager() = default;
};

// What an export reads of one machine, copied under the machine's lock: its
// name, the history snapshot (the settled history when asked for), its state
// table and its shift schedule.
struct SQLExportMachineView {
    std::string name;
    std::shared_ptr<const MachineHistory> history;
    std::shared_ptr<const MachineStateTable> states;
    ShiftSchedule schedule;
};

// Gives the view of a machine (the registry's default entry for an absent
// one), `settled` asking for the settled history; none when it cannot.
using SQLExportMachineSource =
    std::function<std::optional<SQLExportMachineView>(const MachineSpecifier& machine, bool settled)>;

// The station's source: the machine's registry entry (the shared default
// entry for a machine without one), copied under the entry's own lock, which
// is released before the view is returned.
std::optional<SQLExportMachineView> RegistryExportMachineView(const MachineSpecifier& machine, bool settled);

// How a queue reaches its files and database; tests replace the parts.
struct SQLQueueOptions {
    // Folder of "SQL1.sys"; empty: the program folder.
    std::filesystem::path folder;
    // The worker's connection; empty: an ODBC connection.
    std::function<std::unique_ptr<SqlConnection>()> make_connection;
    // The log-in string; empty: ExportConnectionString for FreeTDS.
    std::function<std::string(const SQLExportSettings&)> connection_string;
    // Pause before the next try while export is off or the log-in fails.
    std::chrono::milliseconds retry_pause{1000};
    // Pause after a failed statement: doubles from the first to the longest.
    std::chrono::milliseconds first_backoff{1000};
    std::chrono::milliseconds longest_backoff{std::chrono::minutes(5)};
    // Failed attempts after which an entry goes to "SQL1.sys_dead".
    int attempts_before_dead = 10;
    // Between two log lines of a log-in that keeps failing.
    std::chrono::milliseconds login_log_interval{std::chrono::minutes(1)};
    // Where ExportHistory finds machines; empty: the machine registry.
    SQLExportMachineSource machine_source;
    // Tests that drive ExecuteQueueFile themselves start no worker.
    bool start_worker = true;
};

// The pause after the `attempt`-th failure (1-based) of one entry.
std::chrono::milliseconds RetryDelay(int attempt, std::chrono::milliseconds first, std::chrono::milliseconds longest);

class SQLQueueManagerImplementation final : public SQLQueueManager {
public:
    // Starts the worker; throws std::system_error when it cannot start.
    explicit SQLQueueManagerImplementation(std::shared_ptr<ILogger> logger, SQLQueueOptions options = {});
    // Stops the worker after its current statement and joins it.
    ~SQLQueueManagerImplementation();
    SQLQueueManagerImplementation(const SQLQueueManagerImplementation&) = delete;
    SQLQueueManagerImplementation& operator=(const SQLQueueManagerImplementation&) = delete;

    void SetSettings(SQLExportSettings settings) override;
    // Builds from the machine source's view outside the machine's lock, then
    // queues the difference (QueueExportedRows).
    void ExportHistory(MachineSpecifier machine, ShiftPosition shift) override;
    // Replaces where ExportHistory finds machines; an empty source makes
    // exports queue nothing (logged once).
    void SetMachineSource(SQLExportMachineSource source);
    bool LookUpPart(const MachineConfiguration& machine, CycleStandard& standard) override;

    SQLExportSettings GetSettings() const;
    static bool IsExportEnabled(const SQLExportSettings& settings);
    static bool IsLookUpEnabled(const SQLExportSettings& settings);

    std::filesystem::path QueueFilePath() const;       // "SQL1.sys"
    std::filesystem::path TakenQueueFilePath() const;  // "SQL1.sys_tmp"
    std::filesystem::path ProgressFilePath() const;    // "SQL1.sys_tmp.pos"
    std::filesystem::path DeadQueueFilePath() const;   // "SQL1.sys_dead"

    // The rows of one machine's shift, built from a snapshot of its history:
    // the shift start, a row for every change of status, standard,
    // overrides, operator and operation sequence from the shift start on,
    // the cycle counts, and the shift end when `close_shift` is set. Adds
    // nothing when export is off. False when building stopped on an
    // exception; the rows added so far stay in the sink.
    static bool BuildRecords(const SQLExportSettings& settings, const std::string& machine_name,
                             const MachineHistory& history, const MachineStateTable& states,
                             const ShiftPosition& shift, SQLRecordSink& sink, bool close_shift);
    // One row with the values in force at its time; the optional override
    // and ideal-time values only when their columns are named.
    static void AddRecord(SQLRecordSink& sink, const SQLExportSettings& settings, const std::string& machine_name,
                          Ticks time, std::int32_t shift, std::string state, std::string detail,
                          const CycleStandard& standard, const OverrideValues& overrides,
                          const std::string& operator_id, const std::string& operation_sequence);

    // Steps after the build of an export: compares the rows with what was
    // exported for this machine before, queues the deletes (of the current
    // shift, unless the settings export the settled history) and the new
    // inserts in one append, and then remembers the rows. A failed build or
    // a failed append queues nothing and keeps what was remembered.
    void QueueExportedRows(const MachineSpecifier& machine, const SQLExportSettings& settings,
                           const SQLRecordSink& sink, bool built, const ShiftPosition& current);

    // Runs the taken queue file from the saved progress on. True when it was
    // processed to its end (the worker then deletes it); false when export is
    // off, the log-in failed, a statement failed or a stop was asked for.
    bool ExecuteQueueFile(std::istream& stream, bool first_pass);

    // With export usable, logs the worker's connection in unless it is;
    // false when export is off. Worker thread only.
    bool EnsureConnected();

    // Logs in on `connection`; logs a failure (never the password).
    bool LogIn(SqlConnection& connection, const SQLExportSettings& settings);

    // Appends one queue entry; whether the stream is still good.
    static bool WriteStatement(std::ostream& stream, const SQLExportSettings& settings, const SQLExportRecord& record,
                               bool guard);
    static bool WriteAll(std::ostream& stream, const SQLExportSettings& settings,
                         const std::vector<SQLExportRecord>& records, bool guard);

    // Copies of the remembered rows of a machine (tests).
    SQLExportedSet ExportedRows(const MachineSpecifier& machine) const;

private:
    void WorkerThread();
    // Export on and every table and column name an identifier; a bad name is
    // logged once.
    bool ExportUsable(const SQLExportSettings& settings);
    // Waits up to `duration` on the queue's condition variable; true when a
    // stop was asked for.
    bool PauseOrStop(std::chrono::milliseconds duration);
    bool RunEntry(const QueueEntry& entry, const SQLExportSettings& settings, bool first_pass);
    void SaveProgress(std::uint64_t offset);
    void LogStatementFailure(const std::string& statement, const std::string& error, const QueueEntry& entry);

    const std::shared_ptr<ILogger> logger_;
    const SQLQueueOptions options_;
    const std::filesystem::path folder_;

    // Worker thread only.
    bool connected_ = false;
    std::unique_ptr<SqlConnection> connection_;
    bool progress_loaded_ = false;     // progress_ read from the saved file, or reset by a take-over
    std::uint64_t progress_ = 0;       // offset of the next entry of the taken file
    std::uint64_t failing_entry_ = 0;  // offset of the entry that failed last
    int failed_attempts_ = 0;          // failures of that entry in a row
    std::optional<Ticks> last_login_log_;

    std::mutex queue_mutex_;
    std::condition_variable queue_wake_;
    std::atomic<bool> stop_{false};

    // Exports run one at a time under this lock; the rows last exported per
    // machine, keyed by the whole specifier so equal group and channel on two
    // servers never share rows.
    mutable std::mutex export_mutex_;
    std::map<MachineSpecifier, SQLExportedSet> exported_;

    mutable std::mutex settings_mutex_;
    SQLExportSettings settings_;
    SQLExportMachineSource machine_source_;       // guarded by settings_mutex_
    bool logged_missing_source_ = false;          // guarded by settings_mutex_
    std::optional<std::string> logged_bad_name_;  // guarded by settings_mutex_

    std::thread worker_;  // last: starts when everything above is ready
};

}  // namespace ovra
