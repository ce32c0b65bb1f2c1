/*
 * Checks the mapping between a monitoring file's path and its key in both directions: splitting a
 * name into date, machine, shift and head or pallet number, and building a path from those values
 * under a base folder. Splitting works on strings alone, while path building is tried in real
 * temporary folders because links and names already on disk affect the result. The NightShift
 * fixture turns a shift schedule into a position, from which keys are made and existing files are
 * found.
 */
#include "monitoring/shift_files/monitoring_file_key.h"

#include "foundation/calendar.h"
#include "machines/production/shift_schedule.h"
#include "tests/support/foreign_locale.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The defaults describe a file with neither a head nor a pallet suffix. An omitted path stays
// empty, which is also the path of a key whose machine name cannot be used in a file name.
MonitoringFileKey Key(CalendarDate date, std::string name, std::int32_t shift, std::int32_t index = 0,
                      bool pallet = false, fs::path path = {})
{
    MonitoringFileKey key;
    key.date = date;
    key.machine_name = std::move(name);
    key.shift = shift;
    key.index = index;
    key.pallet = pallet;
    key.path = std::move(path);
    return key;
}

// The year can only come from the month folder, since the file name has none. The number after
// _HEAD or _PALLET becomes the index, and the pallet flag tells the two apart; without a _SHIFT
// part the shift is 0. The machine name starts after the first '_' and may hold more of them:
// Dec31_LATHE_2_SHIFT3_HEAD2 gives LATHE_2.
TEST(MonitoringFileKey, SplitsFileNamesInEitherForm)
{
    const struct {
        std::string path;
        CalendarDate date;
        const char* name;
        std::int32_t shift, index;
        bool pallet;
    } cases[] = {
        {"/mnt/srv/_MONITORING/2024-03/Mar05_MILL 1_SHIFT2_PALLET3.MON", {2024, 3, 5}, "MILL 1", 2, 3, true},
        {"D:\\OvraDNC\\_MONITORING\\2024-03\\Mar05_MILL 1_SHIFT2_PALLET3.MON", {2024, 3, 5}, "MILL 1", 2, 3, true},
        {"2024-03\\\\//Mar05_MILL 1_SHIFT2_PALLET3.MON", {2024, 3, 5}, "MILL 1", 2, 3, true},
        {"x/2023-12/Dec31_LATHE_2_SHIFT3_HEAD2.MON", {2023, 12, 31}, "LATHE_2", 3, 2, false},
        {"x/2024-03/Mar05_MILL.1_SHIFT +7.MON", {2024, 3, 5}, "MILL.1", 7, 0, false},
        {"2024-03/Mar05_MILL 1.MON", {2024, 3, 5}, "MILL 1", 0, 0, false},
        {"2024-03/Mar05_MILL 1_HEAD1.MON", {2024, 3, 5}, "MILL 1", 0, 1, false},
        {"2024-03/Mar05__SHIFT1.MON", {2024, 3, 5}, "", 1, 0, false},
        {"2024-03/Mar05_M_SHIFT1", {2024, 3, 5}, "M", 1, 0, false},
    };
    // The expected key holds the input path with its slashes as given, so a splitter that
    // normalised the path would fail here.
    for (const auto& c : cases) {
        EXPECT_EQ(SplitMonitoringFileName(c.path), Key(c.date, c.name, c.shift, c.index, c.pallet, c.path)) << c.path;
    }
}

// One bad part empties the whole key, so callers do not get a valid date beside a made-up shift. A
// bare _SHIFT is refused although a name with no _SHIFT at all is accepted as shift 0.
TEST(MonitoringFileKey, UnreadableNamesGiveTheEmptyKey)
{
    const char* const cases[] = {
        "2024-03/MarXX_MILL_SHIFT1.MON",           // no digit before the first '_'
        "2024-03/March_5_SHIFT1.MON",              // the first '_' before the first digit
        "2024-03/Mar05MILL.MON",                   // no '_'
        "2024-03/Mar05_MILL_SHIFT.MON",            // "_SHIFT" without a number
        "2024-03/Mar05_MILL_SHIFTx.MON",
        "2024-03/Mar05_MILL_HEAD1_SHIFT2.MON",     // "_HEAD" before "_SHIFT"
        "2024-03/Mar05_MILL_PALLET_SHIFT2.MON",
        "2024-03/Mar05_HEAD1.MON",                 // "_HEAD" at the first '_'
        "2024-03/Mar05_SHIFT1.MON",
        "2024-03/Mar05_MILL_HEAD.MON",             // "_HEAD" without a number
        "2024-03/Mar99999999999_MILL_SHIFT1.MON",  // beyond 32 bits
        "2024-03/Mar05_MILL_SHIFT1_PALLET99999999999.MON",
        "Mar05_MILL_SHIFT1.MON",                   // no month folder
        "2024/Mar05_MILL_SHIFT1.MON",
        "x-03/Mar05_MILL_SHIFT1.MON",
        "2024-/Mar05_MILL_SHIFT1.MON",
        "../../etc/passwd_SHIFT1.MON",
        "",
        "/",
    };
    for (const char* path : cases)
        EXPECT_TRUE(SplitMonitoringFileName(path).IsEmpty()) << path;
}

TEST(MonitoringFileKey, PathsInsideTheMonitoringFolder)
{
    test::TempDir dir;
    // The _MONITORING folder does not exist yet, which weakly_canonical accepts. Resolving links
    // above the base first leaves the checks to deal with what lies below it.
    const fs::path base = fs::weakly_canonical(dir.Path() / "_MONITORING");
    MonitoringFileKey key = Key({2024, 3, 5}, "MILL 1", 2);
    EXPECT_EQ(MonitoringFilePath(key, base), base / "2024-03" / "Mar05_MILL 1_SHIFT2.MON");
    key.index = 1;
    EXPECT_EQ(MonitoringFilePath(key, base), base / "2024-03" / "Mar05_MILL 1_SHIFT2_HEAD1.MON");
    key.pallet = true;
    key.index = 12;
    EXPECT_EQ(MonitoringFilePath(key, base), base / "2024-03" / "Mar05_MILL 1_SHIFT2_PALLET12.MON");
    // A machine called ".." is accepted because it sits inside a longer file name and does not
    // form a path component of its own.
    EXPECT_EQ(MonitoringFilePath(Key({2023, 11, 30}, "..", 3), base), base / "2023-11" / "Nov30_.._SHIFT3.MON");

    // Names from a server's configuration cannot lead elsewhere.
    for (const std::string& name : {"../../etc/passwd"s, "a/b"s, "a\\b"s, "a\0b"s, "tab\there"s, "del\x7F"s, "\n"s})
        EXPECT_EQ(MonitoringFilePath(Key({2024, 3, 5}, name, 1), base), fs::path()) << name;
}

TEST(MonitoringFileKey, LinksOutOfTheFolderGiveNoPath)
{
    test::TempDir dir;
    const fs::path base = fs::weakly_canonical(dir.Path() / "_MONITORING");
    const fs::path outside = dir.Path() / "elsewhere";
    fs::create_directories(outside);
    fs::create_directories(base);
    // Here the month folder is the link. The file does not exist, so the refusal has to come from
    // where its folder leads.
    fs::create_directory_symlink(outside, base / "2024-03");
    EXPECT_EQ(MonitoringFilePath(Key({2024, 3, 5}, "M", 1), base), fs::path());

    fs::create_directories(base / "2024-04");
    dir.WriteFile("elsewhere/secret", "x");
    fs::create_symlink(outside / "secret", base / "2024-04" / "Apr01_M_SHIFT1.MON");
    EXPECT_EQ(MonitoringFilePath(Key({2024, 4, 1}, "M", 1), base), fs::path());
    // This link matches the key only when case is ignored. The result is the regular spelling, not
    // the link found on disk.
    fs::create_symlink(outside / "secret", base / "2024-04" / "apr01_m_shift2.mon");
    EXPECT_EQ(MonitoringFilePath(Key({2024, 4, 1}, "M", 2), base), base / "2024-04" / "Apr01_M_SHIFT2.MON");
}

// A file already on disk is returned under its own spelling, so the path also opens where file
// names are case-sensitive. New names keep the English month whatever the locale.
TEST(MonitoringFileKey, NamesMatchInAnyCaseAndEnglishWhateverTheLocale)
{
    test::TempDir dir;
    const fs::path base = fs::weakly_canonical(dir.Path());
    const fs::path written = dir.WriteFile("2024-03/MAR05_mill 1_shift2.mon", "");
    test::ForeignLocale foreign;
    EXPECT_EQ(MonitoringFilePath(Key({2024, 3, 5}, "MILL 1", 2), base), written);
    EXPECT_EQ(MonitoringFileName(Key({2024, 10, 9}, "M", 1)), "Oct09_M_SHIFT1.MON");
    EXPECT_EQ(MonitoringMonthFolderName({2024, 10, 9}), "2024-10");
}

// A night shift, 22:00 to 06:00, that starts on Wednesday 31 January 2024.
class NightShift : public ::testing::Test {
protected:
    // Weekday 3 is Wednesday, counting from Sunday as 0. The shift is a start and a length: 22 h
    // plus 8 h is 30 h, or 06:00 on Thursday, so asking for Thursday 03:00 must yield the shift
    // that began the day before.
    NightShift()
    {
        ShiftSchedule schedule;
        schedule.days[3][0] = Shift{22 * kTicksPerHour, 8 * kTicksPerHour, {}, {}};
        const Ticks thursday_3am = FromLocalDateAndTime(CalendarDate(2024, 2, 1), 3 * kTicksPerHour);
        position_ = schedule.ShiftAt(thursday_3am);
        base_ = fs::weakly_canonical(dir_.Path());
    }

    // Declared first so that the zone is in force before the constructor body converts local
    // times, and is restored last.
    test::ScopedTimeZone zone_{test::kUsEasternTz};
    test::TempDir dir_;
    fs::path base_;
    ShiftPosition position_;
};

// The shift crosses a month boundary, so the choice of date changes the folder as well as the
// name. The file's shift number is the schedule's index plus one: index 0 gives SHIFT1.
TEST_F(NightShift, FiledUnderItsStartOrItsEnd)
{
    ASSERT_EQ(position_.shift_index, 0);
    const MonitoringFileKey by_start = MonitoringFileKeyForShift("MILL 1", true, position_, base_);
    EXPECT_EQ(by_start, Key({2024, 1, 31}, "MILL 1", 1, 0, false, base_ / "2024-01" / "Jan31_MILL 1_SHIFT1.MON"));
    const MonitoringFileKey by_end = MonitoringFileKeyForShift("MILL 1", false, position_, base_);
    EXPECT_EQ(by_end, Key({2024, 2, 1}, "MILL 1", 1, 0, false, base_ / "2024-02" / "Feb01_MILL 1_SHIFT1.MON"));
    EXPECT_EQ(MonitoringFileKeyForShift("a/b", true, position_, base_).path, fs::path());
}

// The plain file comes first, then the head, then the pallet, whatever order they were created in.
// A missing month folder gives an empty list and no error.
TEST_F(NightShift, FindsTheFilesThatExistInOrder)
{
    const auto paths = [&](std::string_view machine) {
        std::vector<std::string> found;
        for (const MonitoringFileKey& key : FindMonitoringFiles(machine, true, position_, base_))
            found.push_back(key.path.lexically_relative(base_).string() + (key.pallet ? " pallet " : " head ") +
                            std::to_string(key.index));
        return found;
    };
    EXPECT_TRUE(paths("MILL 1").empty());  // not even the month folder

    dir_.WriteFile("2024-01/Jan31_MILL 1_SHIFT1_HEAD1.MON", "");
    EXPECT_EQ(paths("MILL 1"), std::vector<std::string>{"2024-01/Jan31_MILL 1_SHIFT1_HEAD1.MON head 1"});

    dir_.WriteFile("2024-01/Jan31_MILL 1_SHIFT1_PALLET1.MON", "");
    fs::create_directory(base_ / "2024-01" / "jan31_mill 1_shift1.mon");  // a folder counts, in any case
    EXPECT_EQ(paths("MILL 1"), (std::vector<std::string>{"2024-01/jan31_mill 1_shift1.mon head 0",
                                                         "2024-01/Jan31_MILL 1_SHIFT1_HEAD1.MON head 1",
                                                         "2024-01/Jan31_MILL 1_SHIFT1_PALLET1.MON pallet 1"}));

    // A name that cannot be a file name finds nothing, whatever exists.
    dir_.WriteFile("2024-01/Jan31_x", "");
    EXPECT_TRUE(paths("x/../Jan31_x").empty());
    EXPECT_TRUE(paths("MILL\x01").empty());
}

}  // namespace
}  // namespace ovra
