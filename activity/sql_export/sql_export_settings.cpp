/*
 * Checks the names in the export settings and builds the text used to log in. ExportColumns fixes
 * the column order, InvalidExportName runs that list and the table through IsSqlIdentifier, and
 * ExportConnectionString splits the database text into connection attributes.
 */
#include "activity/sql_export/sql_export_settings.h"

#include "platform/core/sql_connection.h"

#include <utility>

namespace ovra {

bool IsSqlIdentifier(std::string_view name)
{
    // Compares ASCII ranges directly, so the locale cannot let other letters through.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name.front()))
        return false;
    for (const char c : name.substr(1)) {
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

std::vector<std::string> ExportColumns(const SQLExportSettings& settings)
{
    // The order is binding: the values of a queue entry are matched to columns by position, and an
    // optional column takes part only when it is named.
    std::vector<std::string> columns{settings.part_column,     settings.machine_column, settings.shift_column,
                                     settings.state_column,    settings.time_column,    settings.detail_column,
                                     settings.operator_column, settings.opseq_column};
    for (const std::string* optional : {&settings.number_column, &settings.feed_column, &settings.spindle_column,
                                        &settings.rapid_column, &settings.ideal_column}) {
        if (!optional->empty())
            columns.push_back(*optional);
    }
    return columns;
}

std::optional<std::string> InvalidExportName(const SQLExportSettings& settings)
{
    if (!IsSqlIdentifier(settings.table))
        return settings.table;
    for (const std::string& column : ExportColumns(settings)) {
        // A missing fixed column returns an empty text, not an empty optional, so callers must
        // test whether a value is present.
        if (!IsSqlIdentifier(column))
            return column;
    }
    return std::nullopt;
}

std::string ExportConnectionString(const SQLExportSettings& settings, std::string_view driver)
{
    std::string_view server;
    std::string_view database = settings.database;
    // "host,5000@plant" gives server "host", port "5000" and database "plant". Without '@' the
    // whole text is the database, and server and port stay empty.
    if (const auto at = database.find('@'); at != std::string_view::npos) {
        server = database.substr(0, at);
        database = database.substr(at + 1);
    }
    std::string_view port;
    if (const auto comma = server.find(','); comma != std::string_view::npos) {
        port = server.substr(comma + 1);
        server = server.substr(0, comma);
    }

    const std::pair<const char*, std::string_view> attributes[] = {
        {"DRIVER", driver}, {"SERVER", server}, {"PORT", port}, {"DATABASE", database},
        {"UID", settings.user}, {"PWD", settings.password},
    };
    std::string text;
    for (const auto& [name, value] : attributes) {
        // The message names the attribute but not its value, which keeps the password out of logs.
        if (value.find('}') != std::string_view::npos)
            throw SqlError(std::string("The ") + name + " value of the SQL log-in holds '}', which the driver cannot take");
        // DRIVER, UID and PWD always stand, so an empty password stays empty.
        if (value.empty() && (std::string_view(name) == "SERVER" || std::string_view(name) == "PORT" ||
                              std::string_view(name) == "DATABASE"))
            continue;
        text += name;
        text += '=';
        text += BraceConnectionValue(value);
        text += ';';
    }
    text += "ClientCharset=UTF-8;";
    return text;
}

}  // namespace ovra
