#include "monitoring/goals/shift_data_load.h"

#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "machines/history/machine_history.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/goals/slot_colors.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace ovra {
namespace {

constexpr Ticks kHour = kTicksPerHour;
constexpr Ticks kMinute = kTicksPerMinute;
constexpr ColorRef kBackground = 0x123456;

// Local times in March 2024 (US Eastern, no daylight-saving change near).
// 5 March 2024 is a Tuesday.
Ticks At(int day, int hour, int minute = 0)
{
    return FromLocalDateAndTime(CalendarDate(2024, 3, day), (hour * 60LL + minute) * kMinute);
}

Shift MakeShift(int start_hour, int hours)
{
    Shift s;
    s.start = start_hour * kHour;
    s.length = hours * kHour;
    return s;
}

// The same shifts on every day of the week; an hour count of 0 leaves a
// slot empty.
ShiftSchedule EveryDay(std::array<Shift, 3> shifts)
{
    ShiftSchedule schedule;
    for (auto& day : schedule.days)
        day = shifts;
    return schedule;
}

const ShiftSchedule kThreeShifts = EveryDay({MakeShift(6, 8), MakeShift(14, 8), MakeShift(22, 8)});

CycleStandard Ideal(std::int32_t seconds)
{
    CycleStandard s;
    s.SetIdealLimits(seconds, 10);
    return s;
}

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus s;
    s.state = ProductionStateId();
    s.cycle = cycle;
    return s;
}

// A ".MON" text of `cycles` cycles of 60 s, one every 2 minutes from
// `start` (local time of March 2024).
std::string CyclesText(int day, int hour, int cycles)
{
    std::string text;
    for (int i = 0; i < cycles; ++i) {
        const int minute = 2 * i;
        text += fmt::format("03/{:02}/24,{:02}:{:02}:00,_CON\n", day, hour + minute / 60, minute % 60);
        text += fmt::format("03/{:02}/24,{:02}:{:02}:00,_COFF\n", day, hour + minute / 60, minute % 60 + 1);
    }
    return text;
}

class ShiftDataLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoteServerEntry server;
        server.path = dir_.Path() / "server";
        paths_.SetServers({server});
        std::filesystem::create_directories(Monitoring() / "2024-03");
        Configure(kThreeShifts, Ideal(60));
    }

    std::filesystem::path Monitoring() const { return dir_.Path() / "server" / "_MONITORING"; }

    std::filesystem::path WriteMon(std::string_view name, std::string_view text) const
    {
        return dir_.WriteFile(std::filesystem::path("server/_MONITORING/2024-03") / name, text);
    }

    // The machine "MILL 1" with the plan and a live history from `live_start`
    // of `good` good cycles back to back, the last cycle still running.
    void Configure(const ShiftSchedule& schedule, const CycleStandard& standard, Ticks live_start = At(5, 14),
                   int good = 2, std::uint8_t by_end = 1, std::string name = "MILL 1")
    {
        LockedMachine locked(Entry());
        locked.RawConfiguration().name = std::move(name);
        locked.RawConfiguration().monitoring.department.schedule = schedule;
        locked.RawConfiguration().monitoring.department.by_end = by_end;
        MachineHistory live(live_start, HeadCommands{}, PartCountFlags{});
        live.AddCycleStandard(standard, live_start);
        Ticks t = live_start;
        live.AddStatus(Production(kCycleOff), t);
        for (int i = 0; i < good; ++i) {
            live.AddStatus(Production(kCycleOn), t);
            t += kMinute;
            live.AddStatus(Production(kCycleOff), t);
        }
        live.AddStatus(Production(kCycleOn), t);
        locked.History() = std::move(live);
    }

    MachineEntry& Entry() { return registry_.GetMachine(machine_); }

    ShiftLoadOptions Options(Ticks now)
    {
        ShiftLoadOptions options;
        options.now = now;
        options.background = kBackground;
        options.paths = &paths_;
        options.read_file = [this](const std::filesystem::path& path, const OverrideInputs& inputs,
                                   MachineStateTable& states, MachineHistory& history) {
            reads_.push_back(path.filename().string());
            return ReadMonitoringFile(path, inputs, states, history);
        };
        return options;
    }

    void Load(Ticks now) { LoadShiftData(registry_, machine_, &row_, Options(now)); }

    using Texts = std::array<std::u16string, 3>;
    using Flags = std::array<bool, 3>;

    test::ScopedTimeZone zone_{test::kUsEasternTz};
    test::TempDir dir_;
    AppPathConfiguration paths_{dir_.Path() / "station"};
    MachineRegistry registry_;
    MachineSpecifier machine_{0, 2, 5};
    DetailedGraphRow row_;
    std::vector<std::string> reads_;
};

TEST_F(ShiftDataLoad, ThreeShiftsShowTheLiveShiftAndTheLatestRunOfEachOther)
{
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    WriteMon("Mar04_MILL 1_SHIFT1.MON", CyclesText(4, 6, 9));  // a day older: not shown
    WriteMon("Mar04_MILL 1_SHIFT3.MON", CyclesText(4, 22, 5));
    const Ticks now = At(5, 15);
    Load(now);

    EXPECT_EQ(row_.slot_texts, (Texts{u"3", u"2", u"5"}));
    EXPECT_EQ(row_.has_data, (Flags{true, true, true}));
    // 8 h at 60 s; 2 parts and 7 h left at 60 s a part, no idle time.
    EXPECT_EQ(row_.goal_text, u"480\n422");
    // The live copy ends with a status of no state at now.
    ASSERT_TRUE(row_.histories[1]);
    EXPECT_EQ(row_.histories[1]->LastStatusTime(), now);
    EXPECT_EQ(row_.histories[1]->CurrentStatus(), MachineStatus{});
    {
        LockedMachine locked(Entry());
        EXPECT_EQ(locked.History().CurrentStatus(), Production(kCycleOn)) << "the live history is not touched";
    }
    // A file slot's history starts at its run with the current standard.
    ASSERT_TRUE(row_.histories[0]);
    EXPECT_EQ(row_.histories[0]->CurrentCycleStandard(), Ideal(60));
    EXPECT_EQ(row_.histories[0]->FirstTime(), At(5, 6));
    // 2 parts by an eighth of the shift are well behind 422 * 0.025; 3 and 5
    // of a best case of 480 too.
    EXPECT_EQ(row_.slot_colors, (std::array<ColorRef, 3>{kSlotBehindColor, kSlotBehindColor, kSlotBehindColor}));
    EXPECT_EQ(reads_, (std::vector<std::string>{"Mar05_MILL 1_SHIFT1.MON", "Mar04_MILL 1_SHIFT3.MON"}));
}

TEST_F(ShiftDataLoad, OneShiftPlanLeavesTheOtherSlotsNotAvailableWithTheirHistoriesKept)
{
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    WriteMon("Mar04_MILL 1_SHIFT3.MON", CyclesText(4, 22, 5));
    Load(At(5, 15));
    ASSERT_TRUE(row_.histories[0] && row_.histories[2]);
    const MachineHistory* kept = row_.histories[0].get();

    // The network thread replaces the department's plan: only shift 2 now.
    Configure(EveryDay({Shift{}, MakeShift(14, 8), Shift{}}), Ideal(60));
    Load(At(5, 15, 1));
    EXPECT_EQ(row_.slot_texts, (Texts{u"N/A", u"2", u"N/A"}));
    EXPECT_EQ(row_.has_data, (Flags{false, true, false}));
    EXPECT_EQ(row_.slot_colors[0], kBackground);
    EXPECT_EQ(row_.slot_colors[2], kBackground);
    EXPECT_EQ(row_.histories[0].get(), kept);
    EXPECT_TRUE(row_.histories[2]);
}

TEST_F(ShiftDataLoad, OutsideEveryShiftEachSlotShowsItsLatestRunWithinTheWeek)
{
    Configure(EveryDay({MakeShift(6, 8), MakeShift(14, 8), Shift{}}), Ideal(60));
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    WriteMon("Mar05_MILL 1_SHIFT2.MON", CyclesText(5, 14, 4));
    WriteMon("Mar04_MILL 1_SHIFT2.MON", CyclesText(4, 14, 8));
    Load(At(5, 23));
    EXPECT_EQ(row_.slot_texts, (Texts{u"3", u"4", u"N/A"}));
    EXPECT_EQ(row_.has_data, (Flags{true, true, false}));
    EXPECT_EQ(row_.goal_text, u"0\n--");  // no shift: a best case of 0 with an ideal time

    CycleStandard no_ideal;  // min/max 0-0: no ideal time
    Configure(EveryDay({MakeShift(6, 8), MakeShift(14, 8), Shift{}}), no_ideal);
    Load(At(5, 23));
    EXPECT_EQ(row_.goal_text, u"--\n--");
    EXPECT_EQ(row_.slot_colors[0], kSlotNoGoalColor);
}

TEST_F(ShiftDataLoad, CycleCountModeHasNoBestCaseAndGreyEarlierRuns)
{
    CycleStandard counting;
    counting.SetCycleCountLimits(10, 10);
    Configure(kThreeShifts, counting);
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    Load(At(5, 15));
    EXPECT_EQ(row_.goal_text, u"--\n--");  // no idle time: a part takes no time
    EXPECT_EQ(row_.slot_colors[0], kSlotNoGoalColor);
    EXPECT_EQ(row_.slot_colors[1], kSlotNoGoalColor);  // no achievable count
    EXPECT_EQ(row_.slot_texts[2], u"--");
    EXPECT_EQ(row_.slot_colors[2], kSlotNoGoalColor);
}

TEST_F(ShiftDataLoad, ShiftPastMidnightSeenAfterMidnightBelongsToThePreviousDay)
{
    Configure(kThreeShifts, Ideal(60), At(5, 22));
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    WriteMon("Mar05_MILL 1_SHIFT2.MON", CyclesText(5, 14, 4));
    WriteMon("Mar06_MILL 1_SHIFT1.MON", CyclesText(6, 6, 9));  // the coming day: never
    Load(At(6, 2));
    EXPECT_EQ(row_.slot_texts, (Texts{u"3", u"4", u"2"}));
    EXPECT_EQ(row_.has_data, (Flags{true, true, true}));
}

TEST_F(ShiftDataLoad, ByEndNamesARunAfterTheDayItEnds)
{
    Configure(kThreeShifts, Ideal(60), At(5, 14), 2, /*by_end=*/0);
    WriteMon("Mar05_MILL 1_SHIFT3.MON", CyclesText(4, 22, 7));  // 4 March 22:00 to 5 March 06:00
    WriteMon("Mar04_MILL 1_SHIFT3.MON", CyclesText(3, 22, 1));
    Load(At(5, 15));
    EXPECT_EQ(row_.slot_texts[2], u"7");
}

TEST_F(ShiftDataLoad, NoGoodPartYetCountsOneInTheEstimate)
{
    Configure(kThreeShifts, Ideal(60), At(5, 14), 0);
    Load(At(5, 15));
    EXPECT_EQ(row_.slot_texts[1], u"0");
    EXPECT_EQ(row_.goal_text, u"480\n421");
}

TEST_F(ShiftDataLoad, GoalLinesFollowTheSettings)
{
    struct Case {
        bool best_case;
        bool achievable;
        std::u16string expected;
    };
    const Case cases[] = {
        {true, true, u"480\n422"},
        {false, true, u"422"},
        {true, false, u"480"},
        {false, false, u""},
    };
    for (const auto& c : cases) {
        ShiftLoadOptions options = Options(At(5, 15));
        options.best_case = c.best_case;
        options.achievable = c.achievable;
        LoadShiftData(registry_, machine_, &row_, options);
        EXPECT_EQ(row_.goal_text, c.expected) << c.best_case << c.achievable;
    }
}

TEST_F(ShiftDataLoad, FileCasesGiveTheirTexts)
{
    // A file that goes after it was shown.
    const auto own = WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    Load(At(5, 15));
    ASSERT_EQ(row_.slot_texts[0], u"3");
    std::filesystem::remove(own);
    Load(At(5, 15, 1));
    EXPECT_EQ(row_.slot_texts[0], u"--");
    EXPECT_FALSE(row_.has_data[0]);
    EXPECT_EQ(row_.slot_colors[0], kSlotNoGoalColor);

    // An empty file: no parts, judged against the best case.
    WriteMon("Mar05_MILL 1_SHIFT1.MON", "");
    Load(At(5, 15, 2));
    EXPECT_EQ(row_.slot_texts[0], u"0");
    EXPECT_TRUE(row_.has_data[0]);
    EXPECT_EQ(row_.slot_colors[0], kSlotBehindColor);

    // Garbage reads as nothing usable.
    using namespace std::string_view_literals;
    WriteMon("Mar05_MILL 1_SHIFT1.MON", "\x01\xff\0,\"\n,,,,\r\r\n\"unterminated"sv);
    Load(At(5, 15, 3));
    EXPECT_EQ(row_.slot_texts[0], u"0");
}

TEST_F(ShiftDataLoad, HeadOneFileIsReadWhenTheShiftsOwnIsMissing)
{
    WriteMon("Mar05_MILL 1_SHIFT1_HEAD1.MON", CyclesText(5, 6, 4));
    WriteMon("Mar05_MILL 1_SHIFT1_PALLET1.MON", CyclesText(5, 6, 6));
    Load(At(5, 15));
    EXPECT_EQ(row_.slot_texts[0], u"4");

    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 1));
    Load(At(5, 15, 1));
    EXPECT_EQ(row_.slot_texts[0], u"1");
}

TEST_F(ShiftDataLoad, EarlierRunsAreParsedAgainOnlyWhenFileOrInputsChange)
{
    const auto own = WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    WriteMon("Mar04_MILL 1_SHIFT3.MON", CyclesText(4, 22, 5));
    Load(At(5, 15));
    ASSERT_EQ(reads_.size(), 2u);
    const MachineHistory* parsed = row_.histories[0].get();

    Load(At(5, 15, 1));
    EXPECT_EQ(reads_.size(), 2u) << "unchanged files and inputs";
    EXPECT_EQ(row_.histories[0].get(), parsed);
    EXPECT_EQ(row_.slot_texts, (Texts{u"3", u"2", u"5"}));
    EXPECT_EQ(row_.has_data, (Flags{true, true, true}));

    // The server appends to a file: it is read again.
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 4));
    Load(At(5, 15, 2));
    EXPECT_EQ(reads_.size(), 3u);
    EXPECT_EQ(row_.slot_texts[0], u"4");

    // A part change re-reads the earlier runs with the new standard: 60 s
    // cycles are short against an ideal of 200 s.
    {
        LockedMachine locked(Entry());
        locked.History().AddCycleStandard(Ideal(200), At(5, 15, 3));
    }
    Load(At(5, 15, 3));
    EXPECT_EQ(reads_.size(), 5u);
    EXPECT_EQ(row_.slot_texts[0], u"0");
    EXPECT_EQ(row_.slot_texts[2], u"0");
    EXPECT_EQ(row_.histories[0]->CurrentCycleStandard(), Ideal(200));
}

// Each input a parse of an earlier run depends on, changed on its own, makes
// both earlier runs read again; anything else keeps their parse.
TEST_F(ShiftDataLoad, EachParseInputChangedReadsTheEarlierRunsAgain)
{
    struct Case {
        const char* input;
        std::function<void(MonitoringConfiguration&)> change;
    };
    const Case cases[] = {
        {"a state the machine learned", [](MonitoringConfiguration& c) { c.states.FindOrAddStateId("WAITING"); }},
        {"the head commands", [](MonitoringConfiguration& c) { c.heads.on_command = "^A"; }},
        {"the part count flags",
         [](MonitoringConfiguration& c) { c.part_count_flags.reset_part_count_at_shift_end ^= true; }},
        {"the department's filing", [](MonitoringConfiguration& c) { c.department.by_end ^= 1; }},
    };
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    WriteMon("Mar04_MILL 1_SHIFT3.MON", CyclesText(4, 22, 5));
    WriteMon("Mar05_MILL 1_SHIFT3.MON", CyclesText(4, 22, 5));  // where the other filing looks
    Ticks now = At(5, 15);
    Load(now);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Load(now += kTicksPerSecond);
        const std::size_t before = reads_.size();
        Load(now += kTicksPerSecond);
        ASSERT_EQ(reads_.size(), before) << "nothing changed";
        {
            LockedMachine locked(Entry());
            c.change(locked.RawConfiguration().monitoring);
        }
        Load(now += kTicksPerSecond);
        EXPECT_EQ(reads_.size(), before + 2);
    }
}

TEST_F(ShiftDataLoad, BadNamesFoldersAndFilesShowNoValue)
{
    // A machine name that cannot be part of a path.
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    Configure(kThreeShifts, Ideal(60), At(5, 14), 2, 1, "../MILL 1");
    Load(At(5, 15));
    EXPECT_EQ(row_.slot_texts[0], u"--");
    Configure(kThreeShifts, Ideal(60), At(5, 14), 2, 1, std::string("MILL\0 1", 7));
    Load(At(5, 15));
    EXPECT_EQ(row_.slot_texts[0], u"--");

    // A FIFO named like the file: never opened for reading, so never waited on.
    Configure(kThreeShifts, Ideal(60));
    const auto fifo = Monitoring() / "2024-03" / "Mar04_MILL 1_SHIFT3.MON";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Load(At(5, 15));
    EXPECT_EQ(row_.slot_texts[0], u"3");
    EXPECT_EQ(row_.slot_texts[2], u"--");
    EXPECT_FALSE(row_.has_data[2]);

    // The monitoring folder is a file, then missing.
    std::filesystem::remove_all(Monitoring());
    dir_.WriteFile("server/_MONITORING", "not a folder");
    Load(At(5, 15, 1));
    EXPECT_EQ(row_.slot_texts, (Texts{u"--", u"2", u"--"}));
    std::filesystem::remove(Monitoring());
    Load(At(5, 15, 2));
    EXPECT_EQ(row_.slot_texts, (Texts{u"--", u"2", u"--"}));
}

TEST_F(ShiftDataLoad, BadPlansGiveNoRunsAndNoCrash)
{
    ShiftSchedule zero_length = EveryDay({MakeShift(6, 0), MakeShift(14, 0), Shift{}});
    Shift long_break = MakeShift(6, 8);
    long_break.break_start[0] = 0;
    long_break.break_length[0] = 24 * kHour;
    const ShiftSchedule plans[] = {ShiftSchedule{}, zero_length};
    for (const auto& plan : plans) {
        Configure(plan, Ideal(60));
        Load(At(5, 15));
        EXPECT_EQ(row_.slot_texts, (Texts{u"N/A", u"N/A", u"N/A"}));
        EXPECT_EQ(row_.goal_text, u"0\n--");
    }
    // A break longer than the shift leaves no working time: no best case
    // and nothing more to make than the 2 parts made; no fraction to judge by.
    Configure(EveryDay({long_break, Shift{}, Shift{}}), Ideal(60), At(5, 6));
    Load(At(5, 7));
    EXPECT_EQ(row_.goal_text, u"0\n2");
    EXPECT_EQ(row_.slot_colors[0], kSlotNoGoalColor);
}

TEST_F(ShiftDataLoad, WithoutARowOnlyTheEntryIsMade)
{
    MachineRegistry registry;
    LoadShiftData(registry, MachineSpecifier(0, 15, 7), nullptr, Options(At(5, 15)));
    EXPECT_EQ(registry.ListSpecifiers(), (std::vector<MachineSpecifier>{MachineSpecifier(0, 15, 7)}));
    EXPECT_THROW(LoadShiftData(registry, MachineSpecifier(0, 16, 0), nullptr, Options(At(5, 15))),
                 std::runtime_error);
}

TEST_F(ShiftDataLoad, FilesAreReadWithoutTheMachineLock)
{
    WriteMon("Mar05_MILL 1_SHIFT1.MON", CyclesText(5, 6, 3));
    ShiftLoadOptions options = Options(At(5, 15));
    int reads = 0;
    options.read_file = [&](const std::filesystem::path& path, const OverrideInputs& inputs,
                            MachineStateTable& states, MachineHistory& history) {
        ++reads;
        // Another thread (the network thread's stand-in) gets the machine now.
        auto other = std::async(std::launch::async, [&] {
            MachineEntry& entry = Entry();
            const bool free = entry.mutex.try_lock();
            if (free)
                entry.mutex.unlock();
            return free;
        });
        EXPECT_TRUE(other.get());
        return ReadMonitoringFile(path, inputs, states, history);
    };
    LoadShiftData(registry_, machine_, &row_, options);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(row_.slot_texts[0], u"3");
}

}  // namespace
}  // namespace ovra
