/*
 * Runs statements with bound values over one ODBC log-in. Connect builds its handles in a local
 * set and installs them only once both the log-in and manual-commit mode have succeeded. Execute
 * then uses a statement handle of its own per call, and its work stays open until Commit, Rollback
 * or Disconnect ends the transaction. Failures that matter are thrown as SqlError with the text
 * the driver left on the handle concerned.
 */
#include "platform/core/sql_odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <climits>
#include <string>
#include <utility>

namespace ovra {
namespace {

constexpr SQLHANDLE kNoHandle = nullptr;

// A warning (SQL_SUCCESS_WITH_INFO) counts as success, for example when a driver had to truncate
// an output text.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// "[SQLSTATE] message" of every diagnostic record of a handle, joined by "; ".
std::string DiagnosticText(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string text;
    if (handle == SQL_NULL_HANDLE)
        return text;
    // Diagnostic records are numbered from 1; the loop stops at the first number that has none,
    // and after 19 in any case.
    for (SQLSMALLINT record = 1; record < 20; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        // A longer message arrives cut to 1023 bytes plus the terminator, and is still added.
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length);
        if (!Succeeded(rc))
            break;
        if (!text.empty())
            text += "; ";
        text += '[';
        text += reinterpret_cast<const char*>(state);
        text += "] ";
        text += reinterpret_cast<const char*>(message);
    }
    return text;
}

// Call this while the handle is still allocated, before another ODBC call on it replaces its
// records. `what` shows up only when the driver left no record.
[[noreturn]] void ThrowDiagnostics(std::string_view what, SQLSMALLINT type, SQLHANDLE handle)
{
    std::string text = DiagnosticText(type, handle);
    if (text.empty())
        text = std::string(what) + " failed";
    throw SqlError(text);
}

// Frees an ODBC handle of one type when it goes.
class Handle {
public:
    Handle() = default;
    Handle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
    ~Handle() { Reset(); }
    // The source is left without a handle, so its destructor frees nothing and the handle has one
    // owner.
    Handle(Handle&& other) noexcept
        : type_(other.type_), handle_(std::exchange(other.handle_, kNoHandle))
    {
    }
    Handle& operator=(Handle&& other) noexcept
    {
        // Without this test a self-move would free the handle in Reset and then keep nothing.
        if (this != &other) {
            Reset();
            type_ = other.type_;
            handle_ = std::exchange(other.handle_, kNoHandle);
        }
        return *this;
    }

    SQLHANDLE Get() const { return handle_; }
    void Reset()
    {
        if (handle_ != kNoHandle)
            SQLFreeHandle(type_, std::exchange(handle_, kNoHandle));
    }

private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = kNoHandle;
};

// A failed allocation yields no handle to ask, so the diagnostics come from the parent. An
// environment has no parent, and its failure gives the generic text.
Handle Allocate(SQLSMALLINT type, SQLHANDLE parent, SQLSMALLINT parent_type)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    if (!Succeeded(SQLAllocHandle(type, parent, &handle)))
        ThrowDiagnostics("Allocating an ODBC handle", parent_type, parent);
    return Handle(type, handle);
}

// The buffers one execution binds; they must stay in place until it returns.
struct BoundValue {
    // A copy owned by the binding, because the driver reads this address at SQLExecute and not
    // when it is bound.
    std::string text;
    SQLINTEGER integer = 0;
    // Byte length for a text, SQL_NULL_DATA for NULL; the driver reads it at execution too.
    SQLLEN indicator = 0;
};

// Text up to this size binds as VARCHAR; longer text as LONGVARCHAR, which
// SQL Server drivers otherwise refuse for a VARCHAR parameter.
constexpr std::size_t kMaxVarcharSize = 8000;

// `position` is the 1-based place of the "?" in the text, not the number of the placeholder.
// `bound` must neither move nor be destroyed before the statement has run.
void BindValue(SQLHSTMT statement, SQLUSMALLINT position, const SqlValue& value, BoundValue& bound)
{
    SQLRETURN rc = SQL_ERROR;
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->size() > static_cast<std::size_t>(INT_MAX))
            throw SqlError("Statement value too long");
        bound.text = *text;
        bound.indicator = static_cast<SQLLEN>(bound.text.size());
        // 8000 bytes still go as VARCHAR, 8001 as LONGVARCHAR.
        const SQLSMALLINT sql_type = bound.text.size() > kMaxVarcharSize ? SQL_LONGVARCHAR : SQL_VARCHAR;
        // Drivers may refuse a VARCHAR of size 0, so an empty text declares 1; its indicator of 0
        // still sends an empty string, not NULL.
        const SQLULEN column_size = bound.text.empty() ? 1 : bound.text.size();
        rc = SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR, sql_type, column_size, 0,
                              bound.text.data(), bound.indicator, &bound.indicator);
    } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        bound.integer = *integer;
        bound.indicator = 0;
        rc = SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                              &bound.integer, 0, &bound.indicator);
    } else {
        bound.indicator = SQL_NULL_DATA;
        rc = SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                              bound.text.data(), 0, &bound.indicator);
    }
    if (!Succeeded(rc))
        ThrowDiagnostics("Binding a statement value", SQL_HANDLE_STMT, statement);
}

}  // namespace

// Members are destroyed in reverse order, so the connection is freed before the environment it
// belongs to. Destruction does not log out: SQLDisconnect must come first when connected.
struct OdbcConnection::Handles {
    Handle environment;
    Handle connection;
    bool connected = false;
};

// Only stores the limits; no ODBC handle exists until Connect.
OdbcConnection::OdbcConnection(std::chrono::seconds login_timeout, std::chrono::seconds query_timeout)
    : handles_(std::make_unique<Handles>()), login_timeout_(login_timeout), query_timeout_(query_timeout)
{
}

OdbcConnection::~OdbcConnection() { Disconnect(); }

void OdbcConnection::Connect(const std::string& connection_string)
{
    // Also needed for the move at the end: member by member it would free an old environment
    // before its connection, so the old set must be empty by then. A failed Connect therefore
    // leaves the object logged out.
    Disconnect();
    Handles fresh;
    fresh.environment = Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE, SQL_HANDLE_ENV);
    // The version must be chosen before a connection handle can be allocated from this
    // environment.
    if (!Succeeded(SQLSetEnvAttr(fresh.environment.Get(), SQL_ATTR_ODBC_VERSION,
                                 reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(SQL_OV_ODBC3)), 0)))
        ThrowDiagnostics("Selecting ODBC 3", SQL_HANDLE_ENV, fresh.environment.Get());
    fresh.connection = Allocate(SQL_HANDLE_DBC, fresh.environment.Get(), SQL_HANDLE_ENV);
    const SQLHDBC dbc = fresh.connection.Get();
    // Not every driver knows the time-out; a refusal only means no limit.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(login_timeout_.count())), 0);

    // The length is passed as a 16-bit SQLSMALLINT, so anything above 32767 would wrap.
    if (connection_string.size() > static_cast<std::size_t>(SHRT_MAX))
        throw SqlError("Connection string too long");
    SQLCHAR completed[1024] = {};
    SQLSMALLINT completed_length = 0;
    const SQLRETURN rc = SQLDriverConnect(
        dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection_string.c_str())),
        static_cast<SQLSMALLINT>(connection_string.size()), completed, sizeof completed, &completed_length,
        SQL_DRIVER_NOPROMPT);
    if (!Succeeded(rc))
        ThrowDiagnostics("Logging in", SQL_HANDLE_DBC, dbc);
    fresh.connected = true;
    if (!Succeeded(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(SQL_AUTOCOMMIT_OFF)), 0))) {
        // Read the text before SQLDisconnect, which replaces the diagnostics. The explicit log-out
        // is needed because Handle only frees, and a connected handle cannot be freed.
        std::string text = DiagnosticText(SQL_HANDLE_DBC, dbc);
        SQLDisconnect(dbc);
        throw SqlError(text.empty() ? "Manual commit mode refused" : text);
    }
    *handles_ = std::move(fresh);
}

void OdbcConnection::Disconnect() noexcept
{
    if (handles_->connected) {
        // ODBC refuses to disconnect while a transaction is open, so uncommitted work is undone
        // first.
        SQLEndTran(SQL_HANDLE_DBC, handles_->connection.Get(), SQL_ROLLBACK);
        SQLDisconnect(handles_->connection.Get());
        handles_->connected = false;
    }
    // Connection before environment: ODBC does not free an environment that still has connections.
    handles_->connection.Reset();
    handles_->environment.Reset();
}

// Reports the flag kept by Connect and Disconnect without asking the server, so a link lost since
// then still reads as connected.
bool OdbcConnection::IsConnected() const { return handles_->connected; }

void OdbcConnection::Execute(std::string_view statement, const std::vector<SqlValue>& values)
{
    if (!handles_->connected)
        throw SqlError("Not connected to the database");
    const PositionalStatement positional = ToPositionalPlaceholders(statement);
    if (positional.parameters.size() > SHRT_MAX || positional.text.size() > static_cast<std::size_t>(INT_MAX))
        throw SqlError("Statement too long");
    // Checked before anything is allocated, so values[number - 1] below stays in range. Surplus
    // values are ignored.
    for (const std::size_t number : positional.parameters) {
        if (number > values.size())
            throw SqlError("Statement parameter :" + std::to_string(number) + " has no value");
    }

    // Freed on return and on every throw below, after the diagnostics have been copied into the
    // exception.
    Handle handle = Allocate(SQL_HANDLE_STMT, handles_->connection.Get(), SQL_HANDLE_DBC);
    const SQLHSTMT stmt = handle.Get();
    // Not every driver knows the time-out; a refusal only means no limit.
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(query_timeout_.count())), 0);
    if (!Succeeded(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(positional.text.data())),
                              static_cast<SQLINTEGER>(positional.text.size()))))
        ThrowDiagnostics("Preparing a statement", SQL_HANDLE_STMT, stmt);

    // Sized once: growing the vector while binding would move the buffers whose addresses the
    // driver already holds.
    std::vector<BoundValue> bound(positional.parameters.size());
    // For parameters 2, 1, 2 the positions 1, 2 and 3 receive values[1], values[0] and values[1].
    for (std::size_t i = 0; i < positional.parameters.size(); ++i)
        BindValue(stmt, static_cast<SQLUSMALLINT>(i + 1), values[positional.parameters[i] - 1], bound[i]);

    const SQLRETURN rc = SQLExecute(stmt);
    // A searched DELETE that matches no row reports SQL_NO_DATA: not an error.
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
        ThrowDiagnostics("Executing a statement", SQL_HANDLE_STMT, stmt);
}

// A failed commit leaves the connection marked as connected, so the caller can still call
// Rollback.
void OdbcConnection::Commit()
{
    if (!handles_->connected)
        throw SqlError("Not connected to the database");
    if (!Succeeded(SQLEndTran(SQL_HANDLE_DBC, handles_->connection.Get(), SQL_COMMIT)))
        ThrowDiagnostics("Committing", SQL_HANDLE_DBC, handles_->connection.Get());
}

void OdbcConnection::Rollback() noexcept
{
    // The result is dropped, so a rollback that fails goes unreported.
    if (handles_->connected)
        SQLEndTran(SQL_HANDLE_DBC, handles_->connection.Get(), SQL_ROLLBACK);
}

}  // namespace ovra
