/*
 * Checks the reading of two files: the JSON list of departments with their states, and the saved
 * window position with one number per line. Bad input to the list reader gives fewer departments
 * or none, while the position reader tells by a flag whether a placement was read. The position is
 * also written and read back, which fixes the format from both sides.
 */
#include "monitoring/department_dashboard/dashboard_departments.h"
#include "monitoring/department_dashboard/department_position_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

TEST(DepartmentsFile, WellFormedPartsAreReadAndTheRestLeftOut)
{
    // A wrong type costs just the element that has it: the 7 among the states is skipped and
    // "SETUP" kept. Text that can't be parsed loses the whole list, even for a single bad byte in
    // one state.
    const struct {
        const char* name;
        std::string json;
        DashboardDepartments expected;
    } cases[] = {
        {"two departments",
         R"({"departments": [{"name": "Milling", "states": ["CYCLE ON", "ALARM"]}, {"name": "Turning", "states": []}]})",
         {{"Milling", {"CYCLE ON", "ALARM"}}, {"Turning", {}}}},
        {"no states", R"({"departments": [{"name": "Milling"}]})", {{"Milling", {}}}},
        {"states holding a number and a string", R"({"departments": [{"name": "A", "states": [7, "SETUP"]}]})",
         {{"A", {"SETUP"}}}},
        {"states not an array", R"({"departments": [{"name": "A", "states": "SETUP"}]})", {{"A", {}}}},
        {"a department without a name or not an object",
         R"({"departments": [{"states": ["SETUP"]}, 5, {"name": 3}, {"name": "B"}]})", {{"B", {}}}},
        {"empty file", "", {}},
        {"an array", R"([{"name": "A"}])", {}},
        {"departments not an array", R"({"departments": {"name": "A"}})", {}},
        {"malformed", R"({"departments": [{"name": "A")", {}},
        {"invalid UTF-8 in a state", "{\"departments\": [{\"name\": \"A\", \"states\": [\"\xff\"]}]}", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDashboardDepartments(c.json), c.expected) << c.name;
    }
}

TEST(DepartmentsFile, ManyDepartmentsAndAMissingFile)
{
    std::string json = R"({"departments": [)";
    for (int i = 0; i < 10000; ++i) {
        // The comma goes before each entry but the first, as JSON allows none after the last.
        json += (i ? "," : "") + std::string(R"({"name": "D)") + std::to_string(i) + R"(", "states": ["ALARM"]})";
    }
    json += "]}";
    const DashboardDepartments departments = ParseDashboardDepartments(json);
    ASSERT_EQ(departments.size(), 10000u);
    EXPECT_EQ(departments.back().name, "D9999");

    test::TempDir dir;
    // The function takes the folder and adds the file name itself.
    EXPECT_TRUE(ReadDashboardDepartments(dir.Path()).empty());
    dir.WriteFile("departments.JSON", R"({"departments": [{"name": "X"}]})");
    EXPECT_EQ(ReadDashboardDepartments(dir.Path()), (DashboardDepartments{{"X", {}}}));
}

TEST(DepartmentPositionFile, NineValuesRoundTripAndDamageEndsTheReading)
{
    test::TempDir dir;
    const auto file = dir.Path() / "mddpos.sys";
    // The fifth value is the font multiplier and the ninth the department, so their places in the
    // file matter.
    WriteDepartmentPosition(file, {10, 410, 20, 320, 150, 13, 30, 1, 2});
    EXPECT_EQ(test::TempDir::ReadFile(file), "10\n410\n20\n320\n150\n13\n30\n1\n2\n");
    const DepartmentPositionRead read = ReadDepartmentPosition(file);
    EXPECT_TRUE(read.placed);
    EXPECT_EQ(read.position.department, 2);
    EXPECT_EQ(read.position.font_multiplier, 150);

    // Eight values are enough for a placement, and a missing ninth leaves department 0. Letters in
    // the fifth line end the reading there: the 5 on the last line isn't reached, and the
    // multiplier becomes 0, not the 100 that an empty file leaves. A negative index comes back
    // unchanged.
    const struct {
        const char* name;
        const char* text;
        bool placed;
        int multiplier;
        int department;
    } cases[] = {
        {"eight values", "1\n2\n3\n4\n150\n0\n0\n0\n", true, 150, 0},
        {"letters for the multiplier", "1\n2\n3\n4\nabc\n0\n0\n0\n5\n", false, 0, 0},
        {"nine missing", "", false, 100, 0},
        {"a negative index", "1\n2\n3\n4\n150\n0\n0\n0\n-3\n", true, 150, -3},
    };
    for (const auto& c : cases) {
        dir.WriteFile("mddpos.sys", c.text);
        const DepartmentPositionRead r = ReadDepartmentPosition(file);
        EXPECT_EQ(r.placed, c.placed) << c.name;
        EXPECT_EQ(r.position.font_multiplier, c.multiplier) << c.name;
        EXPECT_EQ(r.position.department, c.department) << c.name;
    }
}

}  // namespace
}  // namespace ovra
