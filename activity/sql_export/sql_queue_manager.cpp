/*
 * Moves exported machine rows from memory through queue files to a database worker.
 * QueueExportedRows compares a machine's new rows with those it remembers and appends the
 * difference to the queue file. WorkerThread renames that file to the taken name, runs it with
 * ExecuteQueueFile and deletes it, so new entries can gather while old ones run. The append and
 * the rename both hold queue_mutex_, whose condition variable also carries the wake-up and the
 * stop. The remembered rows have their own lock, export_mutex_, which is taken before
 * queue_mutex_.
 */
#include "activity/sql_export/sql_queue_manager.h"

#include "activity/sql_export/sql_statement.h"
#include "foundation/app_path_configuration.h"
#include "foundation/move_file_no_replace.h"
#include "machines/log/logger.h"
#include "platform/core/sql_odbc.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace ovra {
namespace {

std::filesystem::path QueueFolder(const SQLQueueOptions& options)
{
    if (!options.folder.empty())
        return options.folder;
    return AppPathConfiguration::Instance()->GetBasePath();
}

SQLQueueOptions WithDefaults(SQLQueueOptions options)
{
    // Empty callables are filled in here once, so the later code can call them without a check.
    if (!options.make_connection)
        options.make_connection = [] { return std::make_unique<OdbcConnection>(); };
    if (!options.connection_string)
        options.connection_string = [](const SQLExportSettings& settings) { return ExportConnectionString(settings); };
    if (!options.machine_source)
        options.machine_source = RegistryExportMachineView;
    return options;
}

}  // namespace

std::chrono::milliseconds RetryDelay(int attempt, std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    // With 1 s first and 300 s longest, attempts 1, 2 and 9 give 1, 2 and 256 s; attempt 10
    // doubles to 512 and is cut to 300. The loop ends once the limit is reached, so a high attempt
    // number cannot overflow the delay.
    std::chrono::milliseconds delay = first;
    for (int i = 1; i < attempt && delay < longest; ++i)
        delay *= 2;
    return std::min(delay, longest);
}

SQLQueueManager& SQLQueueManager::Instance()
{
    static SQLQueueManagerImplementation instance(GetLogger());
    return instance;
}

// The initializers of folder_ and connection_ read options_, so options_ must stay declared before
// them in the class.
SQLQueueManagerImplementation::SQLQueueManagerImplementation(std::shared_ptr<ILogger> logger, SQLQueueOptions options)
    : logger_(std::move(logger)),
      options_(WithDefaults(std::move(options))),
      folder_(QueueFolder(options_)),
      connection_(options_.make_connection()),
      machine_source_(options_.machine_source)
{
    if (options_.start_worker)
        worker_ = std::thread([this] { WorkerThread(); });
}

SQLQueueManagerImplementation::~SQLQueueManagerImplementation()
{
    {
        // Without the lock, the stop could fall between the worker's check of stop_ and its wait;
        // the wake-up would be lost and join would hang.
        std::lock_guard lock(queue_mutex_);
        stop_ = true;
        queue_wake_.notify_all();
    }
    if (worker_.joinable())
        worker_.join();
}

void SQLQueueManagerImplementation::SetSettings(SQLExportSettings settings)
{
    std::lock_guard lock(settings_mutex_);
    settings_ = std::move(settings);
}

SQLExportSettings SQLQueueManagerImplementation::GetSettings() const
{
    std::lock_guard lock(settings_mutex_);
    return settings_;
}

bool SQLQueueManagerImplementation::IsExportEnabled(const SQLExportSettings& settings)
{
    return settings.enabled && settings.export_enabled;
}

bool SQLQueueManagerImplementation::IsLookUpEnabled(const SQLExportSettings& settings)
{
    return settings.enabled && settings.lookup_enabled;
}

bool SQLQueueManagerImplementation::ExportUsable(const SQLExportSettings& settings)
{
    if (!IsExportEnabled(settings))
        return false;
    const std::optional<std::string> bad = InvalidExportName(settings);
    if (!bad)
        return true;
    bool first_time = false;
    {
        std::lock_guard lock(settings_mutex_);
        // Compared with the last name logged, so another bad name is logged again while the same
        // one stays quiet. The logger is called after the lock is released.
        first_time = logged_bad_name_ != bad;
        logged_bad_name_ = bad;
    }
    if (first_time)
        logger_->LogError(fmt::format("SQL: export disabled: \"{}\" is no valid table or column name", *bad), {});
    return false;
}

std::filesystem::path SQLQueueManagerImplementation::QueueFilePath() const { return folder_ / "SQL1.sys"; }
std::filesystem::path SQLQueueManagerImplementation::TakenQueueFilePath() const { return folder_ / "SQL1.sys_tmp"; }
std::filesystem::path SQLQueueManagerImplementation::ProgressFilePath() const { return folder_ / "SQL1.sys_tmp.pos"; }
std::filesystem::path SQLQueueManagerImplementation::DeadQueueFilePath() const { return folder_ / "SQL1.sys_dead"; }

bool SQLQueueManagerImplementation::LookUpPart(const MachineConfiguration&, CycleStandard&)
{
    // Only the full edition (1) asks the database for part standards; this
    // edition answers "not found" at once and leaves the standard alone.
    return false;
}

bool SQLQueueManagerImplementation::PauseOrStop(std::chrono::milliseconds duration)
{
    std::unique_lock lock(queue_mutex_);
    // An append also notifies this condition variable; the predicate then sends the wait back for
    // the rest of its time. The caller must not hold queue_mutex_, which is locked here.
    return queue_wake_.wait_for(lock, duration, [this] { return stop_.load(); });
}

void SQLQueueManagerImplementation::WorkerThread()
{
    namespace fs = std::filesystem;
    const fs::path queue = QueueFilePath();
    const fs::path taken = TakenQueueFilePath();
    const fs::path progress = ProgressFilePath();
    // Stays true only while the worker retries a taken file that it found at its start, left by an
    // earlier run.
    bool first_pass = true;

    while (!stop_.load()) {
        std::ifstream stream(taken, std::ios::binary);
        if (!stream.is_open()) {
            first_pass = false;
            std::unique_lock lock(queue_mutex_);
            std::error_code ec;
            if (!fs::exists(queue, ec)) {
                // The wait has no predicate: any wake-up, even a spurious one, returns to the top
                // of the loop, where the stop and the files are checked afresh.
                if (!stop_.load())
                    queue_wake_.wait(lock);
                continue;
            }
            // A taken file that exists but cannot be read blocks the
            // take-over; so does a failed move. Neither may spin.
            bool moved = false;
            if (!fs::exists(taken, ec)) {
                // Progress belongs to the taken file it was saved for.
                fs::remove(progress, ec);
                // The old progress goes before the move. The other way round, a process ending in
                // between would leave a new file with an old offset, and its first entries would
                // be skipped.
                progress_ = 0;
                progress_loaded_ = true;
                failed_attempts_ = 0;
                // Held under queue_mutex_, so no append can be under way; the next one creates a
                // new queue file.
                MoveFileNoReplace(queue, taken, ec);
                moved = !ec;
            }
            // PauseOrStop locks the same mutex, so keeping it here would deadlock.
            lock.unlock();
            if (!moved)
                PauseOrStop(options_.retry_pause);
            continue;
        }

        const bool done = ExecuteQueueFile(stream, first_pass);
        stream.close();
        // The taken file and its progress stay, and the next round opens the file again to go on
        // from there.
        if (!done)
            continue;
        std::error_code ec;
        // remove also returns false without an error when the file is already gone, which counts
        // as deleted.
        if (!fs::remove(taken, ec) && ec) {
            // Keep the progress at the end: the file must not run again.
            PauseOrStop(options_.retry_pause);
            continue;
        }
        // Removed after the taken file: if the process ends in between, the leftover progress is
        // dropped at the next take-over. In the reverse order the finished file would run again
        // from its start.
        fs::remove(progress, ec);
        progress_ = 0;
        failed_attempts_ = 0;
        first_pass = false;
    }
    if (connected_) {
        connection_->Disconnect();
        connected_ = false;
    }
}

bool SQLQueueManagerImplementation::WriteStatement(std::ostream& stream, const SQLExportSettings& settings,
                                                   const SQLExportRecord& record, bool guard)
{
    std::string entry;
    AppendQueueEntry(entry, settings, record, guard);
    stream.write(entry.data(), static_cast<std::streamsize>(entry.size()));
    return stream.good();
}

bool SQLQueueManagerImplementation::WriteAll(std::ostream& stream, const SQLExportSettings& settings,
                                             const std::vector<SQLExportRecord>& records, bool guard)
{
    for (const SQLExportRecord& record : records)
        WriteStatement(stream, settings, record, guard);
    // A failed stream stays failed and ignores later writes, so one check at the end covers all
    // the records.
    return stream.good();
}

void SQLQueueManagerImplementation::QueueExportedRows(const MachineSpecifier& machine,
                                                      const SQLExportSettings& settings, const SQLRecordSink& sink,
                                                      bool built, const ShiftPosition& current)
{
    if (!built) {
        logger_->LogError("SQL: building the export rows failed; nothing queued", {});
        return;
    }
    std::lock_guard export_lock(export_mutex_);
    const auto found = exported_.find(machine);
    static const SQLExportedSet kNone;
    const SQLExportedSet& exported = found == exported_.end() ? kNone : found->second;

    std::string entries;
    // With nothing remembered, as after a restart, the database may already hold these rows, so
    // each insert is guarded against adding a row twice.
    const bool guard = exported.empty();
    if (!settings.settled_history) {
        // Only rows of the shift running now may be withdrawn: rows of
        // earlier shifts are history the database keeps.
        const std::int32_t shift_number = current.shift_index + 1;
        // The shift number alone would also match the same shift of an earlier day; the start time
        // rules those rows out.
        const Ticks shift_start = current.day_start + current.shift.start;
        for (const SQLExportRecord& record : exported) {
            if (sink.Set().count(record) != 0 || record.shift != shift_number || record.time < shift_start)
                continue;
            SQLExportRecord withdrawn = record;
            // A zero here makes AppendQueueEntry write a delete with the row's own values.
            withdrawn.insert = 0;
            AppendQueueEntry(entries, settings, withdrawn, guard);
        }
    }
    // If A and B were exported and the sink now holds B and C, A is deleted (when of the current
    // shift), C is inserted and B is not queued.
    for (const SQLExportRecord& record : sink.Records()) {
        if (exported.count(record) == 0)
            AppendQueueEntry(entries, settings, record, guard);
    }

    if (!entries.empty()) {
        std::unique_lock lock(queue_mutex_);
        std::string error;
        if (!AppendQueueBytes(QueueFilePath(), entries, error)) {
            lock.unlock();
            logger_->LogError(fmt::format("SQL: couldn't append to {}: {}; nothing queued",
                                          QueueFilePath().string(), error),
                              {});
            return;
        }
        queue_wake_.notify_all();
    }
    // Reached only after a successful append or when nothing differed. After a failed append the
    // old set stays, so the next export finds the same difference again.
    exported_[machine] = sink.Set();
}

SQLExportedSet SQLQueueManagerImplementation::ExportedRows(const MachineSpecifier& machine) const
{
    std::lock_guard lock(export_mutex_);
    const auto found = exported_.find(machine);
    return found == exported_.end() ? SQLExportedSet{} : found->second;
}

}  // namespace ovra
