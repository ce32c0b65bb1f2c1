/*
 * Checks how JSON replies about machines turn into device codes, hardware updates, part counts,
 * override inputs, directory entries and a rebuilt machine history. The readers are lenient: a
 * member of the wrong type or range gives a default, and a list of the wrong type gives an empty
 * result. The history tests use a fixture that fills a machine with old records, then call the
 * rebuild with a fixed present time and inspect history, configuration and runtime under the
 * machine's lock. A reply without an entries array has to leave that history as it was.
 */
#include "remote/machine_reply_readers.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_entry.h"
#include "remote/remote_directory.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using test::ParseJsonOrFail;

// Zero stands for an unknown name. A change of case, a trailing space or a missing registered sign
// (the UTF-8 bytes C2 AE) is enough to miss, so names must not be trimmed or normalised before the
// lookup.
TEST(DeviceTypeCode, NamesCompareExactlyAndRepeatedNamesGiveTheFirstCode) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"Corla", 1},          {"corla", 0},          {"Merrin\xC2\xAE", 3},   {"Merrin", 0},
        {"Sollant", 4},        {"Sollant Bridge-C", 6}, {"Tavrel\xC2\xAE-Port Wire", 13},
        {"Quenby Trio", 15},   {"PYRLO", 16},         {"PYRLO-NET", 17},       {"", 0},
        {"PYRLO ", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDeviceTypeCode(c.name), c.code) << c.name;
    }
}

// Every array element yields an update, even the plain string, so positions match the reply.
// Version numbers out of range read as 0: [-1, 4294967296] gives 0 and 0, while [3] gives 3 and 0.
// The number 1 does not count as online; it takes a JSON true.
TEST(HardwareUpdates, OnlineDevicesCarryTheirVersionOfflineOnesOnlyTheirCode) {
    const auto updates = HardwareUpdatesFromJson(ParseJsonOrFail(R"({"hardware": {"ovra": [
        {"type": "PYRLO", "version": [2, 11], "online": true},
        {"type": "PYRLO", "version": [2, 11]},
        {"type": "Corla", "version": [3], "online": true},
        {"type": "Corla", "version": [-1, 4294967296], "online": true},
        {"type": 7, "online": 1},
        "not a device"]}})"));
    // This must stop the test on a mismatch, because the loop below runs to the size of updates
    // and indexes expected with it.
    ASSERT_EQ(updates.size(), 6u);
    const struct {
        std::uint32_t kind;
        HardwareDevice device;
    } expected[] = {
        {UpdateKind::HardwareOnline, {16, 2, 11, 1}}, {UpdateKind::HardwareOffline, {16, 0, 0, 0}},
        {UpdateKind::HardwareOnline, {1, 3, 0, 1}},   {UpdateKind::HardwareOnline, {1, 0, 0, 1}},
        {UpdateKind::HardwareOffline, {0, 0, 0, 0}},  {UpdateKind::HardwareOffline, {0, 0, 0, 0}},
    };
    for (std::size_t i = 0; i < updates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(updates[i].kind, expected[i].kind);
        ASSERT_TRUE(updates[i].device.has_value());
        EXPECT_EQ(*updates[i].device, expected[i].device);
    }
    for (const char* body : {R"({"hardware": {"ovra": {}}})", "[]", R"({"hardware": []})"}) {
        EXPECT_TRUE(HardwareUpdatesFromJson(ParseJsonOrFail(body)).empty()) << body;
    }
}

// The four positions are short, good, long and rejected parts. In the first case 10 - 3 gives 7, 4
// - 6 would be -2 and becomes 0, and the last two stay 0 and 1. Positions missing from shift count
// as 0, so 6 stays 6. A fraction is cut (2.7 gives 2), while text and numbers beyond 32 bits count
// as 0. In the fifth case the plain difference would be 4294967294, yet the result stays at
// 2147483647.
TEST(CarriedCounts, TotalMinusShiftPositionByPositionNeverBelowZero) {
    const struct {
        const char* parts;
        std::int32_t short_parts, good, long_parts, rejected;
    } cases[] = {
        {R"({"total": [10, 4, 0, 1], "shift": [3, 6, 0, 0]})", 7, 0, 0, 1},
        {R"({"total": [5, 6], "shift": [1]})", 4, 6, 0, 0},
        {R"({"total": [-5, 2.7, "3", 4294967296], "shift": []})", 0, 2, 0, 0},
        {R"({"total": {"a": 1}, "shift": [1, 1, 1, 1]})", 0, 0, 0, 0},
        {R"({"total": [2147483647, 1, 1, 1], "shift": [-2147483647, 0, 0, 0]})", 2147483647, 1, 1, 1},
        {R"([])", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        const CarriedCounters carried = CarriedCountsFromJson(ParseJsonOrFail(c.parts));
        EXPECT_EQ(carried.short_parts, c.short_parts);
        EXPECT_EQ(carried.good_parts, c.good);
        EXPECT_EQ(carried.long_parts, c.long_parts);
        EXPECT_EQ(carried.rejected_parts, c.rejected);
    }
}

// An absent input must equal a default-constructed one, whose hex is 15 and not 0, so a reader
// that zeroed missing members would fail here.
TEST(OverrideInputs, MissingMembersKeepTheReadersDefaults) {
    const OverrideInputs inputs = ReadOverrideInputsFromJson(ParseJsonOrFail(R"({"spindle": {"min": 50, "max": 120, "hex": 3}})"));
    EXPECT_EQ(inputs.feed, OverrideInput{});
    EXPECT_EQ(inputs.feed.hex, 15);
    EXPECT_EQ(inputs.spindle.min, 50);
    EXPECT_EQ(inputs.spindle.max, 120);
    EXPECT_EQ(inputs.spindle.hex, 3);
    EXPECT_EQ(inputs.rapid, OverrideInput{});
}

// An element that is no object, such as 7, still gives a default entry instead of being dropped. A
// missing or negative size becomes 0, 1.9e3 is read as 1900, and a folder value of 1 is not taken
// as true.
TEST(DirectoryEntries, EntriesKeepOrderAndReadLeniently) {
    const auto entries = ReadDirectoryEntriesFromJson(ParseJsonOrFail(R"([
        {"name": "O1000.NC", "size": 1200, "folder": false},
        {"name": "SUB", "folder": true},
        {"name": "neg", "size": -5, "folder": 1},
        {"size": 1.9e3},
        7])"));
    const std::vector<DncDirectoryEntry> expected = {
        {"O1000.NC", 1200, false}, {"SUB", 0, true}, {"neg", 0, false}, {"", 1900, false}, {"", 0, false}};
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(ReadDirectoryEntriesFromJson(ParseJsonOrFail(R"({"name": "x"})")).empty());
}

// 2023-11-14 22:13:20 UTC, a Tuesday.
constexpr Ticks kNow = 1'700'000'000 * kTicksPerSecond;
// Midnight of the same day in UTC: 22:13:20 is 80,000 seconds, and 1,700,000,000 - 80,000 gives
// this value.
constexpr Ticks kDayStart = 1'699'920'000 * kTicksPerSecond;

class HistoryRebuild : public ::testing::Test {
protected:
    // Puts every old record before kDayStart, so whatever a rebuilt history still holds of them
    // was carried over to its new start.
    void SetUp() override {
        const LockedMachine locked(machine_);
        MachineHistory& old = locked.History();
        old = MachineHistory(kDayStart - 100 * kTicksPerSecond, locked.RawConfiguration().monitoring);
        CycleStandard part;
        part.part_number = "P-7";
        old.AddCycleStandard(part, kDayStart - 50 * kTicksPerSecond);
        OverrideValues overrides;
        overrides.feed_override = 90;
        old.AddOverrides(overrides, kDayStart - 40 * kTicksPerSecond);
        old.AddOperator("Old", kDayStart - 30 * kTicksPerSecond);
    }

    // A Tuesday shift from 14:00 for ten hours, which holds kNow.
    void GiveLateShift() {
        // Tuesday is index 2 when days count from Sunday as 0. The shift covers seconds 50,400 to
        // 86,400 of the day, and kNow lies at second 80,000.
        const LockedMachine locked(machine_);
        Shift& late = locked.RawConfiguration().monitoring.department.schedule.days[2][1];
        late.start = 14 * 3600 * kTicksPerSecond;
        late.length = 10 * 3600 * kTicksPerSecond;
    }

    // Fixes local time to UTC so that kDayStart is also the local midnight. It is declared before
    // machine_ and so outlives it.
    test::ScopedTimeZone utc_{"UTC0"};
    MachineEntry machine_;
};

// The second pass rebuilds the history left by the first, moving its start from midnight to 14:00.
// The standard and the overrides in force are carried to the new start, but the operator is not.
// Counts come from the parts member: 10 - 3 gives 7 short and 1 - 0 gives 1 rejected.
TEST_F(HistoryRebuild, StartsAtTheShiftThatHoldsNowOrElseAtTheDayStart) {
    for (bool late_shift : {false, true}) {
        SCOPED_TRACE(late_shift);
        if (late_shift) {
            GiveLateShift();
        }
        ASSERT_TRUE(RebuildMachineHistory(machine_, ParseJsonOrFail(R"({"entries": [],
            "parts": {"total": [10, 4, 0, 1], "shift": [3, 6, 0, 0]}})"), kNow));
        const Ticks start = late_shift ? kDayStart + 14 * 3600 * kTicksPerSecond : kDayStart;
        const LockedMachine locked(machine_);
        const MachineHistory& history = locked.History();
        EXPECT_EQ(history.FirstTime(), start);
        ASSERT_EQ(history.standards.size(), 1u);
        EXPECT_EQ(history.standards[0].time, start);
        EXPECT_EQ(history.CurrentCycleStandard().part_number, "P-7");
        EXPECT_EQ(history.CurrentOverrides().feed_override, 90);
        EXPECT_TRUE(history.operators.empty());
        EXPECT_EQ(history.carried_counts.short_parts, 7);
        EXPECT_EQ(history.carried_counts.rejected_parts, 1);
        EXPECT_EQ(locked.Runtime().changed, 1);
        EXPECT_EQ(locked.Runtime().lock_report, 2u);
        // SetUp writes the part to the history and not to the configuration, which has to agree
        // with it after a rebuild.
        EXPECT_EQ(locked.RawConfiguration().monitoring.cycle_standard->part_number, "P-7");
        // Cleared so that the next pass proves the flag is set again by its own rebuild.
        locked.Runtime().changed = 0;
    }
}

// Entry times are in seconds and lie 1000, 900 and 800 seconds before kNow. Two operator records
// remain because "Old" from SetUp is dropped. The locked status turns lock_report into 1, where a
// rebuild without entries leaves 2.
TEST_F(HistoryRebuild, EntriesApplyInOrderAndALockedStatusReportsTheLock) {
    ASSERT_TRUE(RebuildMachineHistory(machine_, ParseJsonOrFail(R"({"entries": [
        {"time": 1699999000, "operator": "Ann"},
        {"time": 1699999100, "status": {"event": {"type": "production"}, "cycle": "ON", "locked": true}},
        {"time": 1699999200, "operator": "Bob"}]})"), kNow));
    const LockedMachine locked(machine_);
    EXPECT_EQ(locked.History().CurrentOperator(), "Bob");
    EXPECT_EQ(locked.History().operators.size(), 2u);
    EXPECT_EQ(locked.Runtime().lock_report, 1u);
}

TEST_F(HistoryRebuild, EntriesThatAreNoArrayLeaveTheHistoryAlone) {
    MachineHistory before;
    {
        // The inner scope releases the machine before the rebuild calls below, which work on the
        // same entry.
        const LockedMachine locked(machine_);
        before = locked.History();
    }
    for (const char* reply : {R"({"entries": {}})", R"({"parts": {"total": [1]}})", "[]", "null"}) {
        EXPECT_FALSE(RebuildMachineHistory(machine_, ParseJsonOrFail(reply), kNow)) << reply;
    }
    const LockedMachine locked(machine_);
    EXPECT_EQ(locked.History(), before);
    EXPECT_EQ(locked.Runtime().changed, 0);
}

}  // namespace
}  // namespace ovra
