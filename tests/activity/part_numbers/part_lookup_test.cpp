/*
 * Follows a part number from its source to the cycle standard of a machine. The source is a
 * command line, a text program or a structured program; the part is stored first, then looked up
 * in _MLOOKUP.TXT in the download folder, and values from the command line come last and override
 * what was found. How a value is applied depends on the type of the standard, which stays as it
 * was. A refused or unreadable input leaves the standard as it was.
 */
#include "activity/part_numbers/part_lookup.h"
#include "activity/part_numbers/part_lookup_file.h"
#include "activity/part_numbers/part_number_command.h"
#include "machines/config/machine_configuration.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string_view>
#include <string>

namespace ovra {
namespace {

using namespace std::string_literals;

using test::TempDir;

// Builds a min/max standard. The limits are in seconds even when minutes is set; that flag changes
// how later texts are read, so "1.5" then means 90 seconds.
CycleStandard MinMax(std::int32_t lower, std::int32_t upper, bool minutes = false)
{
    CycleStandard standard;
    standard.SetMinMaxLimits(lower, upper);
    standard.minutes = minutes ? 1 : 0;
    return standard;
}

CycleStandard OfType(CycleStandardType type, std::int32_t primary, std::int32_t secondary)
{
    CycleStandard standard;
    standard.SetLimits(type, primary, secondary);
    return standard;
}

TEST(ParseCycleTimeTextNarrow, MinutesOrWholeSeconds)
{
    struct Case {
        bool minutes;
        const char* text;
        std::int32_t seconds;
    };
    // Both ways of reading skip leading blanks, stop at the first character that does not fit and
    // give 0 without a number. Minutes are rounded by adding one half and cutting toward zero,
    // which fits "-1" giving -59: -60 + 0.5 is -59.5. Whole seconds stop at the decimal point, so
    // "1.5" gives 1. Too large values end at 2147483647, but "inf" gives 0.
    const Case cases[] = {
        {true, "1.5", 90},  {true, "2", 120},        {true, " 0.25x", 15},      {true, "abc", 0},
        {true, "-1", -59},  {true, "1e300", 2147483647}, {true, "inf", 0},       {true, "", 0},
        {false, "90", 90},  {false, "1.5", 1},       {false, "  42,7", 42},     {false, "x9", 0},
        {false, "99999999999", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCycleTimeTextNarrow(c.minutes, c.text), c.seconds) << c.minutes << " «" << c.text << "»";
}

TEST(ApplyLookupTime, EachModeKeepsItsTypeAndIgnoreLimits)
{
    // Min/max: the band keeps its width around the new value (half = 10).
    CycleStandard minmax = MinMax(100, 121);
    minmax.ignore_below = 5;
    // The band from 100 to 121 is 21 wide, and half of that in whole numbers is 10. Around 60 this
    // makes 50 to 70, so an odd width loses one second.
    ApplyLookupTime(minmax, "60", 1);
    EXPECT_EQ(minmax.type, CycleStandardType::MinMax);
    EXPECT_EQ(minmax.LowerLimitSeconds(), 50);
    EXPECT_EQ(minmax.UpperLimitSeconds(), 70);
    EXPECT_EQ(minmax.ignore_below, 5);

    CycleStandard minutes = MinMax(60, 60, true);
    // The band has no width, so 1.5 minutes set both limits to 90 seconds.
    ApplyLookupTime(minutes, "1.5", 3);
    EXPECT_EQ(minutes.LowerLimitSeconds(), 90);
    EXPECT_EQ(minutes.multiplier, 3);

    CycleStandard ideal = OfType(CycleStandardType::Ideal, 30, 12);
    ApplyLookupTime(ideal, "45", 0);
    EXPECT_EQ(ideal.type, CycleStandardType::Ideal);
    EXPECT_EQ(ideal.primary, 45);
    EXPECT_EQ(ideal.secondary, 12);
    // A multiplier of 0 is stored as 1.
    EXPECT_EQ(ideal.multiplier, 1);

    CycleStandard count = OfType(CycleStandardType::CycleCount, 5, 7);
    // For a cycle count the text is a plain number, not a time, and the secondary value is kept.
    ApplyLookupTime(count, "12", 2);
    EXPECT_EQ(count.type, CycleStandardType::CycleCount);
    EXPECT_EQ(count.primary, 12);
    EXPECT_EQ(count.secondary, 7);

    CycleStandard rate = OfType(CycleStandardType::CycleRate, 5, 8);
    // The rate is cut to its whole part, not rounded, so 4550.9 gives 4550. It is not scaled here,
    // unlike a rate given in a command line.
    ApplyLookupTime(rate, "4550.9", 1);
    EXPECT_EQ(rate.type, CycleStandardType::CycleRate);
    EXPECT_EQ(rate.primary, 4550);
    EXPECT_EQ(rate.secondary, 8);

    CycleStandard unknown;
    unknown.type = static_cast<CycleStandardType>(9);
    unknown.primary = 4;
    // For a type outside the known ones the time is ignored, as its meaning is unclear, but the
    // multiplier is still stored.
    ApplyLookupTime(unknown, "45", 6);
    EXPECT_EQ(unknown.primary, 4);
    EXPECT_EQ(unknown.multiplier, 6);
}

TEST(ReadPartLookupFile, FirstExactLineWins)
{
    TempDir dir;
    // The lines end in \r\n, \n and a lone \r, and each of these must separate lines. The s suffix
    // makes the text a std::string, which keeps the NUL byte in the last line; a plain literal
    // would end there. Lines without a comma or with stray bytes must not stop the search.
    const auto path = dir.WriteFile("_MLOOKUP.TXT",
                                    "no comma here\r\n"
                                    "x1,99,9\n"
                                    "X1 ,98\r"
                                    "X1,45,3,extra\n"
                                    "X1,50,4\n"
                                    "Y2,45,0\n"
                                    "Z3,45\n"
                                    "\x01\xff\x00garbage,1\n"s);
    struct Case {
        const char* part;
        std::int32_t primary;
        std::int32_t multiplier;
    };
    const Case cases[] = {
        {"X1", 45, 3},  // "x1" and "X1 " do not match; the later "X1" line is not used
        {"Y2", 45, 1},  // multiplier 0 stores 1
        {"Z3", 45, 1},
        {"W4", 30, 5},  // no line: unchanged
    };
    for (const Case& c : cases) {
        CycleStandard standard = OfType(CycleStandardType::Ideal, 30, 12);
        standard.SetPartNumber(c.part);
        // Starting from 5 tells two results apart: "Z3" has a line without a multiplier and gets
        // 1, while "W4" has no line and keeps 5.
        standard.multiplier = 5;
        ReadPartLookupFile(standard, path);
        EXPECT_EQ(standard.primary, c.primary) << c.part;
        EXPECT_EQ(standard.secondary, 12) << c.part;
        EXPECT_EQ(standard.multiplier, c.multiplier) << c.part;
    }

    CycleStandard untouched = OfType(CycleStandardType::Ideal, 30, 12);
    untouched.SetPartNumber("X1");
    const CycleStandard before = untouched;
    // A path that cannot be read as a file is treated like a file without a matching line: nothing
    // changes and nothing is thrown.
    ReadPartLookupFile(untouched, dir.Path() / "missing.txt");
    ReadPartLookupFile(untouched, dir.Path());  // a folder is no file
    EXPECT_EQ(untouched, before);
}

// An unset field means that the line has no such field, an empty text that the field is there but
// empty: "PART=" gives an empty part and no value1, while "PART=," also gives an empty value1.
struct ParseCase {
    const char* line;
    // Without the extended set the part ends at a character such as "_" or a quote, so "AB_12"
    // gives "AB". With it, "_", blanks, dots, tabs and question marks are kept.
    bool extended;
    bool found;
    std::optional<std::string> part;
    std::optional<std::string> value1;
    std::optional<std::string> value2;
    std::optional<std::int32_t> multiplier;
    // 0 means that the line names no head. A number after "#" is brought into the range 1 to 2:
    // "#0" and a bare "#" give 1, and "#7" gives 2.
    std::int32_t head;
};

TEST(ParsePartNumberCommand, Fields)
{
    using S = std::optional<std::string>;
    // A field starting with "CYM" sets the multiplier and takes no value slot; if there are
    // several, the last counts, so "CYM5" followed by "CYM6" gives 6. A "#" or "-" before its
    // digits is skipped. Without digits the result is 0, and without the field it is 1. "CY" is
    // too short for it and lands in value2. Fields after the second value are dropped.
    const ParseCase cases[] = {
        {"PART=AB-12,1.5,CYM#4,2.0", false, true, "AB-12", "1.5", "2.0", 4, 0},
        {"PART=AB_12,90", false, true, "AB", "90", {}, 1, 0},
        {"PART=AB_12,90", true, true, "AB_12", "90", {}, 1, 0},
        {"PART=A B.C\t?,90", true, true, "A B.C\t?", "90", {}, 1, 0},
        {"PART=X1,30#2", false, true, "X1", "30", {}, 1, 2},
        {"PART=X1,30#7", false, true, "X1", "30", {}, 1, 2},
        {"PART=X1,30#0", false, true, "X1", "30", {}, 1, 1},
        {"PART=X1,30#1,40", false, true, "X1", "30", "40", 1, 1},
        {"PART=X1,30,CYM-3", false, true, "X1", "30", {}, 3, 0},
        {"PART=X1,30,CYM5,40#2,CYM6,ignored", false, true, "X1", "30", "40", 6, 2},
        {"PART=X1", false, true, "X1", {}, {}, 1, 0},
        {"PART=", false, true, "", {}, {}, 1, 0},
        {"PART=,", false, true, "", "", {}, 1, 0},
        {"PART=X1,30,CY", false, true, "X1", "30", "CY", 1, 0},
        {"PART=X1,30,CYM", false, true, "X1", "30", {}, 0, 0},
        {"PART=X1,30#", false, true, "X1", "30", {}, 1, 1},
        {"N10 PART=\"Q'1,5", false, true, "", "5", {}, 1, 0},
        {"part=X1", false, false, S{}, {}, {}, {}, 0},
        {"PAR", false, false, S{}, {}, {}, {}, 0},
    };
    for (const ParseCase& c : cases) {
        // Each case starts with a fresh result. If the command is not found the result stays as
        // constructed, so even the multiplier is unset and not 1.
        PartNumberCommand parsed;
        EXPECT_EQ(ParsePartNumberCommand(c.line, "PART=", c.extended, parsed), c.found) << c.line;
        EXPECT_EQ(parsed.part, c.part) << c.line;
        EXPECT_EQ(parsed.value1, c.value1) << c.line;
        EXPECT_EQ(parsed.value2, c.value2) << c.line;
        EXPECT_EQ(parsed.multiplier, c.multiplier) << c.line;
        EXPECT_EQ(parsed.head, c.head) << c.line;
    }
}

TEST(ApplyPartNumberCommand, LooksUpThenLetsTheLineOverride)
{
    TempDir dir;
    dir.WriteFile("_MLOOKUP.TXT", "AB-12,75,7\nX1,45,3\n");
    MachineConfiguration configuration;
    configuration.dnc.download_folder = dir.Path().string();

    // Min/max in minutes: looked-up multiplier 7 replaced by the "CYM" field.
    CycleStandard minmax = MinMax(100, 121, true);
    // The look-up brings a multiplier of 7 and a time of 75. The line then sets 1.5 and 2.0
    // minutes, which become limits of 90 and 120 seconds, and its "CYM#4" leaves the multiplier at
    // 4.
    ASSERT_TRUE(ApplyPartNumberCommand(minmax, "PART=AB-12,1.5,CYM#4,2.0", "PART=", configuration));
    EXPECT_EQ(minmax.part_number, "AB-12");
    EXPECT_EQ(minmax.multiplier, 4);
    EXPECT_EQ(minmax.LowerLimitSeconds(), 90);
    EXPECT_EQ(minmax.UpperLimitSeconds(), 120);

    // Times given in either order; one time keeps the band's width.
    CycleStandard reversed = MinMax(10, 20);
    ASSERT_TRUE(ApplyPartNumberCommand(reversed, "PART=Q,80,60", "PART=", configuration));
    EXPECT_EQ(reversed.LowerLimitSeconds(), 60);
    EXPECT_EQ(reversed.UpperLimitSeconds(), 80);
    CycleStandard single = MinMax(10, 21);
    ASSERT_TRUE(ApplyPartNumberCommand(single, "PART=Q,60", "PART=", configuration));
    // The old band from 10 to 21 is 11 wide, half of it is 5, and 60 therefore gives 55 to 65.
    EXPECT_EQ(single.LowerLimitSeconds(), 55);
    EXPECT_EQ(single.UpperLimitSeconds(), 65);

    // A bare command: the part and its look-up, then the multiplier back to 1.
    CycleStandard bare = OfType(CycleStandardType::Ideal, 30, 12);
    bare.source = CycleStandardSource::Sql;
    // The dashes at the end are removed before the look-up. With them the part would not equal
    // "X1" in the file, and the primary value would stay 30. The source starts as Sql so that the
    // change to User can be seen.
    ASSERT_TRUE(ApplyPartNumberCommand(bare, "PART=X1--", "PART=", configuration));
    EXPECT_EQ(bare.part_number, "X1");
    EXPECT_EQ(bare.primary, 45);
    EXPECT_EQ(bare.secondary, 12);
    EXPECT_EQ(bare.multiplier, 1);
    EXPECT_EQ(bare.source, CycleStandardSource::User);

    struct ModeCase {
        CycleStandardType type;
        const char* line;
        std::int32_t primary;
        std::int32_t secondary;
    };
    // "Q" has no line in the look-up file, so these values come from the command line alone. A
    // rate is stored in hundredths: "12.5" gives 1250, and a text without a number gives 0. A
    // second value that is not given keeps the old 12.
    const ModeCase modes[] = {
        {CycleStandardType::Ideal, "PART=Q,50", 50, 12},
        {CycleStandardType::Ideal, "PART=Q,50,8", 50, 8},
        {CycleStandardType::CycleCount, "PART=Q,6,9", 6, 9},
        {CycleStandardType::CycleRate, "PART=Q,12.5", 1250, 12},
        {CycleStandardType::CycleRate, "PART=Q,abc,3", 0, 3},
    };
    for (const ModeCase& c : modes) {
        CycleStandard standard = OfType(c.type, 30, 12);
        ASSERT_TRUE(ApplyPartNumberCommand(standard, c.line, "PART=", configuration)) << c.line;
        EXPECT_EQ(standard.type, c.type) << c.line;
        EXPECT_EQ(standard.primary, c.primary) << c.line;
        EXPECT_EQ(standard.secondary, c.secondary) << c.line;
    }
}

TEST(ApplyPartNumberCommand, RefusedLinesChangeNothing)
{
    MachineConfiguration configuration;
    const CycleStandard before = OfType(CycleStandardType::Ideal, 30, 12);
    // A line for the second head is refused as a whole. "#7" is read as head 2 and refused too,
    // while "#0" is read as head 1 and accepted further down.
    for (const char* line : {"PART=X1,30#2", "PART=X1,30#7", "OTHER=X1,30", ""}) {
        CycleStandard standard = before;
        EXPECT_FALSE(ApplyPartNumberCommand(standard, line, "PART=", configuration)) << line;
        EXPECT_EQ(standard, before) << line;
    }
    CycleStandard standard = before;
    // An empty command matches no line, so a machine without a configured command does not take
    // parts from its text.
    EXPECT_FALSE(ApplyPartNumberCommand(standard, "PART=X1", "", configuration));
    EXPECT_EQ(standard, before);

    for (const char* line : {"PART=X1,30#1", "PART=X1,30#0"}) {
        CycleStandard head_one = before;
        EXPECT_TRUE(ApplyPartNumberCommand(head_one, line, "PART=", configuration)) << line;
        EXPECT_EQ(head_one.primary, 30) << line;
        // The primary value is 30 before and after the call, so the part number is what shows that
        // the line was applied.
        EXPECT_EQ(head_one.part_number, "X1") << line;
    }
}

TEST(LookUp, WithoutDownloadFolderOnlyAsksTheDatabase)
{
    MachineConfiguration configuration;
    CycleStandard standard = OfType(CycleStandardType::Ideal, 30, 12);
    standard.SetPartNumber("X1");
    const CycleStandard before = standard;
    // With no folder there is no look-up file to read, and the call returns false. The part number
    // set before stays in place although nothing was found for it.
    EXPECT_FALSE(LookUp(standard, configuration));
    EXPECT_EQ(standard, before);
}

TEST(ReadPartNumberFromProgram, TextProgramsTakeTheFirstCommandLine)
{
    TempDir dir;
    dir.WriteFile("dl/_MLOOKUP.TXT", "P-7,44\n");
    MachineConfiguration configuration;
    configuration.dnc.download_folder = (dir.Path() / "dl").string();
    configuration.monitoring.part_program_command = "(PART ";

    // The first of the two matching lines counts, and the closing parenthesis is not part of the
    // number. The primary value 44 shows that the look-up ran with the new part and not with the
    // one stored before.
    const auto program = dir.WriteFile("O1000.NC", "%\r\nO1000\r\nG0X0\r\n(PART P-7)\r\n(PART P-8)\r\nM30\r\n%\r\n"s);
    CycleStandard standard = OfType(CycleStandardType::Ideal, 30, 12);
    EXPECT_TRUE(ReadPartNumberFromProgram(standard, program, configuration, 0));
    EXPECT_EQ(standard.part_number, "P-7");
    EXPECT_EQ(standard.primary, 44);

    const auto without = dir.WriteFile("O2000.NC", "%\nO2000\nG0X0\nM30\n%\n");
    // The explicit length keeps the NUL bytes in the content. The command breaks off after "(PAR",
    // so even a reader that gets past the first NUL finds no match.
    const auto garbage = dir.WriteFile("BIN.NC", std::string("\x7f\x00\x13(PAR\xff\x00", 10));
    for (const auto& path : {without, garbage, dir.Path() / "missing.NC"}) {
        CycleStandard unchanged = OfType(CycleStandardType::Ideal, 30, 12);
        EXPECT_FALSE(ReadPartNumberFromProgram(unchanged, path, configuration, 14)) << path;
        EXPECT_EQ(unchanged, OfType(CycleStandardType::Ideal, 30, 12)) << path;
    }

    configuration.monitoring.part_program_command.clear();
    CycleStandard no_command;
    // The same program gave a part above. With the command cleared nothing in it can match, and
    // the result is false.
    EXPECT_FALSE(ReadPartNumberFromProgram(no_command, program, configuration, 14));
}

// A Mazatrol program in format 2 ("p1" data lines, "p2" ends) for model 7:
// the second data block is the directory with work number 0x22B8, the first
// block of the second program holds the name "OK".
std::string MazatrolModel7File()
{
    // The directory line has 14 digits of content and 114 zeros, which makes 128, the length of
    // the other data lines. Its work number 22B8 is 8888 in decimal, the part expected when the
    // name is not used.
    std::string directory = "300022B8010000" + std::string(114, '0');
    std::string name(128, '0');
    // Digits 22 to 25 hold "4F4B", the ASCII codes of "O" and "K" in hexadecimal. Replacing
    // exactly four digits keeps the line at 128.
    name.replace(22, 4, "4F4B");
    return "p2\np1" + std::string("3111") + std::string(124, '0') + "\np1" + directory + "\np1" + std::string(128, '3') +
           "\np2\np1" + name + "\np1" + std::string(128, '1') + "\np2\n";
}

TEST(ReadPartNumberFromProgram, StructuredProgramsGiveNameOrWorkNumber)
{
    TempDir dir;
    const auto program = dir.WriteFile("PROG.MAZ", MazatrolModel7File());
    struct Case {
        bool program_name;
        bool work_number;
        std::optional<std::string> part;
    };
    // The program name wins when both settings are on. The work number is turned into decimal
    // text. With both off the program gives no part, and the source must remain Sql.
    const Case cases[] = {
        {true, true, "OK"},
        {false, true, "8888"},
        {false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        MachineConfiguration configuration;
        configuration.dnc.digit_cm = 7;
        configuration.monitoring.mazak_program_name = c.program_name;
        configuration.monitoring.mazak_work_number = c.work_number;
        CycleStandard standard;
        standard.source = CycleStandardSource::Sql;
        EXPECT_EQ(ReadPartNumberFromProgram(standard, program, configuration, 2), c.part.has_value());
        EXPECT_EQ(standard.part_number, c.part.value_or("")) << c.program_name << c.work_number;
        EXPECT_EQ(standard.source, c.part ? CycleStandardSource::User : CycleStandardSource::Sql);
    }
}

// The stream reader detects the format from the bytes and reads them again
// from their start, as the path reader does from the file.
TEST(ReadPartNumberFromProgram, StreamsAreDetectedAndReadFromTheirStart)
{
    MachineConfiguration configuration;
    configuration.dnc.digit_cm = 7;
    configuration.monitoring.part_program_command = "(PART ";
    struct Case {
        std::string bytes;
        std::string part;
    };
    const Case cases[] = {
        {MazatrolModel7File(), "OK"},
        {"(PART P-1)\nM30\n", "P-1"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        // Offset 5 lies just behind "(PART" in the second case. A reader that went on from there
        // would miss the command, so this case fails without the rewind.
        in.seekg(5);  // a stream already read from is rewound
        CycleStandard standard;
        EXPECT_TRUE(ReadPartNumberFromProgram(standard, in, configuration, 0)) << c.part;
        EXPECT_EQ(standard.part_number, c.part);
    }
}

}  // namespace
}  // namespace ovra
