/*
 * Runs the queued statements against the database, one entry and one commit at a time.
 * ExecuteQueueFile logs in when needed, resumes at the saved offset and passes each entry to
 * RunEntry. The offset advances once an entry is done, dropped or moved to the dead file. A failed
 * statement closes the connection and ends the pass, so the next call has to log in again and
 * continues from the saved offset.
 */
#include "activity/sql_export/sql_queue_manager.h"

#include "activity/sql_export/sql_statement.h"
#include "foundation/checked_parse.h"
#include "foundation/clock.h"
#include "machines/log/logger.h"

#include <fmt/format.h>

#include <array>

namespace ovra {
namespace {

// Values 3 and 9 onward are integers (shift, record number, overrides, ideal
// seconds); the rest text. A line that starts with no number binds 0.
std::vector<SqlValue> BindableValues(const std::vector<std::string>& lines)
{
    std::vector<SqlValue> values;
    values.reserve(lines.size());
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        const std::string& line = lines[k - 1];
        if (k == 3 || k >= 9)
            values.emplace_back(ParseInt32(line).value);
        else
            values.emplace_back(line);
    }
    return values;
}

}  // namespace

bool SQLQueueManagerImplementation::LogIn(SqlConnection& connection, const SQLExportSettings& settings)
{
    try {
        connection.Connect(options_.connection_string(settings));
        // Clearing the time lets the first failure after a good log-in be logged at once.
        last_login_log_.reset();
        return true;
    } catch (const std::exception& error) {
        connection.Rollback();
        // A server that stays away would otherwise write a line a second.
        const Ticks now = NowTicks();
        // Converts the interval to ticks by way of milliseconds: 60 seconds become 60000 times the
        // ticks in one millisecond.
        const Ticks interval =
            std::chrono::duration_cast<std::chrono::milliseconds>(options_.login_log_interval).count() *
            (kTicksPerSecond / 1000);
        // If the clock was set back, `now` lies before the last log time; logging then avoids a
        // long silence until the clock catches up.
        if (!last_login_log_ || now - *last_login_log_ >= interval || now < *last_login_log_) {
            last_login_log_ = now;
            logger_->LogError(fmt::format("SQL: couldn't log in using {}, username {}, {}", settings.database,
                                          settings.user, error.what()),
                              {});
        }
        return false;
    }
}

bool SQLQueueManagerImplementation::EnsureConnected()
{
    const SQLExportSettings settings = GetSettings();
    if (!ExportUsable(settings))
        return false;
    // An open connection is reused, so a log-in is tried only after a failure or at the start.
    if (!connected_)
        connected_ = LogIn(*connection_, settings);
    return connected_;
}

void SQLQueueManagerImplementation::SaveProgress(std::uint64_t offset)
{
    progress_ = offset;
    // The copy in memory carries on when the file cannot be written; the
    // file only matters after a restart.
    WriteQueueProgress(ProgressFilePath(), offset);
}

void SQLQueueManagerImplementation::LogStatementFailure(const std::string& statement, const std::string& error,
                                                        const QueueEntry& entry)
{
    logger_->LogError(statement, {});
    logger_->LogError(error, {});
    for (std::size_t k = 0; k < entry.values.size(); ++k)
        logger_->LogError(fmt::format("    {}: {}", k + 1, entry.values[k]), {});
}

bool SQLQueueManagerImplementation::RunEntry(const QueueEntry& entry, const SQLExportSettings& settings,
                                             bool first_pass)
{
    // Text read back from the file is data: only a statement the station
    // itself builds from the current settings is ever run.
    const std::optional<SQLStatementForm> form = ExportStatementForm(settings, entry.statement);
    if (!form) {
        logger_->LogError(fmt::format("SQL: Corrupted SQL query \"{}\"", entry.statement), {});
        // True makes the caller save the offset behind this entry, so a statement that matches no
        // form cannot block the queue.
        return true;
    }
    // A file left by an earlier run may hold rows that already arrived.
    const std::string statement = first_pass && *form == SQLStatementForm::Insert
                                      ? BuildExportStatement(settings, SQLStatementForm::GuardedInsert)
                                      : entry.statement;
    try {
        // Each entry is committed before its offset is saved. A stop between the two runs the row
        // again after a restart, which is why the first pass uses the guarded insert.
        connection_->Execute(statement, BindableValues(entry.values));
        connection_->Commit();
        failed_attempts_ = 0;
        return true;
    } catch (const std::exception& error) {
        connection_->Rollback();
        // The connection is dropped after any failure, as the error may come from the link and not
        // from the statement.
        if (connected_) {
            connection_->Disconnect();
            connected_ = false;
        }
        LogStatementFailure(statement, error.what(), entry);
    }

    // The attempts belong to one entry, known by its start offset. Another entry failing starts
    // the count again from 0.
    if (failing_entry_ != entry.begin) {
        failing_entry_ = entry.begin;
        failed_attempts_ = 0;
    }
    ++failed_attempts_;
    if (failed_attempts_ >= options_.attempts_before_dead) {
        std::string error;
        // The offset moves only after the dead file has taken the entry, so the row is always in
        // one of the two files. If that write fails, the entry stays in the queue and the move is
        // tried again at its next failure.
        if (AppendQueueBytes(DeadQueueFilePath(), QueueEntryBytes(entry), error)) {
            logger_->LogError(fmt::format("SQL: statement moved to {} after {} failed attempts",
                                          DeadQueueFilePath().filename().string(), failed_attempts_),
                              {});
            failed_attempts_ = 0;
            SaveProgress(entry.end);
            // False although the entry is dealt with: the connection is closed by now, and the
            // caller must log in before running the next one.
            return false;
        }
        logger_->LogError(fmt::format("SQL: couldn't write {}: {}", DeadQueueFilePath().string(), error), {});
    }
    PauseOrStop(RetryDelay(failed_attempts_, options_.first_backoff, options_.longest_backoff));
    return false;
}

bool SQLQueueManagerImplementation::ExecuteQueueFile(std::istream& stream, bool first_pass)
{
    // One copy of the settings serves the whole pass; a change made meanwhile takes effect at the
    // next call.
    const SQLExportSettings settings = GetSettings();
    if (!ExportUsable(settings)) {
        PauseOrStop(options_.retry_pause);
        return false;
    }
    if (!connected_) {
        connected_ = LogIn(*connection_, settings);
        if (!connected_) {
            PauseOrStop(options_.retry_pause);
            return false;
        }
    }

    // The progress file is read once per manager; afterwards the offset in memory leads, even if a
    // save to disk failed.
    if (!progress_loaded_) {
        // A file left by an earlier run goes on where that run stopped.
        progress_ = ReadQueueProgress(ProgressFilePath()).value_or(0);
        progress_loaded_ = true;
    }
    // When the seek to the saved offset fails, counting starts again from 0.
    if (!SeekToEntry(stream, progress_))
        progress_ = 0;
    QueueFileReader reader(stream, progress_);
    QueueEntry entry;
    for (;;) {
        switch (reader.Next(entry)) {
        case QueueRead::end:
            return true;
        case QueueRead::truncated:
            logger_->LogError("SQL: incomplete entry at the end of the queue file dropped", {});
            // A cut-off last entry cannot be run, so the file counts as finished.
            return true;
        case QueueRead::not_statement:
            logger_->LogError(fmt::format("SQL: Corrupted SQL query \"{}\"", entry.statement), {});
            SaveProgress(entry.end);
            break;
        case QueueRead::entry:
            if (!RunEntry(entry, settings, first_pass))
                return false;
            SaveProgress(entry.end);
            // Checked after the offset is saved, so a stop does not cause the finished entry to
            // run again.
            if (stop_.load())
                return false;
            break;
        }
    }
}

}  // namespace ovra
