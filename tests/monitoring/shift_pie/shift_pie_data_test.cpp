/*
 * Checks how a replayed shift becomes pie slices, labels and a title, without any window. TableOf
 * turns short record lines into monitoring text, replays it into a fresh state table and history,
 * and builds the pie table from both; SlicesOf flattens that table into rows which compare and
 * print easily. The title tests work on file names alone, with a fixed shift time. The fixture
 * pins the time zone, since the records and the title's date are local time.
 */
#include "monitoring/shift_pie/shift_pie_data.h"

#include "foundation/calendar.h"
#include "machines/history/machine_history.h"
#include "machines/production/override_input.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ovra {
namespace {

constexpr Ticks kMinute = 60 * kTicksPerSecond;

// The table of a shift whose lines ("time,keyword[,fields]") are all dated
// 5 January 2024, replayed as the window replays a file.
ShiftPieTable TableOf(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (const std::string_view line : lines) {
        text += "01/05/24,";
        text += line;
        text += '\n';
    }
    // Both start out fresh on each call, and the replay fills them. The table is built afterwards
    // because it needs the history's stretches as well as the names and colours of the states.
    MachineStateTable states;
    MachineHistory history;
    ReplayMonitoringText(text, OverrideInputs{}, states, history);
    return BuildShiftPieTable(history, states);
}

struct Slice {
    std::string name;
    std::string part;
    Ticks minutes;
};

std::vector<Slice> SlicesOf(const ShiftPieTable& table)
{
    std::vector<Slice> slices;
    for (const auto& [key, slice] : table) {
        // Every stretch in the cases must add up to whole minutes; one that ends on odd seconds
        // fails here instead of being rounded by the division below.
        EXPECT_EQ(slice.total % kMinute, 0);
        EXPECT_FLOAT_EQ(slice.minutes, static_cast<float>(slice.total / kMinute));
        slices.push_back({key.first, key.second, slice.total / kMinute});
    }
    return slices;
}

bool operator==(const Slice& a, const Slice& b)
{
    return a.name == b.name && a.part == b.part && a.minutes == b.minutes;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Slice;
// otherwise a failure would print raw bytes.
void PrintTo(const Slice& s, std::ostream* os)
{
    *os << '(' << s.name << ", " << s.part << ", " << s.minutes << ')';
}

class ShiftPieData : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{test::kUsEasternTz};
};

TEST_F(ShiftPieData, SlicesByStateAndPartNumber)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> lines;
        std::vector<Slice> slices;
    };
    // A record counts until the next one. In the case of a state met twice, ALARM gets 06:00 to
    // 06:05 and 06:12 to 06:20, 5 + 8 = 13 minutes, and CYCLE OFF the 7 between. With the early
    // part number, the hour from 05:00 to 06:00 has no state yet, so only 30 minutes count.
    const Case cases[] = {
        {"one state under one part number",
         {"06:00:00,ALARM", "06:00:00,_PARTNO:P-1", "06:20:00,_SH_END"},
         {{"ALARM", "P-1", 20}}},
        {"no part number", {"06:00:00,ALARM", "06:10:00,_COFF"}, {{"ALARM", "", 10}}},
        {"two part numbers in one state",
         {"06:00:00,ALARM", "06:00:00,_PARTNO:A", "06:10:00,_PARTNO:B", "06:25:00,_COFF"},
         {{"ALARM", "A", 10}, {"ALARM", "B", 15}}},
        {"a state met twice adds up; the time after the last record is not counted",
         {"06:00:00,ALARM", "06:05:00,_COFF", "06:12:00,ALARM", "06:20:00,_COFF"},
         {{"ALARM", "", 13}, {"CYCLE OFF", "", 7}}},
        {"a history of one record", {"06:00:00,ALARM"}, {}},
        {"part numbers before the first state count from it",
         {"05:00:00,_PARTNO:EARLY", "06:00:00,ALARM", "06:30:00,_COFF"},
         {{"ALARM", "EARLY", 30}}},
        {"no record at all", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlicesOf(TableOf(c.lines)), c.slices);
    }
}

TEST_F(ShiftPieData, SlicesTakeTheStateColourAndAreOrderedByteForByte)
{
    // Each stretch lasts one minute: cycle off under b, B and \xC3\xA9, then alarm under \xC3\xA9.
    // The state name is compared first, so ALARM leads although its part number sorts last. Bytes
    // compare as unsigned, 0x42 < 0x62 < 0xC3; as signed chars the last would come first.
    const ShiftPieTable table = TableOf({"06:00:00,_PARTNO:b", "06:00:00,_COFF", "06:01:00,_PARTNO:B",
                                         "06:02:00,_PARTNO:\xC3\xA9", "06:03:00,ALARM", "06:04:00,_COFF"});
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [key, slice] : table)
        keys.push_back(key);
    // Upper case before lower case before a UTF-8 lead byte.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ALARM", "\xC3\xA9"}, {"CYCLE OFF", "B"}, {"CYCLE OFF", "b"}, {"CYCLE OFF", "\xC3\xA9"}};
    EXPECT_EQ(keys, expected);
    const MachineStateTable states;
    EXPECT_EQ(table.at({"ALARM", "\xC3\xA9"}).color, states.Builtin(BuiltinState::Alarm).color);
    EXPECT_EQ(table.at({"CYCLE OFF", "B"}).color, states.Builtin(BuiltinState::CycleOff).color);
}

TEST_F(ShiftPieData, Labels)
{
    EXPECT_EQ(ShiftPieLabel("CYCLE ON", "P-1"), "CYCLE ON  (P-1)");
    EXPECT_EQ(ShiftPieLabel("CYCLE ON", ""), "CYCLE ON");
}

TEST_F(ShiftPieData, Titles)
{
    const Ticks january5 = FromLocalDateAndTime(CalendarDate(2024, 1, 5), 6 * 3600 * kTicksPerSecond);
    const std::string nines(40, '9');
    struct Case {
        std::string file;
        std::string title;
    };
    // Underscores become spaces, and the date comes from the time passed in. The number after the
    // comma is (n + 1) % 3 + 1, with n read after "SHIFT": 2 gives 3 % 3 + 1 = 1, and -5 gives -4
    // % 3 + 1 = 0. Text without digits counts as 0 and gives 2. A name without "SHIFT" gets no
    // comma and no number.
    const Case cases[] = {
        {"/srv/2024-01/Jan05_LATHE_1_SHIFT2.MON", "Jan05 LATHE 1 SHIFT2,1 01/05/2024"},
        {"Jan05_LATHE_1_SHIFT1.MON", "Jan05 LATHE 1 SHIFT1,3 01/05/2024"},
        {"Jan05_LATHE_1_SHIFT3.MON", "Jan05 LATHE 1 SHIFT3,2 01/05/2024"},
        {"Jan05_LATHE_1_SHIFT-5.MON", "Jan05 LATHE 1 SHIFT-5,0 01/05/2024"},
        {"Jan05_LATHE_1_SHIFT-3.MON", "Jan05 LATHE 1 SHIFT-3,-1 01/05/2024"},
        {"Jan05_LATHE_1_SHIFT" + nines + ".MON", "Jan05 LATHE 1 SHIFT" + nines + ",2 01/05/2024"},
        {"Jan05_LATHE_1_SHIFTXY.MON", "Jan05 LATHE 1 SHIFTXY,2 01/05/2024"},
        {"Jan05_LATHE_1_SHIFT2_HEAD1.MON", "Jan05 LATHE 1 SHIFT2 HEAD1,1 01/05/2024"},
        {"Jan05_SHIFTER_SHIFT1.MON", "Jan05 SHIFTER SHIFT1,2 01/05/2024"},  // the first "SHIFT" counts
        {"Jan05_LATHE_1.MON", "Jan05 LATHE 1 01/05/2024"},
        {"Jan05_lathe_shift2.tar.MON", "Jan05 lathe shift2.tar 01/05/2024"},  // case-sensitive; last extension only
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftPieTitle(c.file, january5), c.title) << c.file;
}

TEST_F(ShiftPieData, ShiftPartEqualsTheRemainderWithTheDividendsSign)
{
    for (int n = -200; n <= 200; ++n) {
        const int expected = ((n + 1) % 3) + 1;  // C++'s % takes the dividend's sign
        EXPECT_EQ(ShiftTitlePart(std::to_string(n)), expected) << n;
        // Reading stops at the first character that is no digit. If the 7 were taken in, "2_HEAD7"
        // would count as 27 and give 2 instead of 1.
        EXPECT_EQ(ShiftTitlePart(std::to_string(n) + "_HEAD7"), expected) << n;
    }
    EXPECT_EQ(ShiftTitlePart("-0"), 2);
    EXPECT_EQ(ShiftTitlePart("-"), 2);
    EXPECT_EQ(ShiftTitlePart(""), 2);
    EXPECT_EQ(ShiftTitlePart("0007"), 3);
    // 10^40 - 1 and -(10^40 - 1): multiples of 3.
    EXPECT_EQ(ShiftTitlePart(std::string(40, '9')), 2);
    // Forty digits fit neither 64 nor 128 bits, so the remainder has to be found without holding
    // the whole number. Here n + 1 leaves -2, and -2 + 1 = -1.
    EXPECT_EQ(ShiftTitlePart("-" + std::string(40, '9')), -1);
    // 10^40 + 1 = 2 (mod 3).
    EXPECT_EQ(ShiftTitlePart("1" + std::string(39, '0') + "1"), 1);
}

}  // namespace
}  // namespace ovra
