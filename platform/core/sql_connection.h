#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovra {

// A database failure: the driver's diagnostics as one readable text.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One bound value: SQL NULL, a text (bytes as given, UTF-8 in the station) or
// a 32-bit integer.
using SqlValue = std::variant<std::monostate, std::string, std::int32_t>;

// A statement whose named placeholders ":n" have become ODBC's "?".
struct PositionalStatement {
    std::string text;                    // with one "?" per placeholder
    std::vector<std::size_t> parameters;  // n of each "?" in text order (1-based)
};

// Every ':' followed by a run of digits becomes '?', the whole run taken as
// the parameter number, so ":1" inside ":12" is never split off. A ':' not
// followed by a digit stays as it is. Quoted literals are not told apart (a
// time literal '06:00' would lose its ":00"): statements bind every value. Throws SqlError for ":0" or a number
// too large to be a parameter.
PositionalStatement ToPositionalPlaceholders(std::string_view statement);

// A value for an ODBC connection string: wrapped in braces with every '}'
// doubled, so ';', '=' or '}' in a name or password stays part of that value
// and cannot add attributes.
std::string BraceConnectionValue(std::string_view value);

// One log-in to a database, used by one thread at a time. Statements run in
// manual-commit mode: nothing is kept until Commit.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Logs in with an ODBC connection string; throws SqlError when that fails.
    // The string may hold a password: it is never part of an error text.
    virtual void Connect(const std::string& connection_string) = 0;
    // Closes the log-in; harmless when not logged in. Connect may follow.
    virtual void Disconnect() noexcept = 0;
    virtual bool IsConnected() const = 0;

    // Prepares `statement` (placeholders ":n"), binds values[n - 1] at every
    // occurrence of ":n" and executes it. Throws SqlError on any database
    // error, when not connected, or when a placeholder has no value.
    virtual void Execute(std::string_view statement, const std::vector<SqlValue>& values) = 0;

    // Throws SqlError when the commit fails.
    virtual void Commit() = 0;
    // Undoes uncommitted work; does nothing when not connected, never throws.
    virtual void Rollback() noexcept = 0;
};

}  // namespace ovra
