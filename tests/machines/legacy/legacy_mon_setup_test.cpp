/*
 * Tests the reader of legacy monitoring setup files by feeding it short texts and checking the
 * configuration each machine ends up with. ReadContent is the usual route: it writes the text to a
 * temporary file, runs the reader with a recording logger, and hands back the machine set, the
 * success flag and the logged lines. The tag table builds on this by editing a copy of the
 * baseline, the result of an empty file, and demanding that the read machine equals it exactly.
 * The remaining tests cover what one tag line cannot show: section headers, multi-line blocks,
 * early stops and the final pass. File headers count groups and channels from 1, while the lookups
 * here count from 0.
 */
#include "machines/legacy/legacy_mon_setup.h"

#include "foundation/json_writer.h"
#include "machines/log/logger.h"
#include "tests/machines/state_table_dump.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The reader is given this server number and the lookups build their keys from it, so both must
// use the same constant or At finds no machine.
constexpr std::uint16_t kServer = 3;
const MachineSpecifier kFirst(kServer, 0, 0);

// Collects errors so that tests can count them and search their text. A context is put in front of
// its message, so context "a" and message "b" are stored as "a, b", and an empty context adds no
// separator.
class RecordingLogger final : public ILogger {
public:
    void LogError(std::string_view message, std::string context) override
    {
        lines.push_back(context.empty() ? std::string(message) : context + ", " + std::string(message));
    }
    std::vector<std::string> lines;
};

// Holds everything one read produced by value, so it stays usable after the temporary directory
// and the logger of ReadContent are gone.
struct Read {
    MonitoringConfigurationSet set;
    bool ok = false;
    std::vector<std::string> log;

    // Group and channel are zero-based, so the section headed "2,3:" is At(1, 2). A machine
    // missing from the set makes at() throw, which fails the test instead of returning an empty
    // configuration.
    const MonitoringConfiguration& At(unsigned group, unsigned channel) const
    {
        return set.machines.at(MachineSpecifier(kServer, group, channel));
    }
};

// The file name is a parameter because one test looks for it in the logged message.
Read ReadContent(std::string_view content, const char* name = "MonSetup.sys")
{
    test::TempDir dir;
    const auto path = dir.WriteFile(name, content);
    RecordingLogger log;
    Read read;
    read.set = ReadLegacyMonSetup(path, kServer, &read.ok, log);
    // The lines are moved out only after the read has returned, when nothing more can be logged.
    read.log = std::move(log.lines);
    return read;
}

// Multi-line text for failure messages: gtest shows a diff of two of these.
std::string Describe(const MonitoringConfiguration& c)
{
    std::string text = DumpJson(MonitoringConfiguration::ToJson(c), JsonLayout{0, 1}).text;
    text += "\n" + test::DescribeTable(c.states);
    // The three flags print as adjacent digits, so false, true, false reads "flags 010". The
    // department name follows on the same line.
    text += "\nflags " + std::to_string(c.part_count_flags.reset_part_count_at_shift_end) +
            std::to_string(c.part_count_flags.reset_part_count_on_setup) +
            std::to_string(c.part_count_flags.reset_part_count_on_part_change) + " department " + c.department.name;
    return text;
}

void ExpectSame(const MonitoringConfiguration& actual, const MonitoringConfiguration& expected)
{
    // The text comparison gives a readable diff, and the equality check below it also catches a
    // difference in a field that the text does not show.
    EXPECT_EQ(Describe(actual), Describe(expected));
    EXPECT_TRUE(actual == expected);
}

// What every machine holds when the file names nothing: the final pass alone.
const MonitoringConfiguration& Baseline()
{
    // Computed once, on first use. The lambda returns by value, so the configuration is copied out
    // before the local Read is destroyed. As it comes from the reader itself, the tag cases state
    // what a tag changes and not what the defaults are; tests must edit a copy.
    static const MonitoringConfiguration baseline = [] {
        Read read = ReadContent("");
        return read.At(0, 0);
    }();
    return baseline;
}

// Takes seconds, while the file gives minutes, so "ID:15" is expected as 900. The recipients are
// cleared because setting a limit drops those the state had; a case that expects recipients must
// fill them in after this call.
StateDefinition Timed(StateDefinition d, std::int64_t seconds)
{
    d.timeout = seconds;
    d.timeout_shift_email = {};
    return d;
}

StateId Terminating(std::uint16_t k)
{
    return StateId(k, StateKind::Terminating);
}

// Shares its name with the helper that returns a configuration's cycle standard; the argument type
// picks the overload.
StateId Standard(std::uint16_t k)
{
    return StateId(k, StateKind::Standard);
}

// A configuration whose state table carries time limits on terminating
// state 1, setup, cycle on and standard state 2, and none elsewhere.
constexpr std::string_view kTimeouts = "TO:0,5,0,0,0,0,0,0,7,0,0,9\nNT:3\n";

// One row of the tag table: the text to read and the edit that turns the baseline into the
// expected result. Some rows give a tag twice, to show whether the later line replaces, keeps or
// resets what the earlier one set.
struct TagCase {
    const char* name;
    std::string lines;  // tag lines of machine 1,1
    std::function<void(MonitoringConfiguration&)> expect;  // applied to the baseline
};

// A case prints as its name: printed as bytes it would show addresses, and
// the test names that ctest takes from the listing would change every build.
void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

class MonSetupTag : public testing::TestWithParam<TagCase> {};

// Comparing the whole configuration, not just the edited field, makes a tag that also touches
// something else fail here.
TEST_P(MonSetupTag, ChangesExactlyItsFields)
{
    const Read read = ReadContent(GetParam().lines);
    // Fatal checks, because the lookups below would throw on an incomplete set.
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.set.machines.size(), MachineSpecifier::kMachinesPerServer);
    MonitoringConfiguration expected = Baseline();
    GetParam().expect(expected);
    ExpectSame(read.At(0, 0), expected);
    // The other machines of the server are untouched.
    ExpectSame(read.At(15, 7), Baseline());
    // No row may log anything, and that includes the rows whose tags are unknown or whose values
    // are ignored.
    EXPECT_TRUE(read.log.empty());
}

// Shortcuts for the expectations.
CycleStandard& Standard(MonitoringConfiguration& c)
{
    // Needs a cycle standard to be present. The baseline has one, since the final pass gives every
    // machine a standard even for an empty file.
    return *c.cycle_standard;
}

// The name becomes part of the gtest test name, so it must be unique and made of letters, digits
// or underscores. An expectation with an empty body means that the lines must leave the machine
// exactly at the baseline.
const std::vector<TagCase> kTagCases = {
    {"OnZeroClearsBothSources", "ON:0",
     [](auto& c) { c.sources.default_source = c.sources.cycle_source = 0; }},
    {"OnOtherChangesNothing", "ON:1", [](auto&) {}},
    {"DownloadStartsSetupOff", "DS:0", [](auto& c) { c.download_starts_setup = false; }},
    {"DownloadStartsSetupAnyOtherOn", "DS:0\nDS:x", [](auto&) {}},
    {"PartCountBits9", "NM:9",
     [](auto& c) {
         // The value is a set of bits. 9 is 8 + 1 and gives long cycles plus the third flag, while
         // 6 is 4 + 2 and turns the first flag on and the second off. An empty value leaves the
         // second flag on.
         Standard(c).long_cycles_ok = 1;
         c.part_count_flags = {false, true, true};
     }},
    {"PartCountBits6", "NM:6",
     [](auto& c) { c.part_count_flags = {true, false, false}; }},
    {"PartCountEmptyValue", "NM:", [](auto& c) { c.part_count_flags = {false, true, false}; }},
    {"OptionBits", "OS:5",
     [](auto& c) {
         // 5 is 4 + 1, and these two bits account for the two options. The next row shows that bit
         // 2 alone changes nothing.
         c.cycle_count_setup_only = true;
         c.filename_is_command = true;
     }},
    {"OptionBit1Only", "OS:2", [](auto&) {}},
    {"SetupCredit", "SC:1", [](auto& c) { c.setup_credit = true; }},
    {"SetupCreditOff", "SC:1\nSC:0", [](auto&) {}},
    {"Loading", "LT:45", [](auto& c) { Standard(c).loading = 45 * kTicksPerSecond; }},
    {"LoadingNegative", "LT:45\nLT:-3", [](auto&) {}},
    {"HandshakeLowBit", "HS:3", [](auto& c) { c.handshake = true; }},
    {"HandshakeEven", "HS:1\nHS:2", [](auto&) {}},
    // Cycle off gets a limit and a recipient first, so the new limit is seen
    // to drop the recipient.
    {"IdleTimeout", "ID:1\nSE:0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4\nID:15",
     [](auto& c) {
         // One tag feeds two fields in different units: the cycle off limit in seconds, 15 * 60 =
         // 900, and the cycle start disable timeout in ticks. The tag RO writes that second field
         // as well.
         c.states.SetCycleOff(Timed(c.states.Builtin(BuiltinState::CycleOff), 900));
         c.cycle_start_disable_timeout = 15 * kTicksPerMinute;
     }},
    {"CycleOnTimeout", "NT:10",
     [](auto& c) { c.states.SetCycleOn(Timed(c.states.Builtin(BuiltinState::CycleOn), 600)); }},
    {"CycleStartDisableTimeout", "RO:7", [](auto& c) { c.cycle_start_disable_timeout = 7 * kTicksPerMinute; }},
    {"PartProgramCommandRaw", "PN:PP^J", [](auto& c) { c.part_program_command = "PP^J"; }},
    {"CallProgramCommandRaw", "N2:M98P", [](auto& c) { c.call_program_command = "M98P"; }},
    {"DprintOperatorCaret", "DO:OP^J", [](auto& c) { c.dprint_operator_command = "OP\n"; }},
    {"DprintJobNumberCaret", "JN:JOB^M", [](auto& c) { c.dprint_job_number_command = "JOB\r"; }},
    {"DprintProductionWithFile", "DD:PROD^J,dp^J.txt",
     [](auto& c) {
         // Caret notation is decoded in the command, where ^J becomes a newline, but the file name
         // after the comma keeps its caret as written.
         c.dprint_production_command = "PROD\n";
         c.dprint_filename = "dp^J.txt";
     }},
    {"DprintProductionWithoutFile", "DD:PROD,a.txt\nDD:P2",
     [](auto& c) {
         // Without a comma the second line replaces the command alone, and the file name from the
         // first line stays.
         c.dprint_production_command = "P2";
         c.dprint_filename = "a.txt";
     }},
    {"DprintEmailAllThree", "DM:MAIL^J,4,5,6",
     [](auto& c) {
         // Unlike the production command, this command keeps its caret text undecoded.
         c.dprint_email_command = "MAIL^J";
         c.dprint_shift_email.lists = {4, 5, 6};
     }},
    {"DprintEmailAsFarAsPresent", "DM:M,1,2,3\nDM:MAIL, 9",
     [](auto& c) {
         c.dprint_email_command = "MAIL";
         // The second line gives only the first list, so 9 replaces 1 while 2 and 3 remain. The
         // blank before the number is skipped.
         c.dprint_shift_email.lists = {9, 2, 3};
     }},
    {"DprintEmailNegativeWraps", "DM:M,-1", [](auto& c) {
         c.dprint_email_command = "M";
         // List numbers are unsigned 32-bit values, so -1 turns into 2^32 - 1. The lists that are
         // not given stay 0.
         c.dprint_shift_email.lists = {4294967295u, 0, 0};
     }},
    {"DprintTerminationCaret", "DT:^D", [](auto& c) { c.dprint_termination = "\x04"; }},
    {"HeadPartNumberCaret", "N1:PN^J", [](auto& c) { c.heads.part_number_command = "PN\n"; }},
    {"PartNumberTerminationRaw", "PT:^J", [](auto& c) { c.part_number_termination = "^J"; }},
    {"PartNumberHeadRaw", "HI:HEAD", [](auto& c) { c.part_number_head_command = "HEAD"; }},
    {"MinCycleOff", "MC:30", [](auto& c) { c.min_cycle_off = 30 * kTicksPerSecond; }},
    {"ExtraCycleOn", "EC:5", [](auto& c) { c.extra_cycle_on = 5 * kTicksPerSecond; }},
    {"Warmup", "WU:2", [](auto& c) { c.warmup = 2 * kTicksPerMinute; }},
    {"WarmupBeyond32Bits", "WU:99999999999",
     [](auto& c) { c.warmup = Ticks{2147483647} * kTicksPerMinute; }},
    {"OverridesMinMaxSpindle", "FO:20,150;120",
     [](auto& c) {
         // The semicolon separates the feed limits from the spindle limits. Two numbers are
         // minimum and maximum, while a single number is the maximum alone. The next row shows a
         // maximum of 300 being cut to 250.
         c.feed_override_input.SetMin(20).SetMax(150);
         c.spindle_override_input.SetMax(120);
     }},
    {"OverridesMaxOnlyClamped", "FO:300", [](auto& c) { c.feed_override_input.SetMax(250); }},
    {"OverrideHex", "FH:7", [](auto& c) { c.feed_override_input.hex = 7; }},
    {"OverrideHexNegative", "FH:-7", [](auto& c) { c.feed_override_input.hex = 0; }},
    {"RequiredGoodParts", "RG:3", [](auto& c) { c.required_good_parts = 3; }},
    {"DprintBoardAndCycleCount", "DP:5",
     [](auto& c) {
         // 5 is 4 + 1: bit 1 selects the source and bit 4 enables the heads for cycle count. The
         // next row shows that a source already given by ON is not replaced.
         c.sources.default_source = 1;
         c.heads.enabled_for_cycle_count = true;
     }},
    {"DprintKeepsAGivenSource", "ON:0\nDP:1",
     [](auto& c) { c.sources.default_source = c.sources.cycle_source = 0; }},
    {"HeadOnCaret", "PS:ON^J", [](auto& c) { c.heads.on_command = "ON\n"; }},
    {"HeadOffOnly", "DE:_^[",
     [](auto& c) {
         // A leading underscore is a marker and not part of the command; the rest, ^[, decodes to
         // the escape character. In the next row a later line without the marker takes the
         // off-only setting back, and an underscore at the end stays in the command.
         c.heads.off_only = true;
         c.heads.off_command = "\x1B";
     }},
    {"HeadOff", "DE:_X\nDE:OFF_",
     [](auto& c) { c.heads.off_command = "OFF_"; }},
    {"ModeIdeal", "CI:60\nCA:10\nIC:1", [](auto& c) { Standard(c).SetLimits(CycleStandardType::MinMax, 60, 10).SetMode(CycleStandardType::Ideal); }},
    {"ModeCycleCount", "IC:2", [](auto& c) { Standard(c).SetMode(CycleStandardType::CycleCount); }},
    {"ModeCycleRate", "IC:3", [](auto& c) { Standard(c).SetMode(CycleStandardType::CycleRate); }},
    {"ModeOtherIsMinMax", "IC:2\nIC:9", [](auto& c) { Standard(c).SetMode(CycleStandardType::CycleCount).SetMode(CycleStandardType::MinMax); }},
    {"Tavrel2Neither", "X2:0",
     [](auto& c) {
         c.tavrel2_mon_board = false;
         c.tavrel2_mon_event = false;
     }},
    {"Tavrel2Event", "X2:2",
     [](auto& c) {
         c.tavrel2_mon_board = false;
         c.tavrel2_mon_event = true;
     }},
    {"Tavrel2Both", "X2:3", [](auto& c) { c.tavrel2_mon_event = true; }},
    {"Tavrel2EmptyValue", "X2:", [](auto& c) {
         // An empty value is not treated as 0, which would switch both off; the result is the same
         // as for "X2:2".
         c.tavrel2_mon_board = false;
         c.tavrel2_mon_event = true;
     }},
    {"Minutes", "MI:1", [](auto& c) { Standard(c).minutes = 1; }},
    {"MultiplierAtLeastOne", "MU:4\nMU:0", [](auto&) {}},
    {"Multiplier", "MU:4", [](auto& c) { Standard(c).multiplier = 4; }},
    {"PrimaryAndSecondary", "CI:90\nCA:120",
     [](auto& c) {
         Standard(c).primary = 90;
         Standard(c).secondary = 120;
     }},
    {"StatusTexts", "SR:STAT\nSA:ACK^J",
     [](auto& c) {
         c.status_command = "STAT";
         c.status_acknowledgement = "ACK^J";
     }},
    {"ProductionTexts", "PR:CYC ON\nPA:OK^J",
     [](auto& c) {
         // Starts from a blank definition because only the two texts matter for the production
         // state. The setup row below starts from the existing definition, since SetSetup is given
         // the whole state.
         StateDefinition d;
         d.command = "CYC ON";
         d.acknowledgement = "OK^J";
         c.states.SetProductionTexts(d);
     }},
    {"SetupTexts", "TR:SET\nTA:SET OK",
     [](auto& c) {
         StateDefinition d = c.states.Builtin(BuiltinState::Setup);
         d.command = "SET";
         d.acknowledgement = "SET OK";
         c.states.SetSetup(d);
     }},
    {"PartCountAndNumberCommands", "NR:CNT,PNUM",
     [](auto& c) {
         c.part_count_command = "CNT";
         c.part_number_command = "PNUM";
     }},
    {"PartCountCommandOnly", "NR:CNT,P\nNR:C2",
     [](auto& c) {
         // A line with no comma leaves the part number command from the earlier line in place.
         c.part_count_command = "C2";
         c.part_number_command = "P";
     }},
    {"Acknowledgements", "NA:C ^N,P ^N,x",
     [](auto& c) {
         c.part_count_acknowledgement = "C ^N";
         // Only the first comma separates the two texts, so a later comma belongs to the second
         // one.
         c.part_number_acknowledgement = "P ^N,x";
     }},
    {"OperatorWithReset", "OR:OPID,1",
     [](auto& c) {
         c.op_id_command = "OPID";
         c.op_id_reset = true;
     }},
    {"OperatorKeepsReset", "OR:X,1\nOR:OPID\nOR:OPID,0",
     [](auto& c) {
         // Once a line has turned the reset on, neither a line without the second value nor one
         // with 0 turns it off again.
         c.op_id_command = "OPID";
         c.op_id_reset = true;
     }},
    {"OperatorAcknowledgement", "OA:ID ^N", [](auto& c) { c.op_id_acknowledgement = "ID ^N"; }},
    {"CycleStartDisableByte", "IR:257", [](auto& c) { c.sources.cycle_start_disable_enabled = 1; }},
    {"MazakFlags", "MW:1\nMP:0",
     [](auto& c) {
         c.mazak_work_number = true;
         c.mazak_program_name = false;
     }},
    {"Department", "DA:Turning ^J", [](auto& c) { c.department.name = "Turning ^J"; }},
    {"Timeouts", "TO:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26",
     [](auto& c) {
         // The order is eight terminating states, setup, then sixteen standard states, in minutes.
         // Terminating state 0 takes the first value, 1, and gets 60 seconds; standard state 0
         // takes the tenth and gets 600; standard state 15 takes the twenty-fifth and gets 1500.
         // The twenty-sixth value has no state and is ignored.
         for (std::uint16_t k = 0; k < 8; ++k)
             c.states.SetTerminating(k, Timed(c.states.TerminatingState(k), (k + 1) * 60));
         c.states.SetSetup(Timed(c.states.Builtin(BuiltinState::Setup), 9 * 60));
         for (std::uint16_t k = 0; k < 16; ++k)
             c.states.SetStandard(k, Timed(c.states.StandardState(k), (k + 10) * 60));
     }},
    {"TimeoutsEndEarly", "TO:1, 2",
     [](auto& c) {
         // States beyond the end of a short list keep what they had.
         c.states.SetTerminating(0, Timed(c.states.TerminatingState(0), 60));
         c.states.SetTerminating(1, Timed(c.states.TerminatingState(1), 120));
     }},
    {"ShiftEmailList",
     std::string(kTimeouts) +
         "SE:0,1,0,0,0,0,0,0, 0,2,0,0,0,0,0,0, 0,3,0,0,0,0,0,0, 5,6,7,8,9, 1,1,1,1,1, 2,2,2,2,2, 0,0,4",
     [](auto& c) {
         // The list starts with eight numbers per shift for the terminating states. State 1 is
         // second in each group of eight, which gives 1, 2 and 3 for the three shifts.
         c.states.SetTerminating(1, [&] {
             auto d = Timed(c.states.TerminatingState(1), 300);
             d.timeout_shift_email.lists = {1, 2, 3};
             return d;
         }());
         c.states.SetSetup([&] {
             // After the 24 terminating numbers come five per shift, in the order setup, cycle
             // off, no board, cycle on, cycle low. Setup is first in each five and gets 5, 1, 2.
             // The 6 for cycle off has no effect, because kTimeouts gives that state no limit.
             auto d = Timed(c.states.Builtin(BuiltinState::Setup), 420);
             d.timeout_shift_email.lists = {5, 1, 2};
             return d;
         }());
         c.states.SetCycleOn([&] {
             auto d = Timed(c.states.Builtin(BuiltinState::CycleOn), 180);
             d.timeout_shift_email.lists = {8, 1, 2};
             return d;
         }());
         c.no_board_shift_email.lists = {7, 1, 2};
         c.cycle_low_shift_email.lists = {9, 1, 2};
         // Standard state 2 has a time limit; the list ends at its shift 1.
         c.states.SetStandard(2, [&] {
             auto d = Timed(c.states.StandardState(2), 540);
             d.timeout_shift_email.lists = {4, 0, 0};
             return d;
         }());
     }},
    {"ShiftEmailListClearsStatesWithoutTimeout", "SE:1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1, 1,1,1,1,1",
     [](auto& c) {
         // None of the states has a time limit here, so their recipients are dropped. These two
         // lists do not belong to a state and are kept; the text ends after the first shift, so
         // the other two shifts are 0.
         c.no_board_shift_email.lists = {1, 0, 0};
         c.cycle_low_shift_email.lists = {1, 0, 0};
     }},
    {"ShiftEmailFlags", std::string(kTimeouts) + "SE:0100000011111",
     [](auto& c) {
         // Without commas each character is one flag: eight terminating states, then setup, cycle
         // off, no board, cycle on and cycle low. A flag of 1 means list 1 on all three shifts.
         c.states.SetTerminating(1, [&] {
             auto d = Timed(c.states.TerminatingState(1), 300);
             d.timeout_shift_email.lists = {1, 1, 1};
             return d;
         }());
         c.states.SetSetup([&] {
             auto d = Timed(c.states.Builtin(BuiltinState::Setup), 420);
             d.timeout_shift_email.lists = {1, 1, 1};
             return d;
         }());
         c.states.SetCycleOn([&] {
             auto d = Timed(c.states.Builtin(BuiltinState::CycleOn), 180);
             d.timeout_shift_email.lists = {1, 1, 1};
             return d;
         }());
         c.no_board_shift_email.lists = {1, 1, 1};
         c.cycle_low_shift_email.lists = {1, 1, 1};
         // The thirteen flags do not reach the standard states, so this one has its limit but no
         // recipients.
         c.states.SetStandard(2, Timed(c.states.StandardState(2), 540));
     }},
    {"ShiftEmailFlagsOnlyTheFirst", std::string(kTimeouts) + "SE:1",
     [](auto& c) {
         // The single flag belongs to terminating state 0, which has no limit, so what remains is
         // just the limits from kTimeouts.
         c.states.SetTerminating(1, Timed(c.states.TerminatingState(1), 300));
         c.states.SetSetup(Timed(c.states.Builtin(BuiltinState::Setup), 420));
         c.states.SetCycleOn(Timed(c.states.Builtin(BuiltinState::CycleOn), 180));
         c.states.SetStandard(2, Timed(c.states.StandardState(2), 540));
     }},
    {"ShiftEmailFlagsWithoutTimeoutsClear", "SE:1111111100000",
     [](auto&) {}},
    {"TerminatingNames", "DF:A\nB\nC\nD\nE\nF\nG\nH\nDS:0",
     [](auto& c) {
         // The text on the tag line is the first of eight, and the next seven lines follow without
         // tags. The closing DS line proves that the block takes exactly eight lines.
         const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
         for (std::uint16_t k = 0; k < 8; ++k) {
             StateDefinition d = c.states.TerminatingState(k);
             d.name = d.definition = names[k];
             c.states.SetTerminating(k, d);
         }
         c.download_starts_setup = false;
     }},
    {"TerminatingCommandsEndAtEndOfFile", "CM:^A\nC2",
     [](auto& c) {
         // The file ends after two texts, and the other six states keep theirs. The caret text is
         // stored undecoded.
         StateDefinition d0 = c.states.TerminatingState(0);
         d0.command = "^A";
         c.states.SetTerminating(0, d0);
         StateDefinition d1 = c.states.TerminatingState(1);
         d1.command = "C2";
         c.states.SetTerminating(1, d1);
     }},
    {"TerminatingAcknowledgements", "AC:a\n\nc\nd\ne\nf\ng\nh",
     [](auto& c) {
         // Inside the block an empty line is an empty text for state 1 and does not end the
         // section.
         const char* texts[] = {"a", "", "c", "d", "e", "f", "g", "h"};
         for (std::uint16_t k = 0; k < 8; ++k) {
             StateDefinition d = c.states.TerminatingState(k);
             d.acknowledgement = texts[k];
             c.states.SetTerminating(k, d);
         }
     }},
    {"NumberedStandardTexts", "DF05:CRANE\nCM05:CR\nAC05:CR OK^J\nDF15:LAST\nDF16:NONE\nDF-1:NONE\nAC 7:SEVEN",
     [](auto& c) {
         // The number in the tag is the zero-based state, either zero-padded or blank-padded as in
         // "AC 7". 15 is the last valid one; the lines for 16 and -1 are ignored without an error.
         StateDefinition d = c.states.StandardState(5);
         d.name = d.definition = "CRANE";
         d.command = "CR";
         d.acknowledgement = "CR OK^J";
         c.states.SetStandard(5, d);
         StateDefinition last = c.states.StandardState(15);
         last.name = last.definition = "LAST";
         c.states.SetStandard(15, last);
         StateDefinition seven = c.states.StandardState(7);
         seven.acknowledgement = "SEVEN";
         c.states.SetStandard(7, seven);
     }},
    {"InstallationNotesCaret", "__:bay 4^Jsaw", [](auto& c) { c.installation_notes = "bay 4\nsaw"; }},
    {"UnknownAndWriterOnlyTagsSkipped", "TH:0\nPI:x\nP2:x\nD2:x\nI2:x\nA2:x\nZZ:1\nds:0\nDS\n:DS:0",
     [](auto&) {}},
};

INSTANTIATE_TEST_SUITE_P(Tags, MonSetupTag, testing::ValuesIn(kTagCases),
                         [](const testing::TestParamInfo<TagCase>& info) { return info.param.name; });

TEST(ReadLegacyMonSetup, MissingFileIsNotOkAndEmpty)
{
    test::TempDir dir;
    RecordingLogger log;
    // Starts as true so that the check below proves the reader wrote false.
    bool ok = true;
    EXPECT_TRUE(ReadLegacyMonSetup(dir.Path() / "MonSetup.sys", kServer, &ok, log).machines.empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.lines.empty());
}

TEST(ReadLegacyMonSetup, EmptyFileGivesEveryMachineOfTheServer)
{
    const Read read = ReadContent("");
    EXPECT_TRUE(read.ok);
    ASSERT_EQ(read.set.machines.size(), MachineSpecifier::kMachinesPerServer);
    // Walks the keys with Next() beside the map's own order, so a gap, a duplicate or a key of
    // another server shows up at the first mismatch.
    MachineSpecifier expected(kServer, 0, 0);
    for (const auto& [key, config] : read.set.machines) {
        EXPECT_EQ(key, expected);
        expected.Next();
        EXPECT_TRUE(config.cycle_standard == CycleStandard{});
    }
}

TEST(ReadLegacyMonSetup, FindsTheFileInAnyLetterCaseAndReadsCrLf)
{
    test::TempDir dir;
    // The line holding only CR and LF must count as empty, or "2,3:" would not be taken as a
    // section header.
    dir.WriteFile("MONSETUP.SYS", "DS:0\r\n\r\n2,3:\r\nRG:4\r\n");
    bool ok = false;
    const MonitoringConfigurationSet set = ReadLegacyMonSetup(dir.Path() / "MonSetup.sys", kServer, &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(set.machines.at(kFirst).download_starts_setup);
    EXPECT_EQ(set.machines.at(MachineSpecifier(kServer, 1, 2)).required_good_parts, 4);
}

// The reading in memory is the one the file gets; its sections alone hold
// only the machines the file has tag lines for, each finished as the whole
// set has it.
TEST(ReadLegacyMonSetup, ContentInMemoryReadsAsTheFileAndItsSectionsHoldTheNamedMachines)
{
    // The first lines have no header and belong to machine 1,1. Group 99 is out of range and ends
    // the reading, so the DS line after it is not applied.
    const std::string content = "DS:0\r\nMO:30\r\n\r\n2,3:\r\nXT:0\r\nRG:4\r\n\r\n99,1:\r\nDS:0\r\n\x1A";
    const Read file = ReadContent(content);
    RecordingLogger log;
    const MonitoringConfigurationSet memory = ReadLegacyMonSetupContent(content, kServer, log, "mem");
    EXPECT_TRUE(memory.machines == file.set.machines);
    // Checked before the call below, which writes to the same log.
    EXPECT_EQ(log.lines.size(), 1u);  // the damaged header, as for the file

    const MonitoringConfigurationSet sections = ReadLegacyMonSetupSections(content, kServer, log, "mem");
    // The two are the machine of the lines before any header and the one headed "2,3:"; the
    // rejected header adds none.
    ASSERT_EQ(sections.machines.size(), 2u);
    for (const MachineSpecifier machine : {kFirst, MachineSpecifier(kServer, 1, 2)}) {
        ASSERT_TRUE(sections.machines.contains(machine));
        EXPECT_EQ(Describe(sections.machines.at(machine)), Describe(file.set.machines.at(machine)));
    }
}

TEST(ReadLegacyMonSetup, SectionHeaders)
{
    struct Case {
        const char* header;
        int group;  // -1: the header ends the reading
        int channel;
    };
    // The last two rows would wrap to 2 and 1 if cut to 32 bits, since 4294967298 is 2^32 + 2, so
    // they check that large numbers are rejected and not truncated.
    const Case cases[] = {
        {"1,1:", 0, 0},       {"16,8:", 15, 7},   {"2,3", 1, 2},        {" 4, +5:x", 3, 4},
        {"3", -1, 0},         {"0,1:", -1, 0},     {"17,1:", -1, 0},     {"1,9:", -1, 0},
        {"-1,2:", -1, 0},     {"1,0:", -1, 0},     {"x,1:", -1, 0},      {"4294967298,1:", -1, 0},
        {"1,4294967297:", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // Each text has a section before the tested header and a valid one after it, so the three
        // part counts 1, 2 and 3 tell which sections were read.
        const Read read = ReadContent(std::string("RG:1\n\n") + c.header + "\nRG:2\n\n1,2:\nRG:3\n");
        ASSERT_EQ(read.set.machines.size(), MachineSpecifier::kMachinesPerServer);
        if (c.group < 0) {
            // What was read before stays; nothing after the header is read.
            EXPECT_EQ(read.At(0, 0).required_good_parts, 1);
            EXPECT_EQ(read.At(0, 1).required_good_parts, 0);
            EXPECT_EQ(read.log.size(), 1u);
            continue;
        }
        const unsigned g = static_cast<unsigned>(c.group), ch = static_cast<unsigned>(c.channel);
        EXPECT_EQ(read.At(g, ch).required_good_parts, 2);
        EXPECT_EQ(read.At(0, 1).required_good_parts, 3);
        // The header "1,1:" names the machine of the opening lines again, so there the 2 has
        // replaced the 1.
        if (g != 0 || ch != 0) {
            EXPECT_EQ(read.At(0, 0).required_good_parts, 1);
        }
        EXPECT_TRUE(read.log.empty());
    }
}

TEST(ReadLegacyMonSetup, HeaderIsFollowedByATagLineEvenWhenEmpty)
{
    // The line after a header is a tag line, so an empty one does not open a
    // new section; the next empty line does.
    const Read read = ReadContent("\n2,1:\n\nRG:5\n\n3,1:\nRG:6\n");
    EXPECT_EQ(read.At(1, 0).required_good_parts, 5);
    EXPECT_EQ(read.At(2, 0).required_good_parts, 6);
}

TEST(ReadLegacyMonSetup, EarlyStopIsLoggedOnlyWhenSettingsAreLeftUnread)
{
    struct Case {
        const char* name;
        const char* content;
        std::size_t stop_line;  // 0: nothing logged
    };
    const Case cases[] = {
        {"two empty lines, more follows", "RG:1\n\n\nRG:2\n", 3},
        {"bad header, more follows", "RG:1\n\n17,1:\nRG:2\n", 3},
        {"bad header, only empty lines follow", "RG:1\n\n17,1:\n\n\n", 0},
        {"bad header is the last line", "RG:1\n\n17,1:", 0},
        {"two empty lines at the end", "RG:1\n\n\n", 0},
        {"empty line at the end", "RG:1\n\n", 0},
        {"header at the end", "RG:1\n\n2,1:\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadContent(c.content, "MONSETUP.SYS");
        // Stopping early still counts as a successful read, and the set still holds every machine
        // of the server.
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.set.machines.size(), MachineSpecifier::kMachinesPerServer);
        EXPECT_EQ(read.At(0, 0).required_good_parts, 1);
        if (c.stop_line == 0) {
            EXPECT_TRUE(read.log.empty());
            continue;
        }
        ASSERT_EQ(read.log.size(), 1u);
        EXPECT_NE(read.log[0].find("MONSETUP.SYS"), std::string::npos) << read.log[0];
        EXPECT_NE(read.log[0].find("line " + std::to_string(c.stop_line)), std::string::npos) << read.log[0];
    }
}

TEST(ReadLegacyMonSetup, FinalPassAppliesIgnoreLimitAndStandardTerminations)
{
    const Read read = ReadContent("MO:30\n\n1,2:\nIC:2\nMO:30\n\n1,3:\nXT:0\n\n1,4:\nXT:1\nMO:0\n");
    // Compared as a whole, so the ignore limit must be the only value that differs from a default
    // standard.
    CycleStandard with_limit;
    with_limit.ignore_below = 30;
    EXPECT_TRUE(read.At(0, 0).cycle_standard == with_limit);
    // A cycle-count standard keeps its ignore limit.
    EXPECT_EQ(read.At(0, 1).cycle_standard->type, CycleStandardType::CycleCount);
    EXPECT_EQ(read.At(0, 1).cycle_standard->ignore_below, -1);

    for (unsigned channel : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(channel);
        const MachineStateTable& states = read.At(0, channel).states;
        // Only the third section has XT:0. A section without the tag behaves like one with XT:1.
        const bool terminate = channel != 2;
        for (std::uint16_t k = 0; k < states.StandardCount(); ++k) {
            for (std::uint16_t t = 0; t < states.TerminatingCount(); ++t)
                EXPECT_EQ(states.TerminatingState(t).IsTerminatedBy(Standard(k)), terminate);
            EXPECT_EQ(states.Builtin(BuiltinState::Setup).IsTerminatedBy(Standard(k)), terminate);
        }
    }
}

TEST(ReadLegacyMonSetup, LegacyStateTextBlock)
{
    struct Case {
        const char* name;
        std::string after;  // lines after the eight terminating texts
        bool setup_text;    // the first of them is the setup state's text
    };
    // The first character of the ninth line decides: a letter means a tag line that is read
    // normally, while digits, blanks, punctuation and an empty line make it the setup state's
    // text.
    const Case cases[] = {
        {"tag follows", "T2:\n1\n", false},
        {"setup text", "0&#\nDS:0\n", true},
        {"blank first", " 512\n", true},
        {"punctuation", "/\n", true},
        {"high byte counts as at most '9'", "\xC3\xA9\n", true},
        {"letter", "Q\n", false},
        {"empty line", "\nRG:7\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number in each text is a set of bits naming the states that end this one. A "$"
        // marks the state as the production starting event and a "#" as the starting event, so
        // "4$" on the second line makes terminating state 1 the production starting event.
        const Read read = ReadContent("TM:2\n4$\n0\n0\n0\n0\n0\n0\n" + c.after);
        const MonitoringConfiguration& m = read.At(0, 0);
        const MachineStateTable& states = m.states;
        // 2 = terminating state 0 ends it; 4 = terminating state 1.
        EXPECT_TRUE(states.TerminatingState(0).IsTerminatedBy(Terminating(0)));
        EXPECT_FALSE(states.TerminatingState(0).IsTerminatedBy(kProductionState));
        EXPECT_TRUE(states.TerminatingState(1).IsTerminatedBy(Terminating(1)));
        EXPECT_EQ(m.production_starting_event, Terminating(1));
        EXPECT_EQ(m.starting_event, c.setup_text && c.after.find('#') != std::string::npos ? kSetupState : StateId());
        const bool setup_changed = !(states.Builtin(BuiltinState::Setup) == Baseline().states.Builtin(BuiltinState::Setup));
        EXPECT_EQ(setup_changed, c.setup_text);
    }
    // A tag line after the block is read as a tag.
    EXPECT_FALSE(ReadContent("TM:\n\n\n\n\n\n\n\nDS:0\n").At(0, 0).download_starts_setup);
    // The tag line and the seven empty lines after it are the eight texts, so the RG line is the
    // ninth and begins with a letter.
    EXPECT_EQ(ReadContent("TM:\n\n\n\n\n\n\n\nRG:7\n").At(0, 0).required_good_parts, 7);
    // An empty line there is the setup state's text, not a section start.
    EXPECT_EQ(ReadContent("TM:\n\n\n\n\n\n\n\n\nRG:7\n").At(0, 0).required_good_parts, 7);
}

TEST(ReadLegacyMonSetup, LegacyStateTextBlockEndsAtEndOfFile)
{
    const Read read = ReadContent("TM:2#\n4");
    // The text on the tag line itself belongs to terminating state 0, so its "#" makes that state
    // the starting event.
    EXPECT_EQ(read.At(0, 0).starting_event, Terminating(0));
    EXPECT_TRUE(read.At(0, 0).states.TerminatingState(1).IsTerminatedBy(Terminating(1)));
    EXPECT_TRUE(read.log.empty());
}

TEST(ReadLegacyMonSetup, ProductionTerminationsOfStandardStates)
{
    // One line per standard state; the block ends early at the end of file.
    std::string lines = "T2:ignored\n";
    for (int k = 0; k < 16; ++k)
        lines += (k % 2 ? "1\n" : "0\n");
    // Read as a tag only if the block takes exactly sixteen lines.
    lines += "RG:2\n";
    const Read read = ReadContent(lines);
    const MachineStateTable& states = read.At(0, 0).states;
    for (std::uint16_t k = 0; k < 16; ++k)
        EXPECT_EQ(states.StandardState(k).IsTerminatedBy(kProductionState), k % 2 == 1) << k;
    EXPECT_EQ(read.At(0, 0).required_good_parts, 2);

    const Read partial = ReadContent("T2:\n0\n1\n");
    const MachineStateTable& p = partial.At(0, 0).states;
    EXPECT_FALSE(p.StandardState(0).IsTerminatedBy(kProductionState));
    // States whose line is missing keep the terminations they have in the baseline.
    for (std::uint16_t k = 2; k < 16; ++k)
        EXPECT_EQ(p.StandardState(k).IsTerminatedBy(kProductionState),
                  Baseline().states.StandardState(k).IsTerminatedBy(kProductionState));
}

TEST(ReadLegacyMonSetup, WorkingValuesBelongToTheirMachine)
{
    // The standard is built up per machine across sections that name it twice.
    const Read read = ReadContent("CI:60\n\n2,1:\nCI:90\n\n1,1:\nCA:70\n");
    EXPECT_EQ(read.At(0, 0).cycle_standard->primary, 60);
    // The second section for 1,1 adds to the 60 read before any header, although another machine's
    // section stands between them.
    EXPECT_EQ(read.At(0, 0).cycle_standard->secondary, 70);
    EXPECT_EQ(read.At(1, 0).cycle_standard->primary, 90);
    // Machine 2,1 takes over neither the 60 read before it nor the 70 read after it.
    EXPECT_EQ(read.At(1, 0).cycle_standard->secondary, 0);
}

}  // namespace
}  // namespace ovra
