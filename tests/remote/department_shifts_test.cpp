/*
 * Checks how department shift plans are read from JSON, kept in a list shared between threads, and
 * stored in a machine's configuration. A plan has seven days of three shifts, each with up to
 * three breaks; input beyond that is dropped and gaps are filled with empty values. The reading
 * tests build up from one shift to a list of departments. The list tests then look plans up by
 * name, replace single plans and swap the whole list, finally while another thread is writing.
 */
#include "remote/department_shifts.h"

#include "foundation/json_reader.h"
#include "machines/registry/machine_entry.h"
#include "machines/config/monitoring_configuration.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace ovra {
namespace {

using test::ParseJsonOrFail;

constexpr Ticks S = kTicksPerSecond;

// Each number is judged alone, so a bad start does not spoil a good length. The first case starts
// at 22:00 and lasts ten hours: its end, 79200 + 36000 = 115200 seconds, is past the 86400 of one
// day and is not wrapped.
TEST(DepartmentShifts, ShiftNumbersAreSecondsInThirtyTwoBits) {
    const struct {
        const char* json;
        Ticks start;
        Ticks length;
    } cases[] = {
        {R"({"start": 79200, "length": 36000})", 79200 * S, 36000 * S},  // past midnight stays unwrapped
        {R"({"start": 1.5e10, "length": 60})", 0, 60 * S},               // beyond 32 bits reads 0
        {R"({"start": 2147483647, "length": -2147483648})", Ticks{2147483647} * S, Ticks{-2147483648LL} * S},
        {R"({"start": 90.9, "length": -1.9})", 90 * S, -1 * S},  // truncated toward zero
        {R"({"start": "60", "length": true})", 0, 0},
        {R"({"start": null})", 0, 0},
        {R"([60, 60])", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Shift shift = ShiftFromJson(ParseJsonOrFail(c.json));
        EXPECT_EQ(shift.start, c.start);
        EXPECT_EQ(shift.length, c.length);
    }
}

TEST(DepartmentShifts, BreaksShiftsAndDaysAreCappedAndPadded) {
    // Day 1 is empty, day 2 is a number and day 3 has an object where an array belongs. Each of
    // them still uses up its position, so the entry with start 8 is the eighth and is dropped.
    const JsonValue department = ParseJsonOrFail(R"({"name": "Mill", "days": [
        {"shifts": [{"start": 1, "breaks": [{"start": 10, "length": 1}, {"start": 20, "length": 2},
                                             {"start": 30, "length": 3}, {"start": 40, "length": 4}]},
                    {"start": 2}, {"start": 3}, {"start": 4}]},
        {}, 5, {"shifts": {"start": 9}}, {}, {}, {}, {"shifts": [{"start": 8}]}]})");
    const DepartmentShift plan = DepartmentShiftFromJson(department);
    const ShiftDay& day0 = plan.schedule.days[0];
    EXPECT_EQ(day0[0].start, 1 * S);
    // Break starts and lengths are separate arrays that share an index, so both are checked for
    // the third break.
    EXPECT_EQ(day0[0].break_start[2], 30 * S);
    EXPECT_EQ(day0[0].break_length[2], 3 * S);  // the fourth break is dropped
    EXPECT_EQ(day0[2].start, 3 * S);            // the fourth shift is dropped
    for (int d = 1; d < 7; ++d) {
        EXPECT_EQ(plan.schedule.days[d], ShiftDay{}) << d;  // wrong kinds, empty days, the eighth day
    }
}

// The stored byte is 0 for true and 1 for false. A missing or wrongly typed flag counts as false
// and so gives 1, not 0.
TEST(DepartmentShifts, ByEndIsStoredInverted) {
    const struct {
        const char* json;
        std::uint8_t by_end;
    } cases[] = {
        {R"({"by_end": true})", 0},
        {R"({"by_end": false})", 1},
        {R"({})", 1},
        {R"({"by_end": 1})", 1},  // not a flag: read as false
        {R"({"by_end": "true"})", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DepartmentShiftFromJson(ParseJsonOrFail(c.json)).by_end, c.by_end) << c.json;
    }
    EXPECT_EQ(DepartmentShiftFromJson(JsonValue(7)), DepartmentShift{});
}

// A repeated name replaces the earlier plan whole and does not merge with it. The first "A" has
// by_end true, stored as 0; the second leaves it out, so the result is 1, with start 2, still at
// index 0.
TEST(DepartmentShifts, DuplicateNamesKeepTheFirstPositionAndTheLaterPlan) {
    const auto list = ReadDepartmentsFromJson(ParseJsonOrFail(R"([
        {"name": "A", "by_end": true, "days": [{"shifts": [{"start": 1}]}]},
        {"name": "B"},
        {"name": "A", "days": [{"shifts": [{"start": 2}]}]},
        {"name": "a"},
        7])"));
    const auto plans = list.Copy();
    ASSERT_EQ(plans.size(), 4u);  // "a" differs from "A"; the number is a nameless plan
    EXPECT_EQ(plans[0].name, "A");
    EXPECT_EQ(plans[0].by_end, 1);
    EXPECT_EQ(plans[0].schedule.days[0][0].start, 2 * S);
    EXPECT_EQ(list.IndexOf("B"), 1);
    EXPECT_EQ(list.IndexOf("a"), 2);
    EXPECT_EQ(list.IndexOf(""), 3);
    EXPECT_EQ(list.IndexOf("C"), -1);
}

// A bad root gives no plans at all, whereas a bad element inside an array still gives one nameless
// plan.
TEST(DepartmentShifts, AnythingButAnArrayGivesAnEmptyList) {
    for (const char* json : {R"({"name": "A"})", "null", "\"A\"", "3"}) {
        EXPECT_TRUE(ReadDepartmentsFromJson(ParseJsonOrFail(json)).Copy().empty()) << json;
    }
}

TEST(DepartmentShiftList, GetUpsertAssignAndStore) {
    DepartmentShiftList list;
    EXPECT_EQ(list.GetFirst(), DepartmentShift{});
    // An unknown name gives an empty plan that carries the name asked for. The list itself is not
    // changed: "Mill", added next, gets index 0.
    DepartmentShift missing = list.Get("Paint");
    EXPECT_EQ(missing.name, "Paint");
    EXPECT_EQ(missing.by_end, 1);
    EXPECT_EQ(missing.schedule, ShiftSchedule{});

    DepartmentShift mill;
    mill.name = "Mill";
    mill.by_end = 0;
    mill.schedule.days[3][1].start = 5 * S;
    list.Upsert(mill);
    list.Upsert(DepartmentShift{"Lathe", 1, {}});
    DepartmentShift changed = mill;
    changed.by_end = 1;
    changed.schedule.days[3][1].start = 6 * S;
    // Replaces the plan with the same name where it stands, so "Mill" stays at index 0, ahead of
    // "Lathe".
    list.Upsert(changed);
    EXPECT_EQ(list.IndexOf("Mill"), 0);
    EXPECT_EQ(list.Get("Mill"), changed);
    EXPECT_EQ(list.GetFirst(), changed);

    // Assign replaces the whole list, so names missing from the new one are gone.
    list.Assign(ReadDepartmentsFromJson(ParseJsonOrFail(R"([{"name": "Weld", "by_end": true}])")));
    EXPECT_EQ(list.IndexOf("Mill"), -1);
    EXPECT_EQ(list.Get("Weld").by_end, 0);

    MonitoringConfiguration machine;
    StoreMachineShift(machine, list.Get("Weld"));
    EXPECT_EQ(machine.department.name, "Weld");
    EXPECT_EQ(machine.department.by_end, 0);  // the polarity travels unchanged

    MachineEntry entry;
    StoreMachineShift(entry, list.Get("Paint"));
    // Taken only after the store has returned, to guard the reads of the entry's configuration
    // below.
    std::lock_guard lock(entry.mutex);
    EXPECT_EQ(entry.configuration.monitoring.department.name, "Paint");
    EXPECT_EQ(entry.configuration.monitoring.department.by_end, 1);
}

TEST(DepartmentShiftList, ReadersSeeTheOldListOrTheNewOneNeverAMix) {
    DepartmentShiftList list;
    std::vector<DepartmentShift> first{{"A", 1, {}}, {"B", 1, {}}};
    std::vector<DepartmentShift> second{{"C", 0, {}}, {"D", 0, {}}};
    list.Assign(first);
    // The two lists have the same length but no name in common, so a half-replaced list would show
    // as a pair such as "A" and "D".
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            list.Assign(i % 2 == 0 ? second : first);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // One Copy is the unit that has to be consistent. Two separate calls on the list could
        // fall on either side of an Assign.
        const auto seen = list.Copy();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE((seen[0].name == "A" && seen[1].name == "B") || (seen[0].name == "C" && seen[1].name == "D"));
    }
    writer.join();
}

}  // namespace
}  // namespace ovra
