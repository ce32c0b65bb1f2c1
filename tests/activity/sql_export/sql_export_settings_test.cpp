/*
 * Checks how export settings turn into SQL: which table and column names are accepted, in what
 * order the columns appear, and how the log-in becomes an ODBC connection string. The tests build
 * settings in memory and call the free functions directly, so no database is needed. Names go into
 * the statement text itself, hence the narrow rule for identifiers, while connection values are
 * wrapped in braces.
 */
#include "activity/sql_export/sql_export_settings.h"

#include "platform/core/sql_connection.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

// Just the eight required columns; the optional ones stay empty, which means not exported.
SQLExportSettings FixedColumns()
{
    SQLExportSettings settings;
    settings.table = "Activity";
    settings.part_column = "Part";
    settings.machine_column = "Machine";
    settings.shift_column = "Shift";
    settings.state_column = "State";
    settings.time_column = "At";
    settings.detail_column = "Detail";
    settings.operator_column = "Operator";
    settings.opseq_column = "OpSeq";
    return settings;
}

TEST(SqlExportSettings, IdentifiersAreLettersDigitsAndUnderscoreNotLeadingDigit)
{
    for (const char* good : {"a", "_", "Part_1", "Z9_z"})
        EXPECT_TRUE(IsSqlIdentifier(good)) << good;
    // A dot is refused as well, so a name can't be qualified with its schema. The last entry is
    // one non-ASCII letter in UTF-8, which must not pass as a letter.
    for (const char* bad : {"", "1a", "a b", "a;DROP", "[x]", "a-b", "t.c", "\xc3\xa4"})
        EXPECT_FALSE(IsSqlIdentifier(bad)) << bad;
}

TEST(SqlExportSettings, ColumnsFollowValueOrderWithOnlyTheNamedOptionalOnes)
{
    SQLExportSettings settings = FixedColumns();
    EXPECT_EQ(ExportColumns(settings).size(), 8u);
    // Set in the opposite order to the result: Feed comes before Ideal because the order of the
    // values decides, not the order of naming.
    settings.ideal_column = "Ideal";
    settings.feed_column = "Feed";
    EXPECT_EQ(ExportColumns(settings), (std::vector<std::string>{"Part", "Machine", "Shift", "State", "At", "Detail",
                                                                 "Operator", "OpSeq", "Feed", "Ideal"}));
}

TEST(SqlExportSettings, InvalidNameIsTheFirstBadTableOrColumn)
{
    SQLExportSettings settings = FixedColumns();
    // No value means that all names are fine. An empty string is different: it is the bad name
    // itself, here a required column left blank.
    EXPECT_EQ(InvalidExportName(settings), std::nullopt);
    settings.rapid_column = "Rapid);--";
    EXPECT_EQ(InvalidExportName(settings), "Rapid);--");
    settings.state_column.clear();  // a fixed column may not be missing
    EXPECT_EQ(InvalidExportName(settings), "");
    // Three names are bad by now. The table is reported because it is checked first, as the state
    // column was before the rapid column.
    settings.table = "dbo.Activity";
    EXPECT_EQ(InvalidExportName(settings), "dbo.Activity");
}

TEST(SqlExportSettings, ConnectionStringBracesEveryValue)
{
    SQLExportSettings settings;
    settings.user = "shop;floor";
    settings.password = "p;w=x";
    struct Case {
        const char* database;
        const char* expected;
    };
    // The text before '@' is the server and a comma in it splits off the port. Without '@' the
    // whole text is the database, and an empty part leaves out its attribute. Semicolons and
    // equals signs stay as they are, since they have no meaning inside braces.
    const Case cases[] = {
        {"sqlhost@Production",
         "DRIVER={FreeTDS};SERVER={sqlhost};DATABASE={Production};UID={shop;floor};PWD={p;w=x};ClientCharset=UTF-8;"},
        {"sqlhost,1433@Prod;uction",
         "DRIVER={FreeTDS};SERVER={sqlhost};PORT={1433};DATABASE={Prod;uction};UID={shop;floor};PWD={p;w=x};"
         "ClientCharset=UTF-8;"},
        {"Production", "DRIVER={FreeTDS};DATABASE={Production};UID={shop;floor};PWD={p;w=x};ClientCharset=UTF-8;"},
        {"", "DRIVER={FreeTDS};UID={shop;floor};PWD={p;w=x};ClientCharset=UTF-8;"},
    };
    for (const Case& c : cases) {
        settings.database = c.database;
        EXPECT_EQ(ExportConnectionString(settings), c.expected) << c.database;
    }
}

// FreeTDS ends a braced value at the first "};", so a '}' anywhere could add
// attributes (or change the value): such a log-in is refused, not sent.
TEST(SqlExportSettings, ConnectionValueWithClosingBraceIsRefused)
{
    for (const char* field : {"database", "user", "password"}) {
        SQLExportSettings settings;
        settings.database = "host@db";
        // Picks the one field to spoil by reference, so the other two stay valid and the exception
        // must come from this field.
        std::string& target = std::string_view(field) == "database" ? settings.database
                              : std::string_view(field) == "user"   ? settings.user
                                                                     : settings.password;
        target += "x};DATABASE=other";
        EXPECT_THROW(ExportConnectionString(settings), SqlError) << field;
    }
}

}  // namespace
}  // namespace ovra
