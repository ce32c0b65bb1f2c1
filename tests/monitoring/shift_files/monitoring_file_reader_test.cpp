/*
 * Replays monitoring text into a machine history and checks what the keywords leave behind: status
 * records, counts, comments, cycle standards, overrides and operators. Short cases go through the
 * fixture's Dated and Replay, which start a new history at 06:00 on 5 March 2024, while a complete
 * shift file goes through ReadMonitoringFile. Later tests compare two routes that must agree, such
 * as a whole replay against single lines, or a reused history against a new one. Expected times
 * depend on the fixture's time zone, which must be set before At is called.
 */
#include "monitoring/shift_files/monitoring_file_reader.h"

#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/time_format.h"
#include "machines/config/head_commands.h"
#include "machines/config/monitoring_configuration.h"
#include "machines/history/machine_history.h"
#include "machines/production/override_input.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/shift_files/monitoring_line_reader.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {
namespace {

// Every line below is dated 5 March 2024, local time in a zone with
// daylight-saving time; the history of a replay starts at 06:00.
Ticks At(int hour, int minute, int second = 0)
{
    // The 60LL carries the sum in 64 bits before it is scaled to ticks. At(6, 3, 10) is (6 x 60 +
    // 3) x 60 + 10 = 21790 seconds after midnight.
    return FromLocalDateAndTime(CalendarDate(2024, 3, 5), ((hour * 60LL + minute) * 60 + second) * kTicksPerSecond);
}

// The scale matters for feed values given as a letter. With it a plain F becomes 20, while F95 is
// a number and stays 95.
OverrideInputs FeedScale()
{
    OverrideInputs inputs;
    inputs.feed.SetMax(150).SetMin(50).SetHex(15);
    return inputs;
}

// Tests compare whole statuses, so a flag not asked for here must be 0 in the result too.
MachineStatus Production(std::uint8_t cycle, bool spindle = false, bool locked = false, bool dprint = false)
{
    MachineStatus s;
    s.state = kProductionState;
    s.cycle = cycle;
    s.spindle = spindle ? 1 : 0;
    s.locked = locked ? 1 : 0;
    s.dprint = dprint ? 1 : 0;
    return s;
}

MachineStatus Of(StateId id)
{
    MachineStatus s;
    s.state = id;
    return s;
}

MachineStatus Locked(MachineStatus s)
{
    s.locked = 1;
    return s;
}

// The ignore limits default to -1, the value they hold in a standard that was never given any.
CycleStandard Standard(CycleStandardType type, std::int32_t primary, std::int32_t secondary, std::int32_t below = -1,
                       std::int32_t above = -1)
{
    CycleStandard s;
    s.type = type;
    s.primary = primary;
    s.secondary = secondary;
    s.ignore_below = below;
    s.ignore_above = above;
    return s;
}

class MonitoringFileReader : public ::testing::Test {
protected:
    struct Replayed {
        MachineHistory history;
        MachineStateTable table;
    };

    // `lines` are "time,keyword[,fields]"; each gets the date in front.
    static std::string Dated(std::initializer_list<std::string_view> lines)
    {
        std::string text;
        for (const auto line : lines) {
            text += "03/05/24,";
            text += line;
            text += '\n';
        }
        return text;
    }

    // The optional standard is dated at the start of the history, ahead of the lines, so it is the
    // one they build on. The table is returned as well because a replay can add unmatched names to
    // it.
    static Replayed Replay(std::string_view text, std::optional<CycleStandard> standard = std::nullopt,
                           OverrideInputs inputs = FeedScale())
    {
        Replayed r{MachineHistory(At(6, 0), HeadCommands{}, PartCountFlags{}), MachineStateTable{}};
        if (standard)
            r.history.AddCycleStandard(*standard, At(6, 0));
        ReplayMonitoringText(text, inputs, r.table, r.history);
        return r;
    }

    // The order of these members matters: At(12, 0) in the next initialiser converts a local time,
    // so the zone must already be set, and the clock override refers to the clock declared before
    // it.
    test::ScopedTimeZone zone_{test::kUsEasternTz};
    // Nothing here may read the wall clock.
    ManualClock clock_{At(12, 0)};
    ScopedClockOverride clock_override_{clock_};
};

// This has to stay an aggregate. Brace-initialising a named array of cases extends the life of the
// arrays behind `lines` to that of the cases; with a constructor taking the list, `lines` would
// dangle.
struct KeywordCase {
    const char* name;
    std::initializer_list<std::string_view> lines;
    std::function<void(const MachineHistory&)> check;
    std::optional<CycleStandard> standard = std::nullopt;
};

// Fields are numbered from the date as F1, so the keyword is F3 and the spindle value F4. Digits
// after the feed letter are the percentage itself, and a letter without digits is looked up on the
// feed scale. Feed is held to 0 to 250, so F400 gives 250, while the spindle saturates at the
// 32-bit maximum.
TEST_F(MonitoringFileReader, OverridesOfCycleStartLines)
{
    const auto overrides = [](std::optional<std::int32_t> feed, std::optional<std::int32_t> spindle) {
        // Captured by copy because the returned check runs after the parameters of the outer
        // lambda are gone.
        return [=](const MachineHistory& h) {
            EXPECT_EQ(h.CurrentOverrides().feed_override, feed);
            EXPECT_EQ(h.CurrentOverrides().spindle_override, spindle);
            EXPECT_EQ(h.CurrentOverrides().rapid_override, std::nullopt);
        };
    };
    const KeywordCase cases[] = {
        {"feed and spindle, the comment on the state",
         {"06:00:00,_CON:F95,100,,PART A"},
         [](const MachineHistory& h) {
             EXPECT_EQ(h.CurrentOverrides().feed_override, 95);
             EXPECT_EQ(h.CurrentOverrides().spindle_override, 100);
             EXPECT_EQ(h.CurrentStatus(), Production(kCycleOn));
             EXPECT_EQ(h.CurrentComment(), "PART A");
             EXPECT_EQ(h.overrides.back().time, At(6, 0));
         }},
        {"a letter on the feed scale", {"06:00:00,_CON:F,80"}, overrides(20, 80)},
        {"a letter followed by a non-digit", {"06:00:00,_CON:FX"}, overrides(20, std::nullopt)},
        {"the scale's minimum", {"06:00:00,_CON:C"}, overrides(0, std::nullopt)},
        {"below the scale", {"06:00:00,_CON:A"}, overrides(0, std::nullopt)},
        {"above 250", {"06:00:00,_CON:F400"}, overrides(250, std::nullopt)},
        {"30 digits", {"06:00:00,_CON:F999999999999999999999999999999,999999999999999999999999999999"},
         overrides(250, 2147483647)},
        {"a negative spindle clears it", {"06:00:00,_CON:F95,100", "06:01:00,_CON:F90,-3"}, overrides(90, std::nullopt)},
        {"blanks and a sign", {"06:00:00,_CON:F50, +12"}, overrides(50, 12)},
        {"no value: the overrides stay, F4 is the comment",
         {"06:00:00,_CON:F95,100", "06:01:00,_COFF", "06:02:00,_CON,next part"},
         [](const MachineHistory& h) {
             // One record means that a _CON without a value adds no override entry, not even one
             // repeating 95 and 100.
             EXPECT_EQ(h.overrides.size(), 1u);
             EXPECT_EQ(h.CurrentComment(), "next part");
         }},
        {"_CYCOUNT in F4: F5 is the comment, no overrides",
         {"06:00:00,_CON:F95,_CYCOUNT,counted"},
         [](const MachineHistory& h) {
             EXPECT_TRUE(h.overrides.empty());
             EXPECT_EQ(h.CurrentComment(), "counted");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Replay(Dated(c.lines), c.standard).history);
    }
    OverrideInputs no_hex = FeedScale();
    // The letter that gives 20 on the usual scale must give 0 when the scale's hex value is 0.
    no_hex.feed.SetHex(0);
    EXPECT_EQ(Replay(Dated({"06:00:00,_CON:F"}), std::nullopt, no_hex).history.CurrentOverrides().feed_override, 0);
}

// A count goes into the production record that is already open and is multiplied by the standard's
// multiplier, so 3 cycles at 2 parts store 6. The product saturates: the largest 32-bit number
// times 2 stays 2147483647 instead of wrapping to a negative count.
TEST_F(MonitoringFileReader, CycleCountsAndStandards)
{
    const CycleStandard two_per_cycle = [] {
        CycleStandard s = Standard(CycleStandardType::MinMax, 30, 60);
        s.SetMultiplier(2);
        return s;
    }();
    const KeywordCase cases[] = {
        {"counted while a production cycle is on",
         {"06:01:00,_CON", "06:02:00,_CYCOUNT,3"},
         [](const MachineHistory& h) {
             // The start record and the _CON record. The first count fills the latter and opens no
             // third.
             ASSERT_EQ(h.statuses.size(), 2u);
             EXPECT_EQ(h.statuses.back().status, Production(kCycleOn));
             EXPECT_EQ(h.statuses.back().count, 6);
         },
         two_per_cycle},
        {"the next count opens a record at the previous one",
         {"06:01:00,_CON", "06:02:00,_CYCOUNT,3", "06:03:00,_CYCOUNT, +1"},
         [](const MachineHistory& h) {
             ASSERT_EQ(h.statuses.size(), 3u);
             EXPECT_EQ(h.statuses[1].count, 6);
             // The second count covers the time since the first, so its record opens at 06:02, not
             // at the 06:03 of its own line. Its count is 1 x 2 = 2.
             EXPECT_EQ(h.statuses[2].time, At(6, 2));
             EXPECT_EQ(h.statuses[2].count, 2);
         },
         two_per_cycle},
        {"not counted in another state, which still becomes _CON",
         {"06:01:00,_COFF", "06:02:00,_CYCOUNT,3"},
         [](const MachineHistory& h) {
             EXPECT_EQ(h.CurrentStatus(), Production(kCycleOn));
             // The count is dropped altogether; it must not be attached to the _COFF record that
             // was open or to the new _CON one.
             for (const auto& r : h.statuses)
                 EXPECT_FALSE(r.HasCount());
             EXPECT_EQ(h.CurrentComment(), "3");  // F4 is the comment without an F6
         },
         two_per_cycle},
        {"negative counts and a saturated product",
         {"06:01:00,_CON", "06:02:00,_CYCOUNT,-5", "06:03:00,_CYCOUNT,999999999999999999999999999999"},
         [](const MachineHistory& h) { EXPECT_EQ(h.statuses.back().count, 2147483647); },
         two_per_cycle},
        {"limits with a count switch to the cycle-count mode",
         {"06:01:00,_CYCOUNT,3,60,90,a comment"},
         [](const MachineHistory& h) {
             const CycleStandard s = h.CurrentCycleStandard();
             EXPECT_EQ(s.type, CycleStandardType::CycleCount);
             // The two limits become a middle and a tolerance in percent: (60 + 90) / 2 = 75, and
             // (90 - 60) x 50 / 75 = 20. The multiplier survives the change of mode.
             EXPECT_EQ(s.primary, 75);
             EXPECT_EQ(s.secondary, 20);
             EXPECT_EQ(s.multiplier, 2);
             EXPECT_EQ(h.CurrentComment(), "a comment");
         },
         two_per_cycle},
        {"and keep it",
         {"06:01:00,_CYCOUNT,3,60,90", "06:02:00,_CYCOUNT,1,10,30"},
         [](const MachineHistory& h) {
             // Worked out from the second line's limits alone: (10 + 30) / 2 = 20 and (30 - 10) x
             // 50 / 20 = 50.
             EXPECT_EQ(h.CurrentCycleStandard(), Standard(CycleStandardType::CycleCount, 20, 50));
             EXPECT_EQ(h.CurrentComment(), "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Replay(Dated(c.lines), c.standard).history);
    }
}

// F4 and F5 are the limits, and F6 is a list split at ';' that begins with a mode word. The word
// decides how the limits are stored: min/max keeps them as they are, while the rate, count and
// ideal modes store middle and tolerance. For 30 and 60 that is 45 and 30 x 50 / 45 = 33, the
// fraction being cut off. An unknown word such as X leaves the ideal mode in place but turns a
// rate standard into min/max.
TEST_F(MonitoringFileReader, PartNumberLines)
{
    const auto standard_is = [](CycleStandard expected) {
        return [=](const MachineHistory& h) { EXPECT_EQ(h.CurrentCycleStandard(), expected); };
    };
    // Works on a copy, so the standard passed in is not changed. The defaults are what a part line
    // without settings leaves: multiplier 1, the user as source, and long cycles not accepted.
    const auto named = [](CycleStandard s, const char* part, std::int32_t multiplier = 1, bool sql = false,
                          bool long_ok = false) {
        s.part_number = part;
        s.multiplier = multiplier;
        s.source = sql ? CycleStandardSource::Sql : CycleStandardSource::User;
        s.long_cycles_ok = long_ok ? 1 : 0;
        return s;
    };
    const KeywordCase cases[] = {
        {"the part number alone",
         {"06:01:00,_PARTNO:BRACKET-7--"},
         standard_is(named(Standard(CycleStandardType::MinMax, 30, 60), "BRACKET-7")),
         Standard(CycleStandardType::MinMax, 30, 60)},
        {"limits and every setting",
         {"06:01:00,_PARTNO:P1, +20,40,_MIN_ONLY; +2;1;3;4"},
         [&](const MachineHistory& h) {
             // _MIN_ONLY sets long_cycles_ok. After it come the multiplier 2, a 1 that means the
             // Sql source, the rejected count 3 and the extra count 4; the blank and sign before
             // the 2 are accepted. The last two belong to the history's record and not to the
             // standard, hence the separate checks.
             EXPECT_EQ(h.CurrentCycleStandard(), named(Standard(CycleStandardType::MinMax, 20, 40), "P1", 2, true, true));
             EXPECT_EQ(h.standards.back().rejected, 3);
             EXPECT_EQ(h.standards.back().extra_count, 4);
         }},
        {"an F6 of only ';'", {"06:01:00,_PARTNO:P1,20,40,;"},
         standard_is(named(Standard(CycleStandardType::MinMax, 20, 40), "P1"))},
        {"a missing source item clears the source",
         {"06:01:00,_PARTNO:P1,20,40,X;3;1", "06:02:00,_PARTNO:P1,20,40,X;5"},
         standard_is(named(Standard(CycleStandardType::MinMax, 20, 40), "P1", 5))},
        {"multipliers below 1 store 1", {"06:01:00,_PARTNO:P1,20,40,X;-4"},
         standard_is(named(Standard(CycleStandardType::MinMax, 20, 40), "P1"))},
        {"a second limit of 1 takes the standard's upper limit", {"06:01:00,_PARTNO:P1,20,1,X"},
         standard_is(named(Standard(CycleStandardType::MinMax, 20, 60), "P1")),
         Standard(CycleStandardType::MinMax, 30, 60)},
        {"_CYCRATE", {"06:01:00,_PARTNO:P1,30,60,_CYCRATE"},
         standard_is(named(Standard(CycleStandardType::CycleRate, 45, 33), "P1"))},
        {"_CYCOUNT", {"06:01:00,_PARTNO:P1,30,60,_CYCOUNT"},
         standard_is(named(Standard(CycleStandardType::CycleCount, 45, 33), "P1"))},
        {"another word on a rate standard: min/max with its ignore limits as they were",
         {"06:01:00,_PARTNO:P2,40,80,_MIN_ONLY"},
         standard_is(named(Standard(CycleStandardType::MinMax, 40, 80, 10, 20), "P2", 1, false, true)),
         Standard(CycleStandardType::CycleRate, 6000, 5, 10, 20)},
        {"the ideal mode stays", {"06:01:00,_PARTNO:P3,60,90,X"},
         standard_is(named(Standard(CycleStandardType::Ideal, 75, 20, 7, 9), "P3")),
         Standard(CycleStandardType::Ideal, 100, 10, 7, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Replay(Dated(c.lines), c.standard).history);
    }
}

// Text after " - " is searched for markers, and the text before it remains as the comment.
// UNLOCKED contains the letters of LOCKED, so the two must be told apart. Flags carry over to the
// next state until a marker clears them, but the no-monitoring state drops them and ignores even a
// LOCKED marker on its own line.
TEST_F(MonitoringFileReader, StateLinesAndTheirComments)
{
    const auto last_is = [](MachineStatus status, const char* comment) {
        return [=](const MachineHistory& h) {
            EXPECT_EQ(h.CurrentStatus(), status);
            EXPECT_EQ(h.CurrentComment(), comment);
        };
    };
    const KeywordCase cases[] = {
        {"markers set the flags and leave the words",
         {"06:01:00,_COFF,PART DONE - SPINDLE_ON - LOCKED"},
         last_is(Production(kCycleOff, true, true), "PART DONE")},
        {"markers clear them",
         {"06:01:00,_CON,SPINDLE_ON - LOCKED", "06:02:00,_COFF,x - UNLOCKED SPINDLE_OFF"},
         last_is(Production(kCycleOff), "x")},
        {"a comment ending in ' - '", {"06:01:00,ALARM,axis X - "}, last_is(Of(kAlarmState), "axis X")},
        {"a state named SPINDLE ON", {"06:01:00,SPINDLE ON"}, last_is(Production(kCycleOff, true), "")},
        {"the spindle stays through a cycle start", {"06:01:00,SPINDLE ON", "06:02:00,_CON"},
         last_is(Production(kCycleOn, true), "")},
        {"DPRNT output during a production cycle", {"06:01:00,_CON,_DPRINT_P12 done"},
         last_is(Production(kCycleOn, false, false, true), "P12 done")},
        {"DPRNT output with the cycle off", {"06:01:00,_COFF,_DPRINT_P12 done"}, last_is(Production(kCycleOff), "P12 done")},
        {"no monitoring clears every flag", {"06:01:00,_CON,SPINDLE_ON - LOCKED", "06:02:00,NO PYRLO, - LOCKED"},
         last_is(Of(kNoMonitorState), "")},
        {"a quoted comment", {"06:01:00,_SETUP,\"tool 12, insert \"\"B\"\"\""},
         last_is(Of(kSetupState), "tool 12, insert \"B\"")},
        {"an earlier state line is dropped",
         {"06:05:00,ALARM,first", "06:04:00,_COFF,late"},
         last_is(Of(kAlarmState), "first")},
        {"other keywords are not held to that time",
         {"06:05:00,ALARM", "06:04:00,_OPERATOR:ANNA", "06:04:30,_JOBNUMBER:J-7", "06:04:40,_OPSEQ:OP10"},
         [](const MachineHistory& h) {
             EXPECT_EQ(h.CurrentOperator(), "ANNA");
             EXPECT_EQ(h.operators.back().time, At(6, 4));
             EXPECT_EQ(h.CurrentJobNumber(), "J-7");
             EXPECT_EQ(h.CurrentOperationSequence(), "OP10");
         }},
        {"lines of fewer than three fields change nothing",
         {"06:01:00", ""},
         [](const MachineHistory& h) {
             // Dated turns the empty entry into "03/05/24,", so both lines have two fields.
             // Comparing whole histories also shows that the start record is untouched.
             EXPECT_EQ(h, MachineHistory(At(6, 0), HeadCommands{}, PartCountFlags{}));
         }},
        {"a new shift period", {"06:01:00,ALARM", "07:00:00,_SH_START", "07:00:00,_EMPLOYEE:BEN"},
         [](const MachineHistory& h) {
             // _SH_START throws away the earlier records and opens the period with the state in
             // force, so ALARM carries over under the new time of 07:00.
             ASSERT_EQ(h.statuses.size(), 1u);
             EXPECT_EQ(h.statuses[0].time, At(7, 0));
             EXPECT_EQ(h.statuses[0].status, Of(kAlarmState));
             EXPECT_EQ(h.CurrentOperator(), "BEN");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Replay(Dated(c.lines), c.standard).history);
    }

    // A name the table does not know joins its unmatched list.
    Replayed unknown = Replay(Dated({"06:01:00,WAITING FOR CRANE"}));
    ASSERT_EQ(unknown.table.UnmatchedCount(), 1u);
    EXPECT_EQ(unknown.table.Unmatched()[0].name, "WAITING FOR CRANE");
    EXPECT_EQ(unknown.history.CurrentStatus().state.kind, StateKind::Unmatched);
}

// One shift file holding every keyword, as a server writes it (quoted
// comments, CR LF line ends), replayed the way the dashboards read an
// earlier shift: a fresh history from the shift's start with the machine's
// current standard, then the file.
constexpr std::string_view kShiftFile =
    "03/05/24,06:00:00,_SH_START\r\n"
    "03/05/24,06:00:00,_OPERATOR:ANNA\r\n"
    "03/05/24,06:00:01,_JOBNUMBER:J-77\r\n"
    "03/05/24,06:00:02,_OPSEQ:OP10\r\n"
    "03/05/24,06:00:03,_PARTNO:BRACKET-7,50,70,_MIN_ONLY;2;1;3;4\r\n"
    "03/05/24,06:01:00,_COFF\r\n"
    "03/05/24,06:02:00,_CON:F95,100,,\"first, part\"\r\n"
    "03/05/24,06:03:00,_CYCOUNT,1\r\n"
    "03/05/24,06:03:10,_COFF,PART DONE - SPINDLE_ON - LOCKED\r\n"
    "03/05/24,06:04:00,_EMPLOYEE:BEN\r\n"
    "03/05/24,06:05:00,_CON,_CYCOUNT,restart\r\n"
    "03/05/24,06:06:00,_CYCOUNT,2,40,80,counting\r\n"
    "03/05/24,06:07:00,ALARM,\"Spindle overload, axis X\"\r\n"
    "03/05/24,06:08:00,WAITING FOR CRANE\r\n"
    "03/05/24,06:07:30,_COFF,too late\r\n"
    "03/05/24,06:09:00,_SETUP,_DPRINT_tool change\r\n"
    "03/05/24,06:10:00,_SH_END\r\n"
    "03/05/24,06:11:00,_CON,after the end\r\n"
    "03/05/24,06:12:00,_PARTNO:OTHER\r\n";

// A count of -1 marks a record without a count. The times come from At, so a table of these must
// be filled while the fixture's zone is set, not at namespace scope.
struct ExpectedRecord {
    Ticks time;
    MachineStatus status;
    std::int32_t count;
    const char* comment;
};

// The keywords act on one another here, which the single cases above cannot show: the part line's
// multiplier scales later counts, and the limits on a count line change how the spindle flag is
// treated from then on.
TEST_F(MonitoringFileReader, ShiftFileWithEveryKeyword)
{
    test::TempDir dir;
    const auto crlf = dir.WriteFile("2024-03/Mar05_MILL 1_SHIFT1.MON", kShiftFile);
    std::string lf_text(kShiftFile);
    // Without the CRs the same lines must give an equal history, so a CR may not end up in a last
    // field such as the operator or a comment.
    std::erase(lf_text, '\r');
    const auto lf = dir.WriteFile("2024-03/Mar05_MILL 1_SHIFT1_LF.MON", lf_text);

    const auto read = [&](const std::filesystem::path& path) {
        MachineHistory history(At(6, 0), HeadCommands{}, PartCountFlags{});
        history.AddCycleStandard(Standard(CycleStandardType::MinMax, 30, 60), At(6, 0));
        MachineStateTable table;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the history.
        EXPECT_TRUE(ReadMonitoringFile(path, FeedScale(), table, history));
        return history;
    };
    const MachineHistory h = read(crlf);
    EXPECT_EQ(read(lf), h);

    // The _COFF dated 06:07:30 is missing because it comes after the 06:08 line. _SH_END closes
    // the list with a default status, which also drops the lock, and the _CON of 06:11 after it
    // leaves no record.
    const ExpectedRecord expected[] = {
        {At(6, 0), Of(kNoMonitorState), -1, ""},
        {At(6, 1), Production(kCycleOff), -1, ""},
        {At(6, 2), Production(kCycleOn), 2, "first, part"},  // 1 cycle x 2 parts
        {At(6, 3, 10), Production(kCycleOff, true, true), -1, "PART DONE"},
        // The flags stay through state changes that carry no markers; the
        // count of 06:06 goes to the cycle started at 06:05.
        {At(6, 5), Production(kCycleOn, true, true), 4, "restart"},
        // Under the cycle-count standard from 06:06 on the spindle is not kept.
        {At(6, 6), Production(kCycleOn, false, true), -1, "counting"},
        {At(6, 7), Locked(Of(kAlarmState)), -1, "Spindle overload, axis X"},
        {At(6, 8), Locked(Of(StateId(0, StateKind::Unmatched))), -1, ""},
        {At(6, 9), Locked(Of(kSetupState)), -1, "tool change"},
        {At(6, 10), MachineStatus{}, -1, ""},
    };
    // Asserted, since the loop below indexes both lists by the same number.
    ASSERT_EQ(h.statuses.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h.statuses[i].time, expected[i].time);
        EXPECT_EQ(h.statuses[i].status, expected[i].status);
        EXPECT_EQ(h.statuses[i].count, expected[i].count);
        EXPECT_EQ(h.statuses[i].comment, expected[i].comment);
    }

    // The starting standard, the part line, and the limits of 06:06. The count at 06:03 has no
    // limits and so adds none, and the part number OTHER comes after _SH_END.
    ASSERT_EQ(h.standards.size(), 3u);
    CycleStandard bracket = Standard(CycleStandardType::MinMax, 50, 70);
    bracket.part_number = "BRACKET-7";
    bracket.long_cycles_ok = 1;
    bracket.multiplier = 2;
    bracket.source = CycleStandardSource::Sql;
    EXPECT_EQ(h.standards[1].time, At(6, 0, 3));
    EXPECT_EQ(h.standards[1].standard, bracket);
    EXPECT_EQ(h.standards[1].rejected, 3);
    EXPECT_EQ(h.standards[1].extra_count, 4);
    // A change of mode rewrites the type and the two limits; part number, multiplier, source and
    // the long-cycle setting are carried over.
    CycleStandard counting = bracket;
    counting.type = CycleStandardType::CycleCount;
    counting.primary = 60;    // (40 + 80) / 2
    counting.secondary = 33;  // (80 - 40) x 50 / 60
    EXPECT_EQ(h.standards[2].time, At(6, 6));
    EXPECT_EQ(h.standards[2].standard, counting);

    // The _CON of 06:05 has no value and has _CYCOUNT in F4, so it adds no second override record.
    ASSERT_EQ(h.overrides.size(), 1u);
    EXPECT_EQ(h.overrides[0].time, At(6, 2));
    EXPECT_EQ(h.overrides[0].overrides.feed_override, 95);
    EXPECT_EQ(h.overrides[0].overrides.spindle_override, 100);

    ASSERT_EQ(h.operators.size(), 2u);
    EXPECT_EQ(h.operators[1].text, "BEN");
    EXPECT_EQ(h.CurrentJobNumber(), "J-77");
    EXPECT_EQ(h.CurrentOperationSequence(), "OP10");
}

TEST_F(MonitoringFileReader, FilesThatCannotBeReadLeaveTheHistoryAlone)
{
    test::TempDir dir;
    const MachineHistory fresh(At(6, 0), HeadCommands{}, PartCountFlags{});
    MachineStateTable table;
    // The history is compared whether or not the read succeeds, so the empty file below is held to
    // the same rule as the refused paths. Each call starts from its own copy of `fresh`.
    const auto refused = [&](const std::filesystem::path& path) {
        MachineHistory history = fresh;
        const bool read = ReadMonitoringFile(path, FeedScale(), table, history);
        EXPECT_EQ(history, fresh) << path;
        return !read;
    };
    EXPECT_TRUE(refused(dir.Path() / "missing.MON"));
    EXPECT_TRUE(refused(dir.Path()));  // a folder
    const auto fifo = dir.Path() / "pipe.MON";
    // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
    // that did this would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(refused(fifo));  // and does not wait for a writer

    // Opened but empty, or binary: a success with nothing in it.
    EXPECT_FALSE(refused(dir.WriteFile("empty.MON", "")));
    std::string binary;
    // 7 and 256 share no factor, so the bytes run through all 256 values, NUL and line feed
    // included, 16 times over.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 7 % 256);
    MachineHistory history = fresh;
    EXPECT_TRUE(ReadMonitoringFile(dir.WriteFile("binary.MON", binary), FeedScale(), table, history));
}

// Dates and times no server writes still give defined times; integer fields
// of any length read as saturated 32-bit numbers.
TEST_F(MonitoringFileReader, BadDatesAndTimes)
{
    // An _OPERATOR line is used because it is recorded even with a time before the history's
    // start, where a state line would be dropped. at(0) throws if nothing was recorded.
    const auto time_of = [](std::string_view date, std::string_view time) {
        MachineHistory history;
        MachineStateTable table;
        ReplayMonitoringText(std::string(date) + "," + std::string(time) + ",_OPERATOR:X\n", FeedScale(), table,
                             history);
        return history.operators.at(0).time;
    };
    // An impossible date becomes the default date, while the time of day on the same line is still
    // used.
    const Ticks zero_date_six = FromLocalDateAndTime(CalendarDate(), 6 * kTicksPerHour);
    EXPECT_EQ(time_of("13/45/24", "06:00:00"), zero_date_six);
    EXPECT_EQ(time_of("1/1/99999", "06:00:00"), zero_date_six);
    // A lone number counts as seconds, so "6" is six seconds after midnight and not 06:00.
    EXPECT_EQ(time_of("0/0/0", "6"), FromLocalDateAndTime(CalendarDate(), 6 * kTicksPerSecond));
    // Parts beyond their range are added up, not clamped: 99 h is 93 h past 06:00, with 99 min and
    // 99 s on top. That is 04:40:39 on 9 March, before the clocks change on the 10th, so adding
    // plain ticks is exact.
    EXPECT_EQ(time_of("03/05/24", "99:99:99"), At(6, 0) + ((93 * 60 + 99) * 60 + 99) * kTicksPerSecond);
    EXPECT_GT(time_of("03/05/24", "4294967295:4294967295:4294967295"), At(6, 0));
    // Other separators than '/' and ':' are accepted, and a date without a year falls in 2000.
    EXPECT_EQ(time_of("3-5", "6.0.0"), FromLocalDateAndTime(CalendarDate(2000, 3, 5), 6 * kTicksPerHour));

    // A state line before the history's start is dropped; a later valid line applies.
    const Replayed r = Replay("13/45/24,06:00:00,ALARM\n03/05/24,06:01:00,_COFF\n");
    EXPECT_EQ(r.history.CurrentStatus(), Production(kCycleOff));
    // The start record and _COFF; ALARM on the default date left nothing.
    EXPECT_EQ(r.history.statuses.size(), 2u);
}

// A replay keeps the start of the last minute and the states of the names it
// met; line by line, with nothing kept, the history must come out the same.
TEST_F(MonitoringFileReader, ReplayAgreesWithLineByLine)
{
    const char* const states[] = {"_CON", "_COFF", "ALARM", "WAITING FOR CRANE", "SPINDLE ON", "_SETUP", "ODD STATE"};
    // Cut off before _SH_END, because a replay stops there and the generated lines would not be
    // applied.
    std::string text(kShiftFile.substr(0, kShiftFile.find("03/05/24,06:10:00,_SH_END")));
    for (int i = 0; i < 400; ++i) {
        // Steps of 7 minutes put each state line in a new minute. The last one, i = 399, is at 375
        // + 2793 = 3168 minutes, which the format below turns into 04:48 on 7 March.
        const int minutes = 6 * 60 + 15 + i * 7;  // runs past midnight into the next day
        text += fmt::format("03/{:02}/24,{:02}:{:02}:{:02},{},note {}\r\n", 5 + minutes / 1440, minutes / 60 % 24,
                            minutes % 60, i % 60, states[i % std::size(states)], i);
        // These counts carry the same time as the state line just before them and run from 0 to 3,
        // so zero counts and equal times are covered too.
        if (i % 9 == 0)
            text += fmt::format("03/{:02}/24,{:02}:{:02}:{:02},_CYCOUNT,{}\n", 5 + minutes / 1440, minutes / 60 % 24,
                                minutes % 60, i % 60, i % 4);
    }

    const Replayed whole = Replay(text);
    Replayed single{MachineHistory(At(6, 0), HeadCommands{}, PartCountFlags{}), MachineStateTable{}};
    // Kept by the caller and passed to each line in turn. Resetting it inside the loop would lose
    // what one line leaves for the next.
    Ticks last_cycle_time = 0;
    MonitoringLineReader reader(text);
    std::vector<std::string_view> fields;
    // `fields` is refilled on each pass and holds views, not copies, so `text` must stay unchanged
    // while the loop runs. A false from ApplyMonitoringLine ends the replay.
    while (reader.Next(fields))
        if (!ApplyMonitoringLine(fields, FeedScale(), single.table, last_cycle_time, single.history))
            break;
    // Keeps the comparison from passing on two histories that are equal because both are nearly
    // empty.
    EXPECT_GT(whole.history.statuses.size(), 300u);
    EXPECT_EQ(whole.history, single.history);
    EXPECT_EQ(whole.table, single.table);
}

// The live graph reads its growing file again into the history it keeps: a
// reused history, whose kept comment buffers are shorter or longer than the
// new comments, must come out as a fresh one does.
TEST_F(MonitoringFileReader, RereadIntoAReusedHistoryAgreesWithAFreshOne)
{
    // Comment lengths vary by up to 4 x 9 = 36 letters within a shift, and each comment ends in
    // its line number, so text left over from an earlier one would show. ALARM and _CON alternate
    // to make each line a change of state.
    const auto shift = [](int lines, std::size_t comment_length) {
        std::string text = "03/05/24,06:00:00,_SH_START\n";
        for (int i = 0; i < lines; ++i)
            text += fmt::format("03/05/24,06:{:02}:{:02},{},{}{}\n", 1 + i / 60, i % 60, i % 2 ? "_CON" : "ALARM",
                                std::string(comment_length + static_cast<std::size_t>(i % 5) * 9, 'a' + i % 26), i);
        return text;
    };
    const auto fresh = [] { return MachineHistory(At(6, 0), HeadCommands{}, PartCountFlags{}); };
    const auto replay = [](const std::string& text, MachineHistory& history) {
        MachineStateTable table;
        ReplayMonitoringText(text, FeedScale(), table, history);
    };

    MachineHistory kept = fresh();
    // `kept` lives through all rounds, so their order is part of the test: 300 to 120 lines
    // shrinks the list while the comments grow, and 120 to 500 does the reverse. The last round
    // holds just the _SH_START line.
    for (const auto& [lines, comment_length] : {std::pair{300, 40}, {120, 70}, {500, 10}, {400, 90}, {0, 0}}) {
        SCOPED_TRACE(lines);
        const std::string text = shift(lines, comment_length);
        kept.ReuseAs(fresh());
        replay(text, kept);
        MachineHistory expected = fresh();
        replay(text, expected);
        EXPECT_EQ(kept, expected);
        // The sizes are asserted before the lists are indexed, and the loop then names the record
        // whose comment differs.
        ASSERT_EQ(kept.statuses.size(), expected.statuses.size());
        for (std::size_t i = 0; i < kept.statuses.size(); ++i)
            ASSERT_EQ(kept.statuses[i].comment, expected.statuses[i].comment) << i;
    }
    // With no replay after the reuse, records left from earlier rounds would show up here.
    kept.ReuseAs(fresh());
    EXPECT_EQ(kept, fresh());
}

// Times across the spring-forward night agree with FromLocalDateAndTime line
// by line, though the reader keeps the start of each minute.
TEST_F(MonitoringFileReader, LineTimesAcrossADaylightSavingChange)
{
    // Clocks in this zone jump from 02:00 to 03:00 on 10 March 2024, so there are no times in
    // between. Lines that share a minute, such as 01:59:30 and 01:59:59, can use its kept start;
    // 03:00:00 needs a new one worked out with the new offset.
    const char* const times[] = {"01:58:59", "01:59:30", "01:59:59", "03:00:00", "03:00:01", "03:01:02"};
    std::string text;
    for (const char* t : times)
        text += std::string("03/10/24,") + t + ",_OPERATOR:" + t + "\n";
    MachineHistory history;
    MachineStateTable table;
    ReplayMonitoringText(text, FeedScale(), table, history);
    ASSERT_EQ(history.operators.size(), std::size(times));
    for (std::size_t i = 0; i < std::size(times); ++i) {
        const DateAndTimeOfDay local = ParseDateTime("03/10/24", times[i]);
        EXPECT_EQ(history.operators[i].time, FromLocalDateAndTime(local)) << times[i];
    }
    // One real second lies between 01:59:59 and 03:00:00. Counting on from the old minute by the
    // clock would give an hour and a second.
    EXPECT_EQ(history.operators[3].time - history.operators[2].time, kTicksPerSecond);
}

}  // namespace
}  // namespace ovra
