/*
 * Gives the export tests a database and a logger that live in memory, plus ready-made settings. A
 * FakeSqlConnection does the work of a connection but keeps its results in a shared
 * FakeSqlDatabase, so the test can read them after the connection is gone. Executed statements
 * wait in a pending list and count as committed only after Commit; Rollback and Disconnect drop
 * them. One mutex guards the database's state, because connection and test may be on different
 * threads.
 */
#pragma once

#include "activity/sql_export/sql_export_settings.h"
#include "machines/log/logger.h"
#include "platform/core/sql_connection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovra::test {

// What a FakeSqlConnection did, shared with the test; any thread may read it.
class FakeSqlDatabase {
public:
    struct Statement {
        std::string text;
        std::vector<SqlValue> values;
    };

    // Connect throws while this is set.
    void SetLogInFails(bool fails)
    {
        std::lock_guard lock(mutex_);
        login_fails_ = fails;
    }
    // Execute throws for statements whose first value equals `value`.
    void FailWhenFirstValueIs(std::string value)
    {
        std::lock_guard lock(mutex_);
        failing_value_ = std::move(value);
    }

    // Returns a copy made under the lock, so the caller can go through it while statements are
    // still being committed.
    std::vector<Statement> Committed() const
    {
        std::lock_guard lock(mutex_);
        return committed_;
    }
    std::vector<std::string> ConnectionStrings() const
    {
        std::lock_guard lock(mutex_);
        return connection_strings_;
    }
    int Rollbacks() const
    {
        std::lock_guard lock(mutex_);
        return rollbacks_;
    }
    int Disconnects() const
    {
        std::lock_guard lock(mutex_);
        return disconnects_;
    }

    // Waits (at most half a minute) until `done` holds for the committed
    // statements; false on time-out.
    bool WaitFor(const std::function<bool(const std::vector<Statement>&)>& done) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return done(committed_); });
    }

private:
    friend class FakeSqlConnection;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool login_fails_ = false;
    std::string failing_value_;
    std::vector<std::string> connection_strings_;
    // Belongs to the database, not to one connection, so two open connections would commit or drop
    // each other's statements. Use one at a time.
    std::vector<Statement> pending_;
    std::vector<Statement> committed_;
    int rollbacks_ = 0;
    int disconnects_ = 0;
};

class FakeSqlConnection final : public SqlConnection {
public:
    explicit FakeSqlConnection(std::shared_ptr<FakeSqlDatabase> database) : database_(std::move(database)) {}

    void Connect(const std::string& connection_string) override
    {
        std::lock_guard lock(database_->mutex_);
        // Recorded before the failure check, so refused attempts appear in ConnectionStrings() too
        // and a test can count retries.
        database_->connection_strings_.push_back(connection_string);
        if (database_->login_fails_)
            throw SqlError("server unreachable");
        connected_ = true;
    }
    void Disconnect() noexcept override
    {
        std::lock_guard lock(database_->mutex_);
        // Counts only a real change from connected to not connected; repeated calls add nothing.
        if (connected_)
            ++database_->disconnects_;
        connected_ = false;
        database_->pending_.clear();
    }
    // Reads the flag without the lock, so the connection should be used by one thread at a time.
    bool IsConnected() const override { return connected_; }
    void Execute(std::string_view statement, const std::vector<SqlValue>& values) override
    {
        std::lock_guard lock(database_->mutex_);
        if (!connected_)
            throw SqlError("not connected");
        // A failing statement isn't added, but earlier ones of the same transaction stay pending
        // until Rollback or Disconnect. With three statements and a failure in the second, the
        // first is still there to be rolled back.
        const auto* first = values.empty() ? nullptr : std::get_if<std::string>(&values.front());
        if (first != nullptr && !database_->failing_value_.empty() && *first == database_->failing_value_)
            throw SqlError("constraint violated");
        database_->pending_.push_back({std::string(statement), values});
    }
    void Commit() override
    {
        std::lock_guard lock(database_->mutex_);
        // Moves the whole transaction over under one lock, so a reader sees all of its statements
        // or none.
        for (auto& statement : database_->pending_)
            database_->committed_.push_back(std::move(statement));
        database_->pending_.clear();
        database_->changed_.notify_all();
    }
    void Rollback() noexcept override
    {
        std::lock_guard lock(database_->mutex_);
        // Counts each call, even with nothing pending.
        ++database_->rollbacks_;
        database_->pending_.clear();
    }

private:
    std::shared_ptr<FakeSqlDatabase> database_;
    bool connected_ = false;
};

// Keeps every error-log line.
class RecordingLogger final : public ILogger {
public:
    void LogError(std::string_view message, std::string context = {}) override
    {
        std::lock_guard lock(mutex_);
        // Context and message are joined as "context, message"; without a context the line is the
        // message alone, so tests can compare whole lines.
        lines_.push_back(context.empty() ? std::string(message) : context + ", " + std::string(message));
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Export on, table "Activity" with the eight fixed columns; with `optional`
// also the five optional ones.
inline SQLExportSettings ExportSettings(bool optional = false)
{
    SQLExportSettings settings;
    settings.enabled = true;
    settings.export_enabled = true;
    settings.database = "sqlhost@Shop";
    settings.user = "station";
    settings.password = "secret";
    settings.table = "Activity";
    settings.part_column = "Part";
    settings.machine_column = "Machine";
    settings.shift_column = "Shift";
    settings.state_column = "State";
    settings.time_column = "At";
    settings.detail_column = "Detail";
    settings.operator_column = "Operator";
    settings.opseq_column = "OpSeq";
    if (optional) {
        settings.number_column = "Number";
        settings.feed_column = "Feed";
        settings.spindle_column = "Spindle";
        settings.rapid_column = "Rapid";
        settings.ideal_column = "Ideal";
    }
    return settings;
}

}  // namespace ovra::test
