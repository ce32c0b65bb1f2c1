/*
 * Feeds command texts to the parser and compares each resulting update with the kind, state, text,
 * value and part number it should carry. The configuration supplies the commands for parts and
 * states, while others, such as STATUS and _SETUP, work without being configured. A setup
 * announcement can give two updates, first the state request and then the part. The functions that
 * build a single update are checked directly.
 */
#include "activity/part_numbers/machine_commands.h"
#include "machines/config/machine_configuration.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace {

struct Expected {
    // The defaults let a case name just what its update carries. Fields left out are still
    // compared, with kNoMonitorState, empty texts and no value, so an unexpected payload fails the
    // test.
    Expected(std::uint32_t kind_, StateId state_ = kNoMonitorState, std::string text_ = {},
             std::optional<std::uint32_t> value_ = {}, std::string part_ = {})
        : kind(kind_), state(state_), text(std::move(text_)), value(value_), part(std::move(part_))
    {
    }
    std::uint32_t kind;
    StateId state;
    std::string text;
    std::optional<std::uint32_t> value;
    std::string part;
};

void ExpectUpdates(const std::vector<MachineUpdate>& updates, const std::vector<Expected>& expected,
                   std::string_view input)
{
    // A wrong count ends this helper before the loop could index past the shorter list. The
    // calling test goes on with its next case.
    ASSERT_EQ(updates.size(), expected.size()) << "«" << input << "»";
    for (std::size_t i = 0; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].kind, expected[i].kind) << input;
        EXPECT_EQ(updates[i].state, expected[i].state) << input;
        EXPECT_EQ(updates[i].text, expected[i].text) << input;
        EXPECT_EQ(updates[i].value, expected[i].value) << input;
        EXPECT_EQ(updates[i].cycleStandard.part_number, expected[i].part) << input;
    }
}

MachineConfiguration CommandConfiguration()
{
    MachineConfiguration configuration;
    MonitoringConfiguration& monitoring = configuration.monitoring;
    monitoring.part_number_command = "PN:";
    monitoring.bad_part_command = "SCRAP";
    monitoring.states.SetCycleOn(StateDefinition("CYCLE ON", "RUN", "", {}, 0));
    StateDefinition setup;
    setup.command = "SU";
    monitoring.states.SetSetup(setup);
    // This state and standard state 0 share the command "BREAK" on purpose, so that a case can
    // show which of the two is asked first.
    monitoring.states.SetTerminating(1, StateDefinition("BREAK T", "BREAK", "", {}, 0));
    monitoring.states.SetStandard(0, StateDefinition("BREAK S", "BREAK", "", {}, 0));
    monitoring.states.SetStandard(2, StateDefinition("LUNCH", "LUNCH", "", {}, 0));
    return configuration;
}

// A state command may be followed by a comma and a remark, which becomes the text of the update:
// "RUN,BACK FROM LUNCH" keeps "BACK FROM LUNCH" and loses the blanks and tab at its end. Commands
// are compared with regard to case, so "status" gives nothing.
TEST(ParseMachineCommands, RulesInOrder)
{
    const MachineConfiguration configuration = CommandConfiguration();
    const StateId terminating1(1, StateKind::Terminating);
    const StateId standard2(2, StateKind::Standard);
    struct Case {
        const char* text;
        std::vector<Expected> expected;
    };
    // The parts count is the second number: "_PARTS_MADE:1,25" gives 25 and "CYCLE 7,3,1" gives 3.
    // A third number of 1 is accepted and 2 gives no update, as do a negative count and a line
    // with fewer than two numbers. The operator text skips the blank after the colon and ends at
    // the slash, so "JS-12/X" becomes "JS-12"; if nothing is left, there is no update.
    const Case cases[] = {
        {"STATUS", {{UpdateKind::StatusQuery}}},
        {"STATUS123", {{UpdateKind::StatusQuery}}},
        {"status", {}},
        {"RUN,BACK FROM LUNCH  \t", {{UpdateKind::RequestState, kProductionState, "BACK FROM LUNCH"}}},
        {"RUN", {{UpdateKind::RequestState, kProductionState, ""}}},
        {"BREAK,tea", {{UpdateKind::RequestState, terminating1, "tea"}}},  // the terminating state wins
        {"LUNCH", {{UpdateKind::RequestState, standard2, ""}}},
        {"_PARTS_MADE:1,25", {{UpdateKind::PartsMade, kNoMonitorState, "", 25u}}},
        {"_PARTS_MADE:1,25,1", {{UpdateKind::PartsMade, kNoMonitorState, "", 25u}}},
        {"_PARTS_MADE:1,25,2", {}},
        {"_PARTS_MADE:1,-5", {}},
        {"_PARTS_MADE:", {}},
        {"_PARTS_MADE:25", {}},
        {"CYCLE 7,3,1", {{UpdateKind::PartsMade, kNoMonitorState, "", 3u}}},
        {"CYCLE", {}},
        {"OPERATOR ID: JS-12/X", {{UpdateKind::SetOperator, kNoMonitorState, "JS-12"}}},
        {"OPERATOR ID: //", {}},
        {"PN:AB-1,60", {{UpdateKind::SetPart, kNoMonitorState, "", {}, "AB-1"}}},
        {"PN:AB-1,60#2", {}},
        {"SCRAP", {{UpdateKind::PartsMade, kNoMonitorState, "", 1u}}},
        {"O1234", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        ExpectUpdates(ParseMachineCommands(c.text, configuration, CycleStandard{}), c.expected, c.text);
}

TEST(ParseMachineCommands, SetupAnnouncements)
{
    const MachineConfiguration configuration = CommandConfiguration();
    // The state request comes before the part update, so whoever applies the list in order enters
    // setup first and then changes the part.
    const Expected setup{UpdateKind::RequestState, kSetupState, ""};
    struct Case {
        const char* text;
        std::vector<Expected> expected;
    };
    // A comma, "#" or "/" may separate the command from the part. "_SETUP" and "_SETUPX" supply no
    // part, and the state request then stands alone instead of being followed by an update with an
    // empty part.
    const Case cases[] = {
        {"_SETUP,P100,2.5", {setup, {UpdateKind::SetPart, kNoMonitorState, "", {}, "P100"}}},
        {"_SSETUP#P200", {setup, {UpdateKind::SetPart, kNoMonitorState, "", {}, "P200"}}},
        {"SU/P300", {setup, {UpdateKind::SetPart, kNoMonitorState, "", {}, "P300"}}},
        {"_SETUP", {setup}},
        {"_SETUPX", {setup}},
    };
    for (const Case& c : cases)
        ExpectUpdates(ParseMachineCommands(c.text, configuration, CycleStandard{}), c.expected, c.text);

    // The part update carries the machine's standard with the new values.
    CycleStandard current;
    current.SetLimits(CycleStandardType::Ideal, 30, 12);
    const auto updates = CaptureSetupFile("_SETUP,P100,45", configuration, current);
    ASSERT_EQ(updates.size(), 2u);
    // The line has one time, so the primary value goes from 30 to 45 and the secondary keeps the
    // 12 of the current standard. Starting from an empty standard would lose it.
    EXPECT_EQ(updates[1].cycleStandard.primary, 45);
    EXPECT_EQ(updates[1].cycleStandard.secondary, 12);
    // Without its leading underscore the word is no setup announcement, and the list stays empty.
    EXPECT_TRUE(CaptureSetupFile("SETUPX", configuration, current).empty());
}

TEST(SingleUpdateBuilders, KindsAndPayloads)
{
    EXPECT_EQ(MakeStatusQuery().kind, UpdateKind::StatusQuery);
    // The state goes in packed as a number and must come out as the same StateId. The kind is
    // ForceState, where the commands parsed from text give RequestState.
    const MachineUpdate change = MakeStateChange(kSetupState.Packed(), "why");
    EXPECT_EQ(change.kind, UpdateKind::ForceState);
    EXPECT_EQ(change.state, kSetupState);
    EXPECT_EQ(change.text, "why");
    EXPECT_EQ(MakeCycleOnUpdate().kind, UpdateKind::CycleOn);
    EXPECT_EQ(MakeCycleOnUpdate().value, 1u);
    EXPECT_EQ(MakeCycleOffUpdate().kind, UpdateKind::CycleOff);
    EXPECT_EQ(MakeCycleOffUpdate().value, 1u);
    // The text starts after the first comma. Later commas and inner blanks belong to it, while the
    // blank and line end behind it are removed.
    EXPECT_EQ(MakeStateCommandUpdate("X,a, b \r\n", kProductionState).text, "a, b");
    EXPECT_EQ(MakeStateCommandUpdate("X", kProductionState).text, "");
}

}  // namespace
}  // namespace ovra
