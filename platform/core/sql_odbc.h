#pragma once

#include "platform/core/sql_connection.h"

#include <chrono>
#include <memory>

namespace ovra {

// SqlConnection through the unixODBC driver manager: any installed ODBC
// driver (FreeTDS for SQL Server; the SQLite driver in tests).
class OdbcConnection final : public SqlConnection {
public:
    // A log-in waits at most `login_timeout` for the server and a statement
    // at most `query_timeout`, so a server that stops answering never holds
    // the calling thread (and a stop request to it) for longer.
    explicit OdbcConnection(std::chrono::seconds login_timeout = std::chrono::seconds(15),
                            std::chrono::seconds query_timeout = std::chrono::seconds(60));
    ~OdbcConnection() override;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    void Connect(const std::string& connection_string) override;
    void Disconnect() noexcept override;
    bool IsConnected() const override;
    void Execute(std::string_view statement, const std::vector<SqlValue>& values) override;
    void Commit() override;
    void Rollback() noexcept override;

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::chrono::seconds login_timeout_;
    std::chrono::seconds query_timeout_;
};

}  // namespace ovra
