#pragma once

#include "platform/core/sql_odbc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ovra::test {

// The Debian SQLite 3 ODBC driver (libsqliteodbc).
inline const std::filesystem::path kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
inline constexpr const char* kSqliteDriverName = "OvraTestSQLite";

// A temporary SQLite database reached through unixODBC: an odbcinst.ini of
// the test process (ODBCSYSINI) registers the SQLite driver under
// kSqliteDriverName, so the test needs nothing from the machine's ODBC set-up.
class SqliteOdbcDatabase {
public:
    SqliteOdbcDatabase() { static const DriverFolder driver; }

    static bool DriverInstalled() { return std::filesystem::exists(kSqliteOdbcDriver); }

    std::filesystem::path DatabasePath() const { return folder_.Path() / "export.db"; }

    // The SQLite driver reads no braced values; the temporary path needs none.
    std::string ConnectionString() const
    {
        return std::string("DRIVER={") + kSqliteDriverName + "};DATABASE=" + DatabasePath().string() + ";";
    }

    // Runs statements on a connection of its own, committed.
    void Run(const std::vector<std::string>& statements) const
    {
        OdbcConnection connection;
        connection.Connect(ConnectionString());
        for (const auto& statement : statements)
            connection.Execute(statement, {});
        connection.Commit();
    }

    // Every row of a query as texts, SQL NULL as "<null>"; empty on any error
    // (the test's own expectation then fails and shows what came back).
    std::vector<std::vector<std::string>> Query(const std::string& query) const
    {
        std::vector<std::vector<std::string>> rows;
        SQLHENV env = SQL_NULL_HANDLE;
        SQLHDBC dbc = SQL_NULL_HANDLE;
        SQLHSTMT stmt = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(SQL_OV_ODBC3)), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        std::string connection = ConnectionString();
        const SQLRETURN connected =
            SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS, nullptr, 0,
                             nullptr, SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(connected)) {
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
            std::string text = query;
            if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS))) {
                SQLSMALLINT columns = 0;
                SQLNumResultCols(stmt, &columns);
                while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                    std::vector<std::string> row;
                    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                        char buffer[4096] = {};
                        SQLLEN length = 0;
                        SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof buffer, &length);
                        row.emplace_back(length == SQL_NULL_DATA ? std::string("<null>") : std::string(buffer));
                    }
                    rows.push_back(std::move(row));
                }
            }
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            SQLDisconnect(dbc);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return rows;
    }

    const TempDir& Folder() const { return folder_; }

private:
    // One folder for the whole process, made once: unixODBC keeps the first
    // ODBCSYSINI it reads, so a folder per database would leave later tests
    // looking in a removed one ("Can't open lib").
    struct DriverFolder {
        DriverFolder()
        {
            std::ofstream ini(folder.Path() / "odbcinst.ini");
            ini << "[" << kSqliteDriverName << "]\nDriver=" << kSqliteOdbcDriver.string() << "\n";
            ini.close();
            std::ofstream(folder.Path() / "odbc.ini").close();
            ::setenv("ODBCSYSINI", folder.Path().c_str(), 1);
        }
        TempDir folder;
    };

    TempDir folder_;
};

}  // namespace ovra::test
