/*
 * Checks how a server's monitoring configuration is read from its folder into a set with one entry
 * per machine, in index order. The reading tests write small files into a temporary folder, read
 * them back and compare each machine with a baseline: the configuration read from a JSON null, or
 * the one read from the shared fixture text. Two outcomes are kept apart: text that parses,
 * whatever its shape, gives a full set and ok true, while text that cannot be read or parsed gives
 * an empty set and ok false. The second outcome is what sends the server-level reader to the
 * legacy file, whose text-mode line handling is tested at the end.
 */
#include "machines/config/monitoring_configuration_set.h"

#include "foundation/json_reader.h"
#include "machines/config/server_file_text.h"
#include "tests/machines/monitoring_machine_fixture.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace ovra {
namespace {

constexpr std::uint16_t kServer = 7;

// Baseline for a machine the file says nothing about. It has to go through FromJson, because read
// defaults differ from the constructor's: status_command, for example, is constructed as "STATUS"
// but reads as empty.
MonitoringConfiguration Absent()
{
    return MonitoringConfiguration::FromJson(JsonValue::Null());
}

MonitoringConfiguration FromFixture()
{
    return MonitoringConfiguration::FromJson(ParseJson(test::kMonitoringMachineJson).value);
}

// Every machine of the server, keyed with its index, and only those.
void ExpectFullServer(const MonitoringConfigurationSet& set)
{
    // A fatal assertion leaves only this helper, so the calling test still runs on after a wrong
    // size.
    ASSERT_EQ(set.machines.size(), MachineSpecifier::kMachinesPerServer);
    // Steps in parallel with the set, so the check relies on the map's order being that of Next().
    // A gap or a key of another server shows as a mismatch.
    MachineSpecifier expected(kServer, 0, 0);
    for (const auto& [key, config] : set.machines) {
        EXPECT_EQ(key, expected);
        expected.Next();
    }
}

struct ReadCase {
    const char* name;
    std::string content;
};

// A case prints as its name: printed as bytes it would show addresses, and
// the test names that ctest takes from the listing would change every build.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class JsonMonitoringSetOfAnyShape : public testing::TestWithParam<ReadCase> {};

// Valid JSON of any shape is read: what the file does not describe reads as
// a missing machine object.
TEST_P(JsonMonitoringSetOfAnyShape, GivesEveryMachineReadFromAnAbsentValue)
{
    test::TempDir dir;
    const auto path = dir.WriteFile("Monitoring.json", GetParam().content);
    // Starts as the opposite of the expected result, so a reader that leaves the flag untouched
    // fails.
    bool ok = false;
    const MonitoringConfigurationSet set = ReadJsonMonitoringSet(path, kServer, &ok);
    EXPECT_TRUE(ok);
    ExpectFullServer(set);
    const MonitoringConfiguration absent = Absent();
    for (const auto& [key, config] : set.machines)
        EXPECT_TRUE(config == absent) << int{key.Group()} << "," << int{key.Channel()};
}

// Several cases hold a machine object in a place that does not count: under an object instead of a
// list, directly at group level, or after the first complete value. None of it may reach the set.
// The names become gtest test names, so they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Shapes, JsonMonitoringSetOfAnyShape,
    testing::Values(ReadCase{"EmptyObject", "{}"}, ReadCase{"TopLevelArray", "[[{\"setup_credit\": true}]]"},
                    ReadCase{"TopLevelNumber", "42"}, ReadCase{"TopLevelString", "\"machines\""},
                    ReadCase{"OtherMembersOnly", "{\"servers\": [1, 2]}"},
                    ReadCase{"MachinesNotAnArray", "{\"machines\": {\"0\": [{\"setup_credit\": true}]}}"},
                    ReadCase{"GroupsNotArrays", "{\"machines\": [1, \"two\", {\"setup_credit\": true}, null]}"},
                    ReadCase{"MachinesNotObjects", "{\"machines\": [[1, [], \"x\", null, true]]}"},
                    ReadCase{"EmptyGroups", "{\"machines\": [[], [], []]}"},
                    ReadCase{"SecondValueIgnored", "{}\n{\"machines\": [[{\"setup_credit\": true}]]}"},
                    ReadCase{"WhitespaceAndCrLf", "\r\n  {\r\n}\r\n"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Kept apart from the suite above because the outcome is the opposite: no machines at all, rather
// than 128 with read defaults.
class JsonMonitoringSetUnreadable : public testing::TestWithParam<ReadCase> {};

TEST_P(JsonMonitoringSetUnreadable, GivesAnEmptySetAndNotOk)
{
    test::TempDir dir;
    const auto path = dir.WriteFile("Monitoring.json", GetParam().content);
    bool ok = true;
    const MonitoringConfigurationSet set = ReadJsonMonitoringSet(path, kServer, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(set.machines.empty());
    // Stays as constructed, which is not the same as the values read from a null.
    EXPECT_TRUE(set.default_configuration == MonitoringConfiguration{});
}

// Nothing is salvaged from a broken text: TruncatedAfterAGroup holds two complete machine objects
// and still gives none. A byte order mark is not skipped, so the valid {} behind it does not help.
// NestedTooDeep closes all of its 600 brackets, so depth is the sole reason it fails.
INSTANTIATE_TEST_SUITE_P(
    Contents, JsonMonitoringSetUnreadable,
    testing::Values(ReadCase{"EmptyFile", ""}, ReadCase{"OnlyWhitespace", " \r\n\t"},
                    ReadCase{"OnlyEndOfFileMark", "\x1A"},
                    ReadCase{"TruncatedInsideAMachine", "{\"machines\": [[{\"status\": {\"command\": \"ST"},
                    ReadCase{"TruncatedAfterAGroup", "{\"machines\": [[{}, {}],"},
                    ReadCase{"NotJson", "DS:0\n\n1,2:\n"}, ReadCase{"ByteOrderMark", "\xEF\xBB\xBF{}"},
                    ReadCase{"NestedTooDeep", std::string(600, '[') + std::string(600, ']')}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(ReadJsonMonitoringSet, MissingFileOrFolderIsNotOk)
{
    test::TempDir dir;
    bool ok = true;
    EXPECT_TRUE(ReadJsonMonitoringSet(dir.Path() / "Monitoring.json", kServer, &ok).machines.empty());
    EXPECT_FALSE(ok);
    // A folder of the right name exists but has no text to read, and must end like a missing file.
    std::filesystem::create_directory(dir.Path() / "Monitoring.json");
    // The first call cleared the flag; without setting it again, the second check would pass on
    // the old value.
    ok = true;
    EXPECT_TRUE(ReadJsonMonitoringSet(dir.Path() / "Monitoring.json", kServer, &ok).machines.empty());
    EXPECT_FALSE(ok);
    // No flag to report through is fine too.
    EXPECT_TRUE(ReadJsonMonitoringSet(dir.Path() / "missing.json", kServer).machines.empty());
}

TEST(ReadJsonMonitoringSet, OneObjectInTheFirstGroupIsMachineOneOne)
{
    test::TempDir dir;
    // Doubled braces are fmt's escape for single ones. The fixture goes in as an argument, so its
    // own braces are not taken for placeholders.
    const auto path =
        dir.WriteFile("Monitoring.json", fmt::format("{{\"machines\": [[{}]]}}", test::kMonitoringMachineJson));
    bool ok = false;
    const MonitoringConfigurationSet set = ReadJsonMonitoringSet(path, kServer, &ok);
    EXPECT_TRUE(ok);
    ExpectFullServer(set);
    const MonitoringConfiguration fixture = FromFixture();
    const MonitoringConfiguration absent = Absent();
    // If the two baselines were equal, the loop below could not tell the right place from a wrong
    // one.
    ASSERT_FALSE(fixture == absent);
    for (const auto& [key, config] : set.machines) {
        if (key == MachineSpecifier(kServer, 0, 0))
            EXPECT_TRUE(config == fixture);
        else
            EXPECT_TRUE(config == absent) << int{key.Group()} << "," << int{key.Channel()};
    }
}

// 17 groups of 9 machines, each naming its own place: the place decides the
// key, and the surplus group and machines are ignored.
TEST(ReadJsonMonitoringSet, PlacesMachinesByGroupAndChannelAndIgnoresSurplus)
{
    std::string groups;
    // Both loops run one past what fits: groups 0 to 15 and channels 0 to 7 make the 128 machines,
    // so g = 16 and c = 8 must fall away. As c stays below 100, g * 100 + c is unique to its
    // place: group 3, channel 5 holds 305.
    for (int g = 0; g < 17; ++g) {
        std::string machines;
        for (int c = 0; c < 9; ++c)
            machines += fmt::format("{}{{\"required_good_parts\": {}}}", c ? "," : "", g * 100 + c);
        groups += fmt::format("{}[{}]", g ? "," : "", machines);
    }
    test::TempDir dir;
    const auto path = dir.WriteFile("Monitoring.json", fmt::format("{{\"machines\": [{}]}}", groups));
    bool ok = false;
    const MonitoringConfigurationSet set = ReadJsonMonitoringSet(path, kServer, &ok);
    EXPECT_TRUE(ok);
    ExpectFullServer(set);
    // A surplus machine that spilled into the next group would show here: group 1, channel 0 would
    // hold 8 instead of 100.
    for (const auto& [key, config] : set.machines)
        EXPECT_EQ(config.required_good_parts, key.Group() * 100 + key.Channel());
}

TEST(ReadJsonMonitoringSet, ReadsTheFileInTextMode)
{
    // CR LF inside a string value is one LF, as on the system that wrote it;
    // an end-of-file mark as the last byte is not part of the text.
    test::TempDir dir;
    // The CR before " side" has no LF after it and must survive. The line break stands unescaped
    // inside a string, so the parser also has to accept raw control characters there.
    const auto path = dir.WriteFile(
        "Monitoring.json", "{\"machines\": [[{\"installation_notes\": \"bay 4\r\nsaw\r side\"}]]}\r\n\x1A");
    bool ok = false;
    const MonitoringConfigurationSet set = ReadJsonMonitoringSet(path, kServer, &ok);
    // Fatal, because at() would throw on the empty set of a failed read.
    ASSERT_TRUE(ok);
    EXPECT_EQ(set.machines.at(MachineSpecifier(kServer, 0, 0)).installation_notes, "bay 4\nsaw\r side");
}

TEST(ReadJsonMonitoringSet, FindsTheFileInAnyLetterCase)
{
    test::TempDir dir;
    // On a case-sensitive file system, opening the requested name as it is spelled would miss this
    // file.
    dir.WriteFile("MONITORING.JSON", "{\"machines\": [[{\"required_good_parts\": 5}]]}");
    bool ok = false;
    const MonitoringConfigurationSet set = ReadJsonMonitoringSet(dir.Path() / "Monitoring.json", kServer, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(set.machines.at(MachineSpecifier(kServer, 0, 0)).required_good_parts, 5);
}

TEST(MonitoringConfigurationSet, InvalidKeyThrowsAndInsertsNothing)
{
    MonitoringConfigurationSet set;
    // The key is checked before the map is touched. Group 16 is one past the last, and a
    // default-built specifier is no valid key either.
    EXPECT_THROW(set[MachineSpecifier(kServer, 16, 0)], std::runtime_error);
    EXPECT_THROW(set[MachineSpecifier()], std::runtime_error);
    EXPECT_TRUE(set.machines.empty());
    // The last valid place, which shows that the limit is not one too low.
    set[MachineSpecifier(kServer, 15, 7)].required_good_parts = 3;
    MonitoringConfigurationSet moved(std::move(set));
    EXPECT_EQ(moved.machines.size(), 1u);
    EXPECT_TRUE(set.machines.empty());  // NOLINT(bugprone-use-after-move): the source is left empty
}

TEST(ReadServerMonitoringSet, FallsBackToTheLegacyFileOnlyWhenTheJsonCannotBeRead)
{
    struct Case {
        const char* name;
        const char* json;    // nullptr: no "Monitoring.json"
        const char* legacy;  // nullptr: no "MonSetup.sys"
        std::size_t machines;
        std::int32_t required_good_parts;  // of machine 1,1: 4 from the JSON, 9 from the legacy file
    };
    // What counts is whether the JSON can be parsed, not whether it describes the machine: "{}"
    // gives 128 machines with 0 parts and leaves the legacy 9 unused, while the cut-off list gives
    // 9.
    const Case cases[] = {
        {"json", "{\"machines\": [[{\"required_good_parts\": 4}]]}", "RG:9\n", 128, 4},
        {"empty json object", "{}", "RG:9\n", 128, 0},
        {"broken json", "{\"machines\": [", "RG:9\n", 128, 9},
        {"no json", nullptr, "RG:9\n", 128, 9},
        {"neither", nullptr, nullptr, 0, 0},
        {"broken json, no legacy", "{", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.json)
            dir.WriteFile("monitoring.JSON", c.json);
        if (c.legacy)
            dir.WriteFile("MONSETUP.SYS", c.legacy);
        const MonitoringConfigurationSet set = ReadServerMonitoringSet(dir.Path(), kServer);
        ASSERT_EQ(set.machines.size(), c.machines);
        // The cases without machines have no entry for at() to return.
        if (c.machines != 0) {
            EXPECT_EQ(set.machines.at(MachineSpecifier(kServer, 0, 0)).required_good_parts, c.required_good_parts);
        }
    }
}

TEST(ServerFileText, TextModeLines)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // An LF ends a line and does not open another, so "\n" is one empty line and the empty text
    // has none. The last case passes explicit lengths, because a string built from the bare
    // literal would stop at the zero byte.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\r\nb", {"a\r", "b"}},  // only the CR right before LF belongs to the line end
        {"a\rb\n", {"a\rb"}},
        {"a\n\n\nb\n", {"a", "", "", "b"}},
        {"a\x1A\nb\x1A", {"a\x1A", "b"}},  // only the very last byte ends the text
        {"a\r\n\x1A", {"a"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.WriteFile("f.sys", c.bytes);
        const std::optional<std::string> text = ReadServerFileText(path);
        ASSERT_TRUE(text.has_value());
        // PrintToString escapes control bytes, which keeps a failing case readable.
        EXPECT_EQ(SplitTextLines(*text), c.lines) << testing::PrintToString(c.bytes);
    }
    // A missing file gives no text, unlike an empty file, which gives an empty one.
    EXPECT_FALSE(ReadServerFileText(dir.Path() / "missing.sys").has_value());
}

}  // namespace
}  // namespace ovra
