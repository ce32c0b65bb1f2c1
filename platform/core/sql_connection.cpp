/*
 * Stateless text helpers for ODBC: one scan rewrites numbered placeholders and records their
 * numbers for binding, the other quotes a connection string value.
 */
#include "platform/core/sql_connection.h"

#include <charconv>

namespace ovra {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Far above any statement the station builds; keeps a digit run from a
// corrupted line from asking for millions of values.
constexpr std::size_t kMaxParameterNumber = 32767;

}  // namespace

// ":2, :1, :2" becomes "?, ?, ?" with parameters 2, 1, 2; a repeated number gets an entry at each
// occurrence.
PositionalStatement ToPositionalPlaceholders(std::string_view statement)
{
    PositionalStatement result;
    result.text.reserve(statement.size());
    std::size_t i = 0;
    while (i < statement.size()) {
        const char c = statement[i];
        if (c != ':' || i + 1 >= statement.size() || !IsDigit(statement[i + 1])) {
            result.text += c;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < statement.size() && IsDigit(statement[end]))
            ++end;
        std::size_t number = 0;
        const auto [ptr, ec] = std::from_chars(statement.data() + i + 1, statement.data() + end, number);
        (void)ptr;
        // A run too long for size_t sets ec and leaves number at 0. ":32767" passes, ":32768"
        // throws.
        if (ec != std::errc{} || number == 0 || number > kMaxParameterNumber)
            throw SqlError("Invalid statement parameter :" + std::string(statement.substr(i + 1, end - i - 1)));
        result.text += '?';
        result.parameters.push_back(number);
        i = end;
    }
    return result;
}

std::string BraceConnectionValue(std::string_view value)
{
    std::string braced;
    braced.reserve(value.size() + 2);
    braced += '{';
    for (const char c : value) {
        // The closing brace would otherwise end the value early: a}b comes out as {a}}b}.
        braced += c;
        if (c == '}')
            braced += '}';
    }
    braced += '}';
    return braced;
}

}  // namespace ovra
