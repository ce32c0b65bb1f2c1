/*
 * Covers the JSON forms of state ids and state definitions, and the lookup of an id in a state
 * table from a JSON record. Input is parsed from literal text and read into the type; results are
 * compared as ids, as written JSON, or as the one-line text of DescribeDefinition. Many cases feed
 * missing or wrongly typed members, because reading must fall back to defaults instead of failing.
 * The round trip changes a definition taken from the table, writes it and reads it back.
 */
#include "machines/states/machine_state_table.h"

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"
#include "tests/machines/state_table_dump.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::DescribeDefinition;

using test::ParseJsonOrFail;

// A writing error is recorded as a failure but does not stop the test, so the comparison that
// follows still shows the text that came out.
std::string Dump(const JsonValue& value)
{
    const StringResult text = DumpJson(value);
    EXPECT_EQ(text.error, 0);
    return text.text;
}

TEST(StateIdJson, ReadsKindsAndIndexes)
{
    // Only the exact lower-case words count as a type; anything else gives the default id and
    // drops the index. An index of 65537 is 0x10001 and keeps its low 16 bits, 1, but -1 becomes 0
    // and not 65535. Kinds that are not lists ignore the index, so production with index 7 is
    // plain production.
    const struct { std::string_view json; StateId id; } cases[] = {
        {R"({"type":"terminating","index":3})", StateId(3, StateKind::Terminating)},
        {R"({"type":"standard","index":15})", StateId(15, StateKind::Standard)},
        {R"({"type":"unmatched","index":2})", StateId(2, StateKind::Unmatched)},
        {R"({"type":"standard","index":65537})", StateId(1, StateKind::Standard)},  // low 16 bits
        {R"({"type":"standard","index":-1})", StateId(0, StateKind::Standard)},
        {R"({"type":"standard","index":"4"})", StateId(0, StateKind::Standard)},
        {R"({"type":"terminating"})", StateId(0, StateKind::Terminating)},
        {R"({"type":"production","index":7})", kProductionState},
        {R"({"type":"setup"})", kSetupState},
        {R"({"type":"alarm"})", kAlarmState},
        {R"({"type":"feed_hold"})", kFeedHoldState},
        {R"({"type":"no_monitor"})", kNoMonitorState},
        {R"({"type":"invalid","index":3})", StateId()},
        {R"({"type":"Standard","index":3})", StateId()},
        {R"({"type":4,"index":3})", StateId()},
        {R"({"index":3})", StateId()},
        {R"(["standard",3])", StateId()},
        {R"(null)", StateId()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StateId::FromJson(ParseJsonOrFail(c.json)), c.id) << c.json;
}

TEST(StateIdJson, WritesIndexOnlyForListKinds)
{
    // Index 0 is still written for a list kind, since it names a real entry. An unknown kind such
    // as 9 is written as "invalid" and loses its index of 5, so it reads back as the default id.
    const struct { StateId id; std::string_view json; } cases[] = {
        {StateId(3, StateKind::Terminating), R"({"index":3,"type":"terminating"})"},
        {StateId(0, StateKind::Unmatched), R"({"index":0,"type":"unmatched"})"},
        {kProductionState, R"({"type":"production"})"},
        {kNoMonitorState, R"({"type":"no_monitor"})"},
        {StateId(), R"({"type":"invalid"})"},
        {StateId(5, StateKind(9)), R"({"type":"invalid"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dump(c.id.ToJson()), c.json);
}

TEST(StateDefinitionJson, ReadsEveryMember)
{
    const StateDefinition d = StateDefinition::FromJson(ParseJsonOrFail(R"({
        "definition": "TOOL CHANGE", "command": "TC^J", "acknowledgement": "OK",
        "timeout": 900, "timeout_shift_email": [1, 4294967295, 4294967296],
        "color": "#00ff80",
        "include_partnumber": true, "locking": true, "forcing": true, "planned": true,
        "requires_good_cycle_count": true,
        "terminated_by": [{"type": "production"}, {"type": "standard", "index": 2}, {"type": "bogus"}]
    })"));
    // The one "definition" text fills the first two fields. Red lands in the lowest colour byte,
    // so #00ff80 reads as 0x80ff00. The largest 32-bit recipient, 4294967295, is kept, while
    // 4294967296 no longer fits and becomes 0. The unknown terminator "bogus" is not skipped but
    // listed as invalid.
    EXPECT_EQ(DescribeDefinition(d), "TOOL CHANGE|TOOL CHANGE|TC^J|OK|0x1d|0x80ff00|900|1,4294967295,0|"
                                     "invalid production standard{2}");
}

TEST(StateDefinitionJson, MembersOfTheWrongKindReadAsDefaults)
{
    // Bit 0x20 means that a good cycle count is not required, so it is set when the member is
    // missing or is not a boolean true. The later rows pass true to clear it and leave just the
    // effect under test. A timeout of 60.9 is cut to 60; -5 is not zero, so its recipient 7 is
    // kept. In "12ZZ56" the first pair goes to the lowest byte, giving 0x000012.
    const struct { std::string_view json; std::string_view described; } cases[] = {
        // Nothing at all: black, and a good cycle count is not required.
        {"{}", "||||0x20|0x000000|0|0,0,0|"},
        {"null", "||||0x20|0x000000|0|0,0,0|"},
        {R"({"definition": 5, "command": null, "acknowledgement": ["x"], "color": 16777215})",
         "||||0x20|0x000000|0|0,0,0|"},
        {R"({"include_partnumber": 1, "locking": "true", "forcing": null, "planned": 1,
             "requires_good_cycle_count": 1})",
         "||||0x20|0x000000|0|0,0,0|"},
        // "prevent_oee" wins over "planned" when it is a boolean.
        {R"({"prevent_oee": false, "planned": true, "requires_good_cycle_count": true})",
         "||||0x0|0x000000|0|0,0,0|"},
        {R"({"prevent_oee": "yes", "planned": true, "requires_good_cycle_count": true})",
         "||||0x10|0x000000|0|0,0,0|"},
        // Recipients count only with a timeout.
        {R"({"timeout": 0, "timeout_shift_email": [1, 2, 3], "requires_good_cycle_count": true})",
         "||||0x0|0x000000|0|0,0,0|"},
        {R"({"timeout": 60.9, "timeout_shift_email": {"a": 1}, "requires_good_cycle_count": true})",
         "||||0x0|0x000000|60|0,0,0|"},
        {R"({"timeout": -5, "timeout_shift_email": [7], "requires_good_cycle_count": true})",
         "||||0x0|0x000000|-5|7,0,0|"},
        {R"({"timeout": "60", "requires_good_cycle_count": true})", "||||0x0|0x000000|0|0,0,0|"},
        // Colours: short texts are black, reading stops at the first bad pair.
        {R"({"color": "#FFF", "requires_good_cycle_count": true})", "||||0x0|0x000000|0|0,0,0|"},
        {R"({"color": "12ZZ56", "requires_good_cycle_count": true})", "||||0x0|0x000012|0|0,0,0|"},
        // A "terminated_by" that is not an array has no elements.
        {R"({"terminated_by": {"type": "production"}, "requires_good_cycle_count": true})",
         "||||0x0|0x000000|0|0,0,0|"},
        {R"({"terminated_by": [5, "setup", {"type": "setup"}], "requires_good_cycle_count": true})",
         "||||0x0|0x000000|0|0,0,0|invalid setup"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeDefinition(StateDefinition::FromJson(ParseJsonOrFail(c.json))), c.described) << c.json;
}

TEST(StateDefinitionJson, WritesTheNameAndRoundTrips)
{
    const MachineStateTable table;
    const StateDefinition& cycle_on = table.Builtin(BuiltinState::CycleOn);
    // Members come out in alphabetical order and colours in upper-case hex. No "terminated_by" is
    // written for this state, whereas the definition below carries its terminators through the
    // round trip.
    EXPECT_EQ(Dump(cycle_on.ToJson()),
              R"({"acknowledgement":"(^S)^J","color":"#00FF00","command":"PRODUCTION","definition":"CYCLE ON",)"
              R"("forcing":false,"include_partnumber":false,"locking":false,"planned":false,)"
              R"("requires_good_cycle_count":true,"timeout":0,"timeout_shift_email":[0,0,0]})");

    // This is a copy, so the changes below do not reach the table.
    StateDefinition d = table.TerminatingState(2);
    // 0x3D is the 0x1D of the four boolean members plus 0x20, which has to travel as
    // "requires_good_cycle_count": false and be set again on reading.
    d.flags = 0x3D;
    // The timeout must not be zero here, or the recipients would be read back as 0,0,0.
    d.timeout = 120;
    d.timeout_shift_email.lists = {3, 0, 4294967295u};
    d.color = 0xFF123456;  // the high byte is not a colour
    const StateDefinition back = StateDefinition::FromJson(d.ToJson());
    EXPECT_EQ(DescribeDefinition(back), "QC - FIRST PIECE|QC - FIRST PIECE|QC - FIRST PIECE|RECEIVED^J|0x3d|0x123456|"
                                        "120|3,0,4294967295|production alarm feed_hold terminating{3-5}");
}

TEST(StateDefinitionJson, InvalidUtf8InANameIsCutNotWrittenBroken)
{
    // The literal is split because a hex escape takes every hex digit that follows it: written as
    // one string, C and D would become part of the escape.
    StateDefinition d("AB\xff" "CD", "", "", {}, 0);
    const JsonValue json = d.ToJson();
    // The text ends at the first bad byte, so the valid "CD" behind it is lost too. That keeps the
    // value writable, which the next check confirms.
    EXPECT_EQ(json.Member("definition").AsString({}), "AB");
    EXPECT_EQ(DumpJson(json).error, 0);
}

TEST(MachineStateTable, IdFromJsonOfTheRemoteHistory)
{
    MachineStateTable table;
    // For the fixed kinds the type decides and the name is ignored, so production named "MEETING"
    // stays production. For a list kind the name decides: standard index 1 named "MEETING"
    // resolves to this table's own index 5. A terminating index without a name gives the default
    // id, and a name alone is enough, even when the type is a number.
    const struct { std::string_view json; StateId id; } cases[] = {
        {R"({"type":"production","name":"MEETING"})", kProductionState},
        {R"({"type":"no_monitor"})", kNoMonitorState},
        {R"({"type":"setup"})", kSetupState},
        {R"({"type":"alarm"})", kAlarmState},
        {R"({"type":"feed_hold"})", kFeedHoldState},
        {R"({"type":"standard","index":1,"name":"MEETING"})", StateId(5, StateKind::Standard)},
        {R"({"type":7,"name":"NO OPERATOR"})", StateId(1, StateKind::Terminating)},
        {R"({"name":"CYCLE OFF"})", kProductionState},
        {R"({"name":"nobody knows"})", StateId()},
        {R"({"name":5})", StateId()},
        {R"({"type":"terminating","index":0})", StateId()},
        {R"([1,2])", StateId()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.IdFromJson(ParseJsonOrFail(c.json)), c.id) << c.json;
}

}  // namespace
}  // namespace ovra
