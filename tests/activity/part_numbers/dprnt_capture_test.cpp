/*
 * Sends printed machine lines through CaptureDprnt and compares the updates that come back by
 * kind, text and part number. The cases start from one shared configuration, and some replace its
 * operator command to try a different pattern. The pattern builder and the small text helpers are
 * checked on their own. Bad patterns and very long lines are covered as well, since both can come
 * from outside the program.
 */
#include "activity/part_numbers/dprnt_capture.h"
#include "machines/config/machine_configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Holds the fields that the case tables compare. The state of an update is left out, so a test
// that cares about it has to look at the update itself.
struct Expected {
    std::uint32_t kind;
    std::string text;
    std::string part;
};

// Gives each rule its own command text, so a line in the tables can be aimed at one rule without
// setting off another.
MachineConfiguration DprntConfiguration()
{
    MachineConfiguration configuration;
    MonitoringConfiguration& monitoring = configuration.monitoring;
    monitoring.heads.on_command = "CYCLE START";
    monitoring.heads.off_command = "CYCLE END";
    monitoring.heads.part_number_command = "PART=";
    monitoring.dprint_operator_command = "OPER=";
    // The job command is a regular expression, unlike its neighbours. Its group holds the value:
    // "JOB 4711 RUN" matches up to the last digit and yields "4711", and the rest of the line does
    // not hinder the match.
    monitoring.dprint_job_number_command = "REGEX:JOB *([0-9]+)";
    monitoring.dprint_production_command = "BACK TO WORK";
    monitoring.dprint_email_command = "MAIL:";
    return configuration;
}

std::vector<Expected> Summary(const std::vector<MachineUpdate>& updates)
{
    std::vector<Expected> out;
    for (const MachineUpdate& u : updates)
        out.push_back({u.kind, u.text, u.cycleStandard.part_number});
    return out;
}

// Comparing two vectors of Expected needs this operator. It is found through the namespace of its
// arguments, so it must stay in the same namespace as the struct, and so must PrintTo, which the
// test library looks up in the same way.
bool operator==(const Expected& a, const Expected& b)
{
    return a.kind == b.kind && a.text == b.text && a.part == b.part;
}

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << "{" << e.kind << ", «" << e.text << "», «" << e.part << "»}";
}

TEST(BuildCapturePattern, EscapesOrTakesTheRegex)
{
    // In a plain command, characters with a meaning in regular expressions get a backslash and
    // control characters become escapes such as \t; a group for the rest of the line is then
    // added. Text behind the "REGEX:" marker is taken as it stands, without an added group. The
    // marker must be in capitals: "regex:x" is treated as plain text.
    const std::array<std::pair<std::string, std::string>, 8> cases = {{
        {"", ""},
        {"OPER=", "OPER=(.*)"},
        {"A.B", "A\\.B(.*)"},
        {"^$\\.*+?()[]{}|", "\\^\\$\\\\\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|(.*)"},
        {"a\tb\n\v\f\r", "a\\tb\\n\\v\\f\\r(.*)"},
        {"REGEX:OP([0-9]+)", "OP([0-9]+)"},
        {"REGEX:", ""},  // an empty pattern: its rule is skipped
        {"regex:x", "regex:x(.*)"},
    }};
    for (const auto& [command, pattern] : cases)
        EXPECT_EQ(BuildCapturePattern(command), pattern) << command;
    EXPECT_EQ(AddRegexMarker("A+"), "REGEX:A+");
    // An empty pattern gets no marker, so an unset command stays empty.
    EXPECT_EQ(AddRegexMarker(""), "");
}

TEST(CaptureDprnt, RulesInOrder)
{
    const MachineConfiguration configuration = DprntConfiguration();
    struct Case {
        const char* line;
        std::vector<Expected> expected;
    };
    // Text in front of CYCLE START, PART= or OPER= keeps those rules from firing, while MAIL: is
    // also found further into the line. "PART=AB-1,60" gives the part "AB-1", but the same line
    // with "#2", which names the second head, gives no update.
    const Case cases[] = {
        {"CYCLE START 12:01", {{UpdateKind::CycleOn, "", ""}}},
        {"DPRNT[CYCLE START]", {}},
        {"(CYCLE START)", {}},
        {"PUT 'CYCLE START'", {}},
        {"CYCLE END", {{UpdateKind::CycleOff, "", ""}}},
        {"PART=AB-1,60", {{UpdateKind::SetPart, "", "AB-1"}}},
        {"(PART=AB-1,60)", {}},
        {"PART=AB-1,60#2", {}},
        {"OPER=SMITH", {{UpdateKind::SetOperator, "SMITH", ""}}},
        {"ID OPER=SMITH", {}},
        {"JOB 4711 RUN", {{UpdateKind::SetJobNumber, "4711", ""}}},
        {"BACK TO WORK NOW", {{UpdateKind::RequestState, "", ""}}},
        {"X MAIL:TOOL BROKEN", {{UpdateKind::InstantEmail, "TOOL BROKEN", ""}}},
        {"NOTHING HERE", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Summary(CaptureDprnt(c.line, configuration, CycleStandard{})), c.expected) << c.line;

    const auto production = CaptureDprnt("BACK TO WORK", configuration, CycleStandard{});
    ASSERT_EQ(production.size(), 1u);
    // The production command asks for a state, which Summary drops, so the state is checked here
    // on the update itself.
    EXPECT_EQ(production[0].state, kProductionState);
}

TEST(CaptureDprnt, CapturePatterns)
{
    MachineConfiguration configuration = DprntConfiguration();
    struct Case {
        const char* operator_command;
        const char* line;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"REGEX:OP([0-9]+)", "OP42 START", {{UpdateKind::SetOperator, "42", ""}}},
        {"REGEX:OP[0-9]+", "OP42 START", {{UpdateKind::SetOperator, "OP42", ""}}},  // no group: the whole match
        {"A.B", "AxB1", {}},
        {"A.B", "A.B1", {{UpdateKind::SetOperator, "1", ""}}},
        // A bad pattern switches off only its own rule: the job rule still runs.
        {"REGEX:OP([0-9", "OP42", {}},
        {"REGEX:OP([0-9", "JOB 7", {{UpdateKind::SetJobNumber, "7", ""}}},
    };
    for (const Case& c : cases) {
        // The same configuration object gets a new operator command for each case, so a compiled
        // pattern carried over from the case before would give wrong results.
        configuration.monitoring.dprint_operator_command = c.operator_command;
        EXPECT_EQ(Summary(CaptureDprnt(c.line, configuration, CycleStandard{})), c.expected)
            << c.operator_command << " on " << c.line;
    }
}

TEST(CaptureDprnt, LongLinesAreSafe)
{
    MachineConfiguration configuration = DprntConfiguration();
    // The repeated group never meets its "C" in a line of "A" characters. A recursive matcher can
    // go deeper with each repetition, so the limit on the examined length also bounds the stack it
    // can use.
    configuration.monitoring.dprint_operator_command = "REGEX:(A|B)*C";
    // 100 KB: the capture rules see the first 4,096 bytes, the others all.
    std::string line = "OPER=" + std::string(100 * 1024, 'X');
    auto updates = CaptureDprnt(line, DprntConfiguration(), CycleStandard{});
    ASSERT_EQ(updates.size(), 1u);
    // "OPER=" uses 5 of the 4,096 bytes that the pattern sees, so 4,091 characters are captured.
    EXPECT_EQ(updates[0].text.size(), 4096u - 5u);

    updates = CaptureDprnt(std::string(100 * 1024, 'A'), configuration, CycleStandard{});
    EXPECT_TRUE(updates.empty());

    // The mail command starts after 102,400 bytes, far behind the limit for capture patterns, and
    // must still be found with its whole text.
    line = std::string(100 * 1024, 'Z') + "MAIL:END";
    updates = CaptureDprnt(line, configuration, CycleStandard{});
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].text, "END");
}

TEST(DprntTextHelpers, TrimAndPad)
{
    EXPECT_EQ(TrimTrailingChar("AB--", '-'), "AB");
    EXPECT_EQ(TrimTrailingChar("---", '-'), "");
    // A dash inside the text stays, as trimming stops at the first other character from the end.
    EXPECT_EQ(TrimTrailingChar("A-B", '-'), "A-B");

    std::array<char, 6> field{};
    // The field is filled with "#" first, so that the spaces after "ABC" are known to be written
    // by the call and not left from before.
    field.fill('#');
    EXPECT_EQ(CopyPadded(field, "ABC"), 3u);
    EXPECT_EQ(std::string(field.data(), field.size()), "ABC   ");
    // The return value counts copied characters without the padding. Eight characters are cut to
    // the six that fit, and no terminating NUL is stored, so the field must be read with its size.
    EXPECT_EQ(CopyPadded(field, "ABCDEFGH"), 6u);
    EXPECT_EQ(std::string(field.data(), field.size()), "ABCDEF");
}

}  // namespace
}  // namespace ovra
