/*
 * Checks one machine's monitoring configuration as a value and as JSON: constructed defaults,
 * copying, clamping setters, reading and writing. JSON text passes through Read, which parses and
 * converts it, and the results are compared as whole values or as the text that Dump makes of the
 * written form. Two sets of defaults must be kept apart: those of the constructor, and those a
 * read takes for a missing or wrongly typed key. Writing and reading back is not always neutral
 * either, since some values are clamped, cut to whole units or changed on the way, and the tests
 * pin those cases down with numbers.
 */
#include "machines/config/monitoring_configuration.h"

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"
#include "tests/machines/monitoring_machine_fixture.h"
#include "tests/machines/state_table_dump.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::DescribeStateIdSet;

using test::ParseJsonOrFail;

// The conversion itself reports nothing: a value of the wrong kind turns into a read default, so
// tests have to look at the fields to notice it.
MonitoringConfiguration Read(std::string_view json)
{
    return MonitoringConfiguration::FromJson(ParseJsonOrFail(json));
}

// Uses EXPECT because gtest's fatal assertions work only in functions that return void. The
// expected strings in the tests below have their keys in alphabetical order and no spaces, as the
// writer prints them.
std::string Dump(const JsonValue& value)
{
    const StringResult text = DumpJson(value);
    EXPECT_EQ(text.error, 0);
    return text.text;
}

// Assigns the fields directly, past the setters and their clamping, so that expected values do not
// depend on the code under test. Note the order: max comes before min.
OverrideInput Input(std::int32_t max, std::int32_t min, std::int32_t hex)
{
    OverrideInput input;
    input.max = max;
    input.min = min;
    input.hex = hex;
    return input;
}

TEST(MonitoringConfiguration, Defaults)
{
    const MonitoringConfiguration c;
    EXPECT_TRUE(c.download_starts_setup);
    EXPECT_TRUE(c.tavrel2_mon_board);
    EXPECT_TRUE(c.mazak_program_name);
    EXPECT_TRUE(c.part_count_flags.reset_part_count_on_setup);
    EXPECT_TRUE(c.part_count_flags.reset_part_count_on_part_change);
    for (bool flag : {c.handshake, c.tavrel2_mon_event, c.extended_charset, c.mazak_work_number,
                      c.filename_is_command, c.cycle_count_setup_only, c.setup_credit, c.op_id_reset,
                      c.part_count_flags.reset_part_count_at_shift_end, c.heads.off_only,
                      c.heads.enabled_for_cycle_count})
        EXPECT_FALSE(flag);
    // The order is default, cycle, cycle-start disable. In the first two 255 means unset, while
    // the third starts at 0.
    EXPECT_EQ(c.sources, (SourceSelectors{255, 255, 0}));
    EXPECT_EQ(c.status_command, "STATUS");
    EXPECT_EQ(c.status_acknowledgement, "(^S)^J");
    EXPECT_EQ(c.part_count_command, "CYCLE");
    EXPECT_EQ(c.part_count_acknowledgement, "OK  ^N^J");
    EXPECT_EQ(c.part_number_acknowledgement, "OK  ^N^J");
    EXPECT_EQ(c.op_id_command, "OPERATOR ID:");
    EXPECT_EQ(c.op_id_acknowledgement, "OPID ACK ^N^J");
    EXPECT_EQ(c.part_number_command, "");
    // Reading an object without these keys gives the same 0, 0, 15, so for the override inputs the
    // two sets of defaults agree.
    for (const OverrideInput* input : {&c.feed_override_input, &c.spindle_override_input, &c.rapid_override_input})
        EXPECT_EQ(*input, Input(0, 0, 15));
    EXPECT_EQ(c.department, DepartmentShift{});
    EXPECT_EQ(c.states, MachineStateTable{});
    // Both start empty here, whereas reading even an empty object fills them with default values.
    // Code that gets a constructed configuration has to check before it dereferences them.
    EXPECT_FALSE(c.cycle_standard.has_value());
    EXPECT_FALSE(c.override_values.has_value());
}

TEST(MonitoringConfiguration, CopiesShareNothing)
{
    MonitoringConfiguration source = Read(test::kMonitoringMachineJson);
    MonitoringConfiguration copy = source;
    EXPECT_EQ(copy, source);
    // Changes a plain text, an entry of the state table and the content of an optional: three
    // kinds of storage through which a copy could still reach its source.
    copy.status_command = "OTHER";
    copy.states.SetTerminating(0, StateDefinition("X", "X", "", {}, 0));
    copy.cycle_standard->SetPartNumber("Z");
    EXPECT_EQ(source.status_command, "STAT?");
    EXPECT_EQ(source.states.TerminatingState(0).name, "TOOLING");
    EXPECT_EQ(source.cycle_standard->part_number, "AB-12");
}

TEST(MonitoringConfiguration, SourceSelectorAccessors)
{
    // A selector counts as set when it is neither 0 nor 255, and one of the two is enough. The
    // board is in use when either of them is exactly 1, so {2, 0} is set but does not use the
    // board.
    const struct { std::uint8_t default_source, cycle_source; bool set, board; } cases[] = {
        {255, 255, false, false}, {0, 0, false, false}, {0, 255, false, false}, {1, 255, true, true},
        {255, 1, true, true},     {2, 0, true, false},  {0, 7, true, false},
    };
    for (const auto& c : cases) {
        MonitoringConfiguration m;
        m.SetDefaultSource(c.default_source);
        m.SetCycleSource(c.cycle_source);
        EXPECT_EQ(m.AreSourcesSet(), c.set) << int{c.default_source} << "/" << int{c.cycle_source};
        EXPECT_EQ(m.UsesBoard(), c.board) << int{c.default_source} << "/" << int{c.cycle_source};
    }
    MonitoringConfiguration m;
    // Gives the default and the cycle selector the same value and leaves the third one alone.
    m.SetSources(1);
    EXPECT_EQ(m.sources, (SourceSelectors{1, 1, 0}));
    EXPECT_TRUE(m.IsDefaultSourceSet());
    EXPECT_TRUE(m.IsCycleSourceSet());
}

TEST(OverrideInput, SettersKeepMinAtOrBelowMax)
{
    // SetMin and SetMax clamp to 0 to 250 and then move the other bound if min would exceed max,
    // so the later call wins: SetMin(100) lifts max from 0 to 100, and SetMax(50) then pulls both
    // down to 50. SetHex only cuts off negative values. The smallest integer is spelled as a
    // subtraction because the literal 2147483648 does not fit an int.
    const struct {
        const char* what;
        OverrideInput input;
        OverrideInput expected;
    } cases[] = {
        {"min above 250", OverrideInput{}.SetMin(300), Input(250, 250, 15)},
        {"then max below 0", OverrideInput{}.SetMin(300).SetMax(-5), Input(0, 0, 15)},
        {"the later setter wins", OverrideInput{}.SetMin(100).SetMax(50), Input(50, 50, 15)},
        {"max first", OverrideInput{}.SetMax(200).SetMin(50), Input(200, 50, 15)},
        {"min raises max", OverrideInput{}.SetMax(80).SetMin(120), Input(120, 120, 15)},
        {"negative hex", OverrideInput{}.SetHex(-3), Input(0, 0, 0)},
        {"hex kept", OverrideInput{}.SetHex(1000), Input(0, 0, 1000)},
        {"extremes", OverrideInput{}.SetMin(-2147483647 - 1).SetMax(2147483647), Input(250, 0, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.input, c.expected) << c.what;
}

TEST(OverrideInput, JsonReadsMinThenMaxThenHex)
{
    // The order decides when the two bounds conflict: min 300 becomes 250 and lifts max to 250,
    // then max 100 pulls both down to 100. Read the other way round, the same text would end at
    // 250 and 250. A hex of 4294967296 does not fit 32 bits and gives the default 15 instead of
    // wrapping to 0, while -1 does fit and is clamped to 0.
    const struct { std::string_view json; OverrideInput expected; } cases[] = {
        {R"({"min": 300, "max": 100})", Input(100, 100, 15)},
        {R"({"min": -4})", Input(0, 0, 15)},
        {R"({"min": 20, "max": 90, "hex": 0})", Input(90, 20, 0)},
        {R"({"min": "20", "max": [90], "hex": -1})", Input(0, 0, 0)},
        {R"({"max": 1e30, "hex": 4294967296})", Input(0, 0, 15)},
        {R"([1, 2, 3])", Input(0, 0, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverrideInput::FromJson(ParseJsonOrFail(c.json)), c.expected) << c.json;
    EXPECT_EQ(Dump(Input(90, 20, 7).ToJson()), R"({"hex":7,"max":90,"min":20})");
}

// Everything of the fixture but the state table, field by field.
TEST(MonitoringConfigurationJson, ReadsEveryFieldOfTheFixture)
{
    const MonitoringConfiguration c = Read(test::kMonitoringMachineJson);

    // Starts from the constructor's defaults, so a field that is not assigned below is expected to
    // leave the fixture with its default. A new field whose key is in the fixture needs a line
    // here.
    MonitoringConfiguration e;
    e.download_starts_setup = true;
    e.handshake = true;
    e.tavrel2_mon_board = true;
    e.tavrel2_mon_event = true;
    e.extended_charset = true;
    e.mazak_work_number = true;
    e.mazak_program_name = true;
    e.filename_is_command = true;
    // The file counts whole minutes or seconds, the configuration counts ticks of which ten
    // million make a second. The 30 minutes become 18,000,000,000 ticks, which is more than 32
    // bits can hold.
    e.warmup = 30 * kTicksPerMinute;
    e.min_cycle_off = 20 * kTicksPerSecond;
    e.extra_cycle_on = 5 * kTicksPerSecond;
    e.cycle_start_disable_timeout = 15 * kTicksPerMinute;
    e.starting_event = StateId(1, StateKind::Standard);
    e.production_starting_event = StateId(2, StateKind::Terminating);
    e.status_command = "STAT?";
    e.status_acknowledgement = "(^S) OK^J";
    e.part_count_command = "CYC";
    e.part_count_acknowledgement = "CNT ^N^J";
    e.part_number_command = "PART=";
    e.part_number_acknowledgement = "PN ^N^J";
    e.op_id_command = "OPID:";
    e.op_id_acknowledgement = "ID ^N^J";
    e.bad_part_command = "SCRAP";
    // The last number is the largest unsigned 32-bit value, which a signed read would lose.
    e.no_board_shift_email.lists = {7, 8, 4294967295u};
    e.cycle_low_shift_email.lists = {1, 2, 3};
    e.dprint_shift_email.lists = {4, 5, 6};
    e.part_program_command = "PPROG";
    e.call_program_command = "M98P";
    e.dprint_operator_command = "OPER=";
    e.dprint_production_command = "PROD=";
    e.dprint_job_number_command = "JOB=";
    e.dprint_filename = "DPRNT.TXT";
    e.dprint_email_command = "MAIL=";
    e.dprint_termination = "%";
    // The order is off, on and part number command, then off_only and enabled_for_cycle_count.
    e.heads = {"DPOFF", "DPON", "DPPN", true, true};
    e.part_number_termination = ";";
    e.part_number_head_command = "HEAD#";
    e.installation_notes = "Bay 4, beside the saw";
    e.cycle_count_setup_only = true;
    e.setup_credit = true;
    e.op_id_reset = true;
    e.required_good_parts = 12;
    e.sources = {1, 2, 1};
    e.feed_override_input = Input(200, 50, 3);
    e.spindle_override_input = Input(150, 10, 4);
    e.rapid_override_input = Input(100, 25, 0);
    e.part_count_flags = {true, false, true};
    e.department.name = "Turning";
    // The optional is empty on a constructed configuration, so emplace() has to build a default
    // standard before the setters and the assignments below can work on it.
    e.cycle_standard.emplace().SetIdealLimits(95, 10, 30, 300).SetMultiplier(2).SetPartNumber("AB-12");
    e.cycle_standard->loading = 15 * kTicksPerSecond;
    e.cycle_standard->source = CycleStandardSource::Sql;
    e.cycle_standard->long_cycles_ok = 1;
    e.cycle_standard->minutes = 1;
    e.override_values.emplace().SetFeedOverride(110).SetSpindleOverride(300);
    e.states = c.states;  // below
    EXPECT_EQ(c, e);
}

TEST(MonitoringConfigurationJson, ReadsTheEventsIntoTheTable)
{
    const MachineStateTable t = Read(test::kMonitoringMachineJson).states;
    // An untouched table, to compare with the entries and names that the file must leave alone.
    const MachineStateTable defaults;

    // The colour-only states and loading keep their names.
    EXPECT_EQ(t.Builtin(BuiltinState::NoMonitor).color, 0x302010u);
    EXPECT_EQ(t.Builtin(BuiltinState::NoMonitor).name, defaults.Builtin(BuiltinState::NoMonitor).name);
    EXPECT_EQ(t.Builtin(BuiltinState::Loading).timeout, 120);
    // "cycle_on" comes after "cycle_off": its texts are in both.
    EXPECT_EQ(t.Builtin(BuiltinState::CycleOff).command, "CON");
    EXPECT_EQ(t.Builtin(BuiltinState::CycleOn).acknowledgement, "ON OK");
    EXPECT_EQ(t.Builtin(BuiltinState::CycleOff).timeout, 300);
    // Production's terminations, and the forcing states of the lists.
    EXPECT_EQ(DescribeStateIdSet(t.Builtin(BuiltinState::CycleOn).terminated_by),
              "setup terminating{0} standard{1}");
    // Production's terminations apply to both of these states, so the sets have to match. The
    // description gives built-in states by name, then the indexes of the terminating and standard
    // entries, with runs joined as in {0,2-15}.
    EXPECT_EQ(DescribeStateIdSet(t.Builtin(BuiltinState::CycleSpindleOn).terminated_by),
              "setup terminating{0} standard{1}");
    EXPECT_EQ(DescribeStateIdSet(t.Builtin(BuiltinState::Setup).terminated_by), "production");
    EXPECT_EQ(t.Builtin(BuiltinState::Setup).command, "SETUP!");
    EXPECT_EQ(DescribeStateIdSet(t.Builtin(BuiltinState::Alarm).terminated_by), "production setup");
    EXPECT_EQ(t.Builtin(BuiltinState::Alarm).name, "ALARM");

    // Terminating states always end at an alarm and a feed hold.
    EXPECT_EQ(t.TerminatingState(0).name, "TOOLING");
    EXPECT_EQ(DescribeStateIdSet(t.TerminatingState(0).terminated_by), "production alarm feed_hold terminating{1}");
    EXPECT_EQ(DescribeStateIdSet(t.TerminatingState(1).terminated_by), "alarm feed_hold terminating{0}");
    EXPECT_EQ(t.TerminatingState(3), defaults.TerminatingState(3));  // beyond the file's list

    // A reason ends at everything but itself.
    EXPECT_EQ(t.StandardState(0).name, "WAITING FOR CRANE");
    EXPECT_EQ(DescribeStateIdSet(t.StandardState(0).terminated_by),
              "production setup alarm feed_hold terminating{0-7} standard{1-15}");
    // This entry lacks production as well as its own index 1, whereas entry 0 does end at
    // production. That part of the set differs from entry to entry.
    EXPECT_EQ(DescribeStateIdSet(t.StandardState(1).terminated_by),
              "setup alarm feed_hold terminating{0-7} standard{0,2-15}");
    EXPECT_EQ(t.StandardState(2), defaults.StandardState(2));
    EXPECT_EQ(t.TerminatingCount(), defaults.TerminatingCount());
    EXPECT_EQ(t.StandardCount(), defaults.StandardCount());
}

TEST(MonitoringConfigurationJson, FixtureRoundTrips)
{
    const MonitoringConfiguration c = Read(test::kMonitoringMachineJson);
    const JsonValue written = MonitoringConfiguration::ToJson(c);
    // The first comparison stays in memory and the second goes through text, so a value lost in
    // printing or parsing alone fails only the second.
    EXPECT_EQ(MonitoringConfiguration::FromJson(written), c);
    EXPECT_EQ(MonitoringConfiguration::FromJson(ParseJsonOrFail(Dump(written))), c);

    // Outside "events" the fixture is in the writer's form, key for key.
    JsonValue fixture = ParseJsonOrFail(test::kMonitoringMachineJson);
    JsonValue without_events = written;
    fixture.AsObject().erase("events");
    without_events.AsObject().erase("events");
    EXPECT_TRUE(JsonEqualByValue(without_events, fixture)) << Dump(without_events);
}

// "enabled" with no selectors reads as unset (255/255); written back, the
// unset selectors are not "set", so the machine comes back disabled (0/0).
TEST(MonitoringConfigurationJson, EnabledWithoutSourcesComesBackDisabled)
{
    const MonitoringConfiguration c = Read(R"({"enabled": true})");
    EXPECT_EQ(c.sources, (SourceSelectors{255, 255, 0}));
    const JsonValue written = MonitoringConfiguration::ToJson(c);
    // The argument is the fallback for a missing key. It is the opposite of the expected result,
    // so a writer that leaves the key out fails too.
    EXPECT_FALSE(written.Member("enabled").AsBool(true));
    // An unset selector is written as -1, which becomes 255 again when it is cut to 8 bits.
    EXPECT_EQ(written.Member("sources").Member("default").Member("source").AsInt(0), -1);
    EXPECT_EQ(MonitoringConfiguration::FromJson(written).sources, (SourceSelectors{0, 0, 0}));
}

TEST(MonitoringConfigurationJson, SourceRules)
{
    // The third selector does not depend on the machine's "enabled". It is 1 when
    // "cycle_start_disable" is enabled under "pyrlo" and 0 otherwise, and a number under "sources"
    // replaces it, even a 0.
    const struct {
        std::string_view json;
        SourceSelectors expected;
    } cases[] = {
        {R"({})", {0, 0, 0}},
        {R"({"enabled": true})", {255, 255, 0}},
        {R"({"enabled": true, "pyrlo": {"enabled": true}})", {1, 255, 0}},
        {R"({"enabled": true, "pyrlo": {"enabled": 1}})", {255, 255, 0}},
        {R"({"enabled": true, "pyrlo": {"enabled": true}, "sources": {"default": {"source": 2}}})", {2, 255, 0}},
        {R"({"enabled": false, "sources": {"default": {"source": 1}}})", {0, 0, 0}},
        {R"({"enabled": "true", "sources": {"default": {"source": 1}}})", {0, 0, 0}},
        {R"({"enabled": true, "sources": {"default": {"source": 257}, "cycle": {"source": -1}}})", {1, 255, 0}},
        {R"({"sources": {"default": {"source": 257}, "cycle": {"source": -1}}})", {0, 0, 0}},
        {R"({"enabled": true, "sources": {"default": {"source": 4294967297}, "cycle": {"source": 2.7}}})",
         {255, 2, 0}},
        {R"({"enabled": true, "sources": {"default": {"source": "1"}, "cycle": []}})", {255, 255, 0}},
        {R"({"enabled": true, "sources": [1, 2]})", {255, 255, 0}},
        {R"({"pyrlo": {"cycle_start_disable": {"enabled": true}}})", {0, 0, 1}},
        {R"({"pyrlo": {"cycle_start_disable": {"enabled": true}}, "sources": {"cycle_start_disable": {"source": 0}}})",
         {0, 0, 0}},
        {R"({"sources": {"cycle_start_disable": {"source": 258}}})", {0, 0, 2}},
        // A number that does not fit gives the read default; a text is no number.
        {R"({"pyrlo": {"cycle_start_disable": {"enabled": true}},)"
         R"( "sources": {"cycle_start_disable": {"source": 1e20}}})",
         {0, 0, 0}},
        {R"({"pyrlo": {"cycle_start_disable": {"enabled": true}},)"
         R"( "sources": {"cycle_start_disable": {"source": "0"}}})",
         {0, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.json).sources, c.expected) << c.json;
}

TEST(MonitoringConfigurationJson, EmptyAndWrongKindObjectsReadAsMissingKeys)
{
    const MachineStateTable defaults;
    for (const std::string_view json : {R"({})", R"(null)", R"([1, 2])", R"("machine")", R"(42)"}) {
        SCOPED_TRACE(json);
        const MonitoringConfiguration c = Read(json);
        // Typed read defaults, not the constructor's.
        EXPECT_EQ(c.status_command, "");
        EXPECT_EQ(c.op_id_acknowledgement, "");
        EXPECT_FALSE(c.download_starts_setup);
        EXPECT_FALSE(c.mazak_program_name);
        EXPECT_FALSE(c.tavrel2_mon_board);
        // The file keeps this flag negated, as "no_setup_reset_part_count", so a missing key reads
        // as false and the flag comes out true.
        EXPECT_TRUE(c.part_count_flags.reset_part_count_on_setup);
        EXPECT_TRUE(c.part_count_flags.reset_part_count_on_part_change);
        EXPECT_EQ(c.sources, (SourceSelectors{0, 0, 0}));
        for (const OverrideInput* input : {&c.feed_override_input, &c.spindle_override_input, &c.rapid_override_input})
            EXPECT_EQ(*input, Input(0, 0, 15));
        // An empty optional is unequal to any plain value, so this also proves that the read
        // filled it in.
        EXPECT_EQ(c.cycle_standard, CycleStandard{});
        EXPECT_EQ(c.override_values, OverrideValues{});
        // Every built-in takes colour 0 from a missing definition; the lists stay.
        for (std::size_t i = 0; i < kBuiltinStateCount; ++i)
            EXPECT_EQ(c.states.Builtin(static_cast<BuiltinState>(i)).color, 0u) << i;
        EXPECT_EQ(c.states.Terminating(), defaults.Terminating());
        EXPECT_EQ(c.states.Standard(), defaults.Standard());
    }
}

TEST(MonitoringConfigurationJson, UnitsAndOverrideValues)
{
    // Fractions are cut off: 2.5 seconds become 2, or 20,000,000 ticks. A "current" has to be a
    // list, so the plain 80 of the rapid override is ignored, and -1 stands for no override. Of
    // the three overrides only feed remains, with its 300 capped at 250.
    const MonitoringConfiguration c = Read(R"({
        "cycle_time": {"warmup": 2, "min_cycle_off": 2.5, "extra_cycle_on": -3, "multiplier": [3]},
        "pyrlo": {"cycle_start_disable": {"timeout": 2147483647},
                  "feed_override": {"min": 300, "max": 100, "current": [300, 300]},
                  "spindle_override": {"current": [-1, -1]},
                  "rapid_override": {"current": 80}}})");
    EXPECT_EQ(c.warmup, 1'200'000'000);
    EXPECT_EQ(c.min_cycle_off, 20'000'000);
    EXPECT_EQ(c.extra_cycle_on, -30'000'000);
    // The largest 32-bit minute count comes to about 1.29e18 ticks, which still fits the 64-bit
    // type. The factor is cast first so that the multiplication is not done in 32 bits.
    EXPECT_EQ(c.cycle_start_disable_timeout, Ticks{2147483647} * kTicksPerMinute);
    EXPECT_EQ(c.cycle_standard->multiplier, 3);
    EXPECT_EQ(c.feed_override_input, Input(100, 100, 15));
    EXPECT_EQ(c.override_values, OverrideValues{}.SetFeedOverride(250));

    const JsonValue written = MonitoringConfiguration::ToJson(c);
    EXPECT_EQ(Dump(written.Member("cycle_time").Member("warmup")), "2");
    EXPECT_EQ(Dump(written.Member("cycle_time").Member("min_cycle_off")), "2");
    EXPECT_EQ(Dump(written.Member("cycle_time").Member("extra_cycle_on")), "-3");
    // The single value that is held is written to both places of the list.
    EXPECT_EQ(Dump(written.Member("pyrlo").Member("feed_override").Member("current")), "[250,250]");
    EXPECT_EQ(Dump(written.Member("pyrlo").Member("spindle_override").Member("current")), "[-1,-1]");

    // Tick counts beyond the 32-bit minutes of the file are clamped, never wrapped.
    MonitoringConfiguration huge;
    // The largest tick count is about 15.4 billion minutes, so the minute fields stop at the
    // 32-bit limits. In seconds it is 922337203685, and min_cycle_off is written with that number
    // in full.
    huge.warmup = std::numeric_limits<Ticks>::max();
    huge.cycle_start_disable_timeout = std::numeric_limits<Ticks>::min();
    huge.min_cycle_off = std::numeric_limits<Ticks>::max();
    const JsonValue clamped = MonitoringConfiguration::ToJson(huge);
    EXPECT_EQ(Dump(clamped.Member("cycle_time").Member("warmup")), "2147483647");
    EXPECT_EQ(Dump(clamped.Member("pyrlo").Member("cycle_start_disable").Member("timeout")), "-2147483648");
    EXPECT_EQ(Dump(clamped.Member("cycle_time").Member("min_cycle_off")), "922337203685");
    // No override values at all: every "current" is -1; no standard: the default one.
    EXPECT_EQ(Dump(clamped.Member("pyrlo").Member("rapid_override").Member("current")), "[-1,-1]");
    EXPECT_EQ(CycleStandard::FromJson(clamped.Member("cycle_time")), CycleStandard{});
}

TEST(MonitoringConfigurationJson, HeadsReadTheFirstAndWriteTwo)
{
    // Only the first element counts, even when it is unusable: a null before the "B" head gives no
    // command at all. The cycle count flag stands beside the list, not in it, so an empty list
    // does not hide it.
    const struct { std::string_view json; HeadCommands expected; } cases[] = {
        {R"({"dprint": {"heads": [{"on_command": "A"}, {"on_command": "B"}, {"on_command": "C"}]}})",
         {"", "A", "", false, false}},
        {R"({"dprint": {"heads": [], "enabled_for_cycle_count": true}})", {"", "", "", false, true}},
        {R"({"dprint": {"heads": {"on_command": "A"}}})", {}},
        {R"({"dprint": {"heads": [null, {"on_command": "B"}]}})", {}},
        {R"({"dprint": {"heads": [{"on_command": 5, "off_only": "yes"}]}})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.json).heads, c.expected) << c.json;

    MonitoringConfiguration m;
    m.heads = {"OFF", "", "", true, false};
    const JsonValue dprint = MonitoringConfiguration::ToJson(m).Member("dprint");
    EXPECT_EQ(Dump(dprint.Member("heads")),
              R"([{"off_command":"OFF","off_only":true,"on_command":"","part_number_command":""},)"
              R"({"off_command":"OFF","off_only":true,"on_command":"","part_number_command":""}])");
    // Follows from the head commands: emptying heads, with the rest unchanged, makes the writer
    // put false here.
    EXPECT_TRUE(dprint.Member("enabled").AsBool(false));
    m.heads = {};
    EXPECT_FALSE(MonitoringConfiguration::ToJson(m).Member("dprint").Member("enabled").AsBool(true));
}

TEST(MonitoringConfigurationJson, EventListsNeverLengthenTheTable)
{
    // Twelve definitions meet a table with eight terminating places, indexes 0 to 7. T0 to T7 take
    // their places in order, and T8 to T11 are dropped.
    std::string json = R"({"events": {"terminating": [)";
    for (int i = 0; i < 12; ++i)
        json += (i ? "," : "") + std::string(R"({"definition": "T)") + std::to_string(i) + R"("})";
    json += R"(], "standard": {"a": {}, "b": {}}}})";
    const MachineStateTable t = Read(json).states;
    const MachineStateTable defaults;
    ASSERT_EQ(t.TerminatingCount(), defaults.TerminatingCount());
    EXPECT_EQ(t.TerminatingState(7).name, "T7");
    // An object in place of the list replaces no entry.
    EXPECT_EQ(t.Standard(), defaults.Standard());

    // A text is no list either, so it leaves the entries as they were.
    const MachineStateTable text_list = Read(R"({"events": {"terminating": "abc"}})").states;
    EXPECT_EQ(text_list.Terminating(), defaults.Terminating());
}

TEST(MonitoringConfigurationJson, TopLevelValuesOfTheWrongKind)
{
    // Each bad value falls back alone and does not spoil its neighbours. In the e-mail list this
    // holds for each element: -1 and 4294967296 are outside the unsigned 32-bit range and become
    // 0, while the 1 before them is kept. The object inside the "cycle_time" list is not searched,
    // so its "primary" has no effect.
    const MonitoringConfiguration c = Read(R"({
        "download_starts_setup": "true", "no_setup_reset_part_count": 1, "required_good_parts": 1e12,
        "department": ["Turning"], "installation_notes": 7, "cycle_low_shift_email": [1, -1, 4294967296],
        "starting_event": "standard", "status": "STATUS", "dprint": [1], "pyrlo": "on",
        "cycle_time": [{"primary": 5}], "events": [1, 2]})");
    EXPECT_FALSE(c.download_starts_setup);
    // The number 1 is not taken for true, so the negated key reads as false and the reset stays
    // on.
    EXPECT_TRUE(c.part_count_flags.reset_part_count_on_setup);
    EXPECT_EQ(c.required_good_parts, 0);
    EXPECT_EQ(c.department.name, "");
    EXPECT_EQ(c.installation_notes, "");
    EXPECT_EQ(c.cycle_low_shift_email.lists, (std::array<std::uint32_t, 3>{1, 0, 0}));
    EXPECT_EQ(c.starting_event, StateId());
    EXPECT_EQ(c.status_command, "");
    EXPECT_EQ(c.cycle_standard, CycleStandard{});
    EXPECT_EQ(c.feed_override_input, Input(0, 0, 15));
}

}  // namespace
}  // namespace ovra
