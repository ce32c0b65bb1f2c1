/*
 * Checks the ODBC layer at two levels: text rewriting of placeholders and connection values, which
 * needs no database, and real statements sent through OdbcConnection to a temporary SQLite file.
 * The fixture creates table t before each database test. Tests write through one connection and
 * read back with database_.Query, which opens a connection of its own, so a row must be committed
 * to show up there.
 */
#include "platform/core/sql_odbc.h"
#include "tests/activity/sql_export/sql_sqlite_odbc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(SqlPlaceholders, NamedPlaceholdersBecomePositionalInTextOrder)
{
    struct Case {
        const char* statement;
        const char* text;
        // Holds one value number per question mark, in text order. A number used twice is listed
        // twice, so one value can be bound at several places.
        std::vector<std::size_t> parameters;
    };
    const Case cases[] = {
        {"INSERT INTO t(a,b) SELECT :1,:2", "INSERT INTO t(a,b) SELECT ?,?", {1, 2}},
        // The longest digit run is the number: ":1" is never split out of ":12".
        {"a=:12 AND b=:1", "a=? AND b=?", {12, 1}},
        {"SELECT :1 WHERE 0=(SELECT COUNT(*) FROM t WHERE a=:1)", "SELECT ? WHERE 0=(SELECT COUNT(*) FROM t WHERE a=?)",
         {1, 1}},
        {"x: y :a ::3 :", "x: y :a :? :", {3}},
        {":007", "?", {7}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const PositionalStatement result = ToPositionalPlaceholders(c.statement);
        EXPECT_EQ(result.text, c.text) << c.statement;
        EXPECT_EQ(result.parameters, c.parameters) << c.statement;
    }
    // Zero and numbers that are too large throw instead of giving a statement. 40000 would fit an
    // int and is still refused, so the upper limit lies below it.
    for (const char* bad : {"a=:0", "a=:99999999999999999999999", "a=:40000"})
        EXPECT_THROW(ToPositionalPlaceholders(bad), SqlError) << bad;
}

TEST(SqlPlaceholders, ConnectionValuesAreBracedWithClosingBracesDoubled)
{
    EXPECT_EQ(BraceConnectionValue(""), "{}");
    // The semicolon before UID stays inside the braces, so UID=sa remains part of the value and
    // cannot become a setting of its own.
    EXPECT_EQ(BraceConnectionValue("pa;ss}word;UID=sa"), "{pa;ss}}word;UID=sa}");
    EXPECT_EQ(BraceConnectionValue("}}"), "{}}}}}");
}

class SqlOdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here returns from SetUp and keeps the test body from running, so no test meets
        // a missing table.
        if (!test::SqliteOdbcDatabase::DriverInstalled())
            GTEST_SKIP() << "SQLite ODBC driver not installed";
        database_.Run({"CREATE TABLE t(a TEXT, b INTEGER, c TEXT)"});
    }

    test::SqliteOdbcDatabase database_;
};

TEST_F(SqlOdbcSqlite, BindsTextIntegersAndNullByPlaceholderNumber)
{
    OdbcConnection connection;
    connection.Connect(database_.ConnectionString());
    ASSERT_TRUE(connection.IsConnected());
    // Value 2 is bound at both of its places; the number-like text stays text.
    connection.Execute("INSERT INTO t(c,b,a) VALUES(:2,:3,:2)", {SqlValue{}, std::string("0042"), std::int32_t{-7}});
    connection.Execute("INSERT INTO t(a,b,c) VALUES(:1,:2,:3)", {std::string("Ä;'x"), std::int32_t{5}, SqlValue{}});
    connection.Commit();

    // Column a is TEXT and would turn a bound number into text, so typeof alone proves little. The
    // leading zeros do: an integer binding would have come back as "42".
    EXPECT_EQ(database_.Query("SELECT a, typeof(a), b, typeof(b), c FROM t ORDER BY b"),
              (Rows{{"0042", "text", "-7", "integer", "0042"}, {"Ä;'x", "text", "5", "integer", "<null>"}}));
}

TEST_F(SqlOdbcSqlite, GuardedInsertAddsTheRowOnlyOnce)
{
    OdbcConnection connection;
    connection.Connect(database_.ConnectionString());
    // Two values fill four places, in the order 1, 2, 1, 2. The first round counts 0 rows and
    // inserts; the second counts 1, so its SELECT yields nothing to insert.
    const std::string guarded =
        "INSERT INTO t(a,b) SELECT :1,:2 WHERE 0=(SELECT COUNT(*) FROM t WHERE a=:1 AND b=:2)";
    for (int i = 0; i < 2; ++i) {
        connection.Execute(guarded, {std::string("P1"), std::int32_t{3}});
        connection.Commit();
    }
    EXPECT_EQ(database_.Query("SELECT a, b FROM t"), (Rows{{"P1", "3"}}));
}

TEST_F(SqlOdbcSqlite, DeleteWithoutMatchingRowsSucceeds)
{
    OdbcConnection connection;
    connection.Connect(database_.ConnectionString());
    // ODBC 3 can answer SQL_NO_DATA when a DELETE touches no row. That result must not be taken
    // for a failure.
    EXPECT_NO_THROW(connection.Execute("DELETE FROM t WHERE a=:1", {std::string("none")}));
    EXPECT_NO_THROW(connection.Commit());
}

TEST_F(SqlOdbcSqlite, RollbackDropsUncommittedWorkAndDisconnectDropsItToo)
{
    OdbcConnection connection;
    connection.Connect(database_.ConnectionString());
    connection.Execute("INSERT INTO t(a) VALUES(:1)", {std::string("gone")});
    connection.Rollback();
    connection.Execute("INSERT INTO t(a) VALUES(:1)", {std::string("kept")});
    connection.Commit();
    // Left open so that Disconnect meets pending work: it has to discard the row, not commit it.
    connection.Execute("INSERT INTO t(a) VALUES(:1)", {std::string("never committed")});
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    connection.Rollback();  // harmless when not connected

    EXPECT_EQ(database_.Query("SELECT a FROM t"), (Rows{{"kept"}}));
}

TEST_F(SqlOdbcSqlite, FailuresThrowWithTheDriversText)
{
    OdbcConnection connection;
    EXPECT_THROW(connection.Execute("DELETE FROM t", {}), SqlError);  // not connected
    connection.Connect(database_.ConnectionString());
    try {
        connection.Execute("INSERT INTO missing_table(a) VALUES(:1)", {std::string("x")});
        // Reached only when Execute did not throw; the catch below then has nothing to handle.
        FAIL() << "no error";
    } catch (const SqlError& error) {
        EXPECT_NE(std::string(error.what()).find("missing_table"), std::string::npos) << error.what();
    }
    // A placeholder without a value is refused before anything runs.
    EXPECT_THROW(connection.Execute("INSERT INTO t(a,b) VALUES(:1,:2)", {std::string("x")}), SqlError);
    // The connection stays usable after a failed statement.
    connection.Rollback();
    connection.Execute("INSERT INTO t(a) VALUES(:1)", {std::string("after")});
    connection.Commit();
    EXPECT_EQ(database_.Query("SELECT a FROM t"), (Rows{{"after"}}));
}

TEST_F(SqlOdbcSqlite, LogInFailureThrowsAndLeavesTheConnectionClosed)
{
    OdbcConnection connection;
    EXPECT_THROW(connection.Connect("DRIVER={No Such Driver};DATABASE={x}"), SqlError);
    EXPECT_FALSE(connection.IsConnected());
    // It can log in afterwards.
    connection.Connect(database_.ConnectionString());
    EXPECT_TRUE(connection.IsConnected());
}

}  // namespace
}  // namespace ovra
