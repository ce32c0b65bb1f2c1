/*
 * Feeds literal JSON to ApplyHistoryEntryFromJson and HistoryEntryTime and checks what ends up in
 * a MachineHistory. The fixture's Apply parses the text and applies it to the shared states_ and
 * history_, so the order of entries inside a test matters. StartRunning lays down a known status
 * at time 100, and later entries are judged against it. Loops over cases that use the fixture
 * replace history_ before each case but keep states_. Checks count the records, read the last one,
 * or ask the history for its current values.
 */
#include "remote/history_entries.h"

#include "foundation/json_reader.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ovra {
namespace {

using test::ParseJsonOrFail;

// GoogleTest builds a new fixture object for each TEST_F, so no history carries over from one test
// to the next.
class HistoryEntries : public ::testing::Test {
protected:
    int Apply(const std::string& json) { return ApplyHistoryEntryFromJson(ParseJsonOrFail(json), states_, history_); }

    // A production machine with its cycle on, spindle and lock set.
    void StartRunning() {
        // A failed ASSERT returns only from this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(Apply(R"({"time": 100, "status": {"event": {"type": "production"}, "cycle": "ON",
                            "spindle": true, "locked": true, "dprint": true}})"),
                  1);
    }

    MachineStateTable states_;
    MachineHistory history_;
};

// An entry adds at most one record. The first usable key wins in the order status, part, override,
// operator, opseq, jobnumber. A key of the wrong JSON kind is passed over, not an error: with
// "status": "RUN" and an operator, the operator is recorded. An entry that is not an object gives
// 0.
TEST_F(HistoryEntries, KindsApplyInPrecedenceOrder) {
    const struct {
        const char* json;
        // In each row the six counts add up to this result.
        int result;
        std::size_t statuses, standards, overrides, operators, sequences, jobs;
    } cases[] = {
        {R"({"time": 1, "status": {"event": {"type": "setup"}}, "operator": "Ann"})", 1, 1, 0, 0, 0, 0, 0},
        {R"({"time": 1, "status": "RUN", "operator": "Ann"})", 1, 0, 0, 0, 1, 0, 0},
        {R"({"time": 1, "part": {"part_number": "P1"}, "override": {"feed": 1}})", 1, 0, 1, 0, 0, 0, 0},
        {R"({"time": 1, "part": [1], "override": {"feed": 1}, "operator": "Ann"})", 1, 0, 0, 1, 0, 0, 0},
        {R"({"time": 1, "operator": 5, "opseq": "OP10", "jobnumber": "J1"})", 1, 0, 0, 0, 0, 1, 0},
        {R"({"time": 1, "opseq": null, "jobnumber": "J1"})", 1, 0, 0, 0, 0, 0, 1},
        {R"({"time": 1, "jobnumber": 7, "event": "unknown"})", 0, 0, 0, 0, 0, 0, 0},
        {R"([{"time": 1, "operator": "Ann"}])", 0, 0, 0, 0, 0, 0, 0},
        {R"("operator")", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Without an empty history the counts would add up over the cases.
        MachineHistory fresh;
        history_ = fresh;
        EXPECT_EQ(Apply(c.json), c.result);
        EXPECT_EQ(history_.statuses.size(), c.statuses);
        EXPECT_EQ(history_.standards.size(), c.standards);
        EXPECT_EQ(history_.overrides.size(), c.overrides);
        EXPECT_EQ(history_.operators.size(), c.operators);
        EXPECT_EQ(history_.operation_sequences.size(), c.sequences);
        EXPECT_EQ(history_.job_numbers.size(), c.jobs);
    }
}

// A second is 10,000,000 ticks. Fractions are dropped before scaling, so 60.9 gives the same as
// 60; a missing, negative or text time gives 0. 922337203685 seconds still multiplies exactly,
// while one second more saturates at the largest Ticks value instead of wrapping.
TEST(HistoryEntryTime, SecondsBecomeTicksWithoutOverflow) {
    const struct {
        const char* json;
        Ticks ticks;
    } cases[] = {
        {R"({"time": 60})", 600'000'000},
        {R"({})", 0},
        {R"({"time": -5})", 0},
        {R"({"time": "60"})", 0},
        {R"({"time": 60.9})", 600'000'000},
        {R"({"time": 922337203685})", Ticks{922337203685} * kTicksPerSecond},
        {R"({"time": 922337203686})", std::numeric_limits<Ticks>::max()},
        {R"({"time": 18446744073709551615})", std::numeric_limits<Ticks>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryEntryTime(ParseJsonOrFail(c.json)), c.ticks) << c.json;
    }
}

TEST_F(HistoryEntries, StatusMembersChangeOnlyWhatTheyName) {
    StartRunning();
    // The whole status is kept, so the comparison below notices a change in any member, also in
    // dprint, which the second entry does not name.
    MachineStatus running = history_.CurrentStatus();
    EXPECT_EQ(running.cycle, kCycleOn);
    EXPECT_EQ(running.dprint, 1);

    // Lower case is no cycle word, and wrong kinds leave the flags alone.
    Apply(R"({"time": 200, "status": {"event": {"type": "production"}, "cycle": "on", "spindle": 0,
              "locked": "false"}})");
    EXPECT_EQ(history_.CurrentStatus(), running);

    // Here locked is a real boolean and does clear the flag. The spindle is not named and keeps
    // the 1 from StartRunning.
    Apply(R"({"time": 300, "status": {"event": {"type": "production"}, "cycle": "LOADING", "locked": false}})");
    EXPECT_EQ(history_.CurrentStatus().cycle, kCycleLoading);
    EXPECT_EQ(history_.CurrentStatus().locked, 0);
    EXPECT_EQ(history_.CurrentStatus().spindle, 1);
    EXPECT_EQ(history_.statuses.back().time, 300 * kTicksPerSecond);
}

// StartRunning sets all four values, so a 0 or kCycleOff afterwards can only come from the new
// state kind. Setup loses just dprint, while no_monitor and an unknown type lose everything.
TEST_F(HistoryEntries, StateKindsClearTheFlagsTheyCannotHave) {
    const struct {
        const char* event;
        std::uint8_t cycle, locked, spindle, dprint;
    } cases[] = {
        {R"({"type": "no_monitor"})", kCycleOff, 0, 0, 0},
        {R"({"type": "bogus"})", kCycleOff, 0, 0, 0},  // kind none
        {R"({"type": "setup"})", kCycleOn, 1, 1, 0},
        {R"({"type": "production"})", kCycleOn, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        history_ = MachineHistory();
        StartRunning();
        // The entry asks for cycle ON each time, which shows that the kind overrules the word
        // sent. The closing "}}" ends the status and the entry.
        Apply(std::string(R"({"time": 200, "status": {"cycle": "ON", "event": )") + c.event + "}}");
        const MachineStatus status = history_.CurrentStatus();
        EXPECT_EQ(status.cycle, c.cycle);
        EXPECT_EQ(status.locked, c.locked);
        EXPECT_EQ(status.spindle, c.spindle);
        EXPECT_EQ(status.dprint, c.dprint);
    }
}

TEST_F(HistoryEntries, CycleCountOnlyWithANewRecordAndCommentsEndAtNul) {
    StartRunning();
    Apply(R"({"time": 200, "status": {"event": {"type": "production"}, "cycle": "ON", "cycle_count": 5}})");
    EXPECT_EQ(history_.statuses.size(), 1u);  // same status: nothing, the count included
    EXPECT_FALSE(history_.statuses.back().HasCount());

    Apply(R"({"time": 300, "status": {"event": {"type": "production"}, "cycle": "OFF", "cycle_count": 3,
              "comment": "tool\u0000hidden"}})");
    ASSERT_EQ(history_.statuses.size(), 2u);
    EXPECT_EQ(history_.statuses.back().count, 3);
    EXPECT_EQ(history_.statuses.back().comment, "tool");

    // The change to setup makes a new record in each round, so a missing count is due to its
    // value: zero, negative, beyond the 32-bit range, or text instead of a number.
    for (const char* count : {"0", "-4", "1e12", "\"9\""}) {
        history_ = MachineHistory();
        StartRunning();
        Apply(std::string(R"({"time": 300, "status": {"event": {"type": "setup"}, "cycle_count": )") + count + "}}");
        EXPECT_FALSE(history_.statuses.back().HasCount()) << count;
    }
}

// An override entry is a full set, not a patch: what it leaves out becomes nullopt. Feed is
// capped, so 300 is stored as 250.
TEST_F(HistoryEntries, OverridesReplaceAllThree) {
    StartRunning();
    Apply(R"({"time": 200, "override": {"feed": 300, "spindle": 120}})");
    OverrideValues values = history_.CurrentOverrides();
    EXPECT_EQ(values.feed_override, 250);
    EXPECT_EQ(values.spindle_override, 120);
    EXPECT_EQ(values.rapid_override, std::nullopt);

    // Feed 5e10 is not cut to 250 but counts as no value, and neither does the 250 of the entry
    // before remain. The negative rapid also gives nullopt.
    Apply(R"({"time": 300, "override": {"spindle": 90, "rapid": -1, "feed": 5e10}})");
    values = history_.CurrentOverrides();
    EXPECT_EQ(values.feed_override, std::nullopt);  // no current value survives
    EXPECT_EQ(values.spindle_override, 90);
    EXPECT_EQ(values.rapid_override, std::nullopt);

    Apply(R"({"time": 400, "override": {"rapid": 400}})");
    EXPECT_EQ(history_.CurrentOverrides().rapid_override, 400);  // rapid is not capped
}

// Values are cleaned while read: trailing dashes go ("P-7--" becomes "P-7"), multiplier 0 becomes
// 1, and loading -3 becomes 0.
TEST_F(HistoryEntries, PartSettingsUseTheOneStandardReader) {
    StartRunning();
    Apply(R"({"time": 200, "part": {"type": "ideal", "part_number": "P-7--", "multiplier": 0, "loading": -3,
              "primary": 60, "secondary": 10, "source": "sql", "minutes": true}})");
    const CycleStandard standard = history_.CurrentCycleStandard();
    EXPECT_EQ(standard.type, CycleStandardType::Ideal);
    EXPECT_EQ(standard.part_number, "P-7");
    EXPECT_EQ(standard.multiplier, 1);
    EXPECT_EQ(standard.loading, 0);
    EXPECT_EQ(standard.primary, 60);
    EXPECT_EQ(standard.secondary, 10);
    EXPECT_EQ(standard.ignore_below, -1);  // missing ignore limits mean none
    EXPECT_EQ(standard.ignore_above, -1);
    EXPECT_EQ(standard.source, CycleStandardSource::Sql);
    EXPECT_EQ(standard.minutes, 1);

    // What the station sends as a part object reads back to the same settings.
    history_ = MachineHistory();
    // The history is new, so the equality at the end cannot come from the standard recorded
    // earlier.
    StartRunning();
    JsonValue entry;
    entry["time"] = JsonValue(500);
    // ToJson writes the values already cleaned, and reading them again must change nothing more.
    entry["part"] = standard.ToJson();
    ApplyHistoryEntryFromJson(entry, states_, history_);
    EXPECT_EQ(history_.CurrentCycleStandard(), standard);
}

}  // namespace
}  // namespace ovra
