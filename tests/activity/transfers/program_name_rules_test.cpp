/*
 * Checks how program names are matched, filtered and rewritten, first on plain strings and then on
 * real files. The string tests run tables through the matching, backup, replacement and
 * received-name functions. The fixture tests write small files into a temporary folder and hand
 * FindMatchingFiles a folder joined with a wildcard, so that matching and the hold and backup
 * rules are seen working together. The result there is a sorted list, and an optional flag tells a
 * failed listing from an empty one.
 */
#include "activity/transfers/program_name_rules.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;

TEST(MatchesWildcard, WindowsStyleWithoutCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The pattern has to use up the whole name: "*A*B" fails on "XAYABC" because of the "C" left
    // over. The dot is an ordinary character, so "P1.*" refuses "P1" while "P1*" takes it, the
    // star matching nothing.
    const Case cases[] = {
        {"P1*", "P1.NC", true},
        {"P1*", "p1.nc", true},
        {"P1*", "P1", true},
        {"P1*", "XP1", false},
        {"P1.*", "P1.NC", true},
        {"P1.*", "P1", false},
        {"P?.NC", "P1.NC", true},
        {"P?.NC", "P12.NC", false},
        {"P?.NC", "P\xC3\x84.NC", true},  // "?" takes a whole UTF-8 character
        {"*.NC", "A.B.NC", true},
        {"*A*B", "XAYAB", true},
        {"*A*B", "XAYABC", false},
        {"", "", true},
        {"*", "", true},
        {"\xC3\x84*", "\xC3\xA4x", false},  // only ASCII folds
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(HoldAndBackupNames, BackupExpressionAndHoldText)
{
    struct Case {
        const char* path;
        bool backup;
        bool hold;  // hold text ".HLD"
    };
    // The expression is applied to the whole path and needs one character before "ORG". In
    // "/d/ORG" the slash is that character; the bare "ORG" has none and is no backup.
    const Case cases[] = {
        {"/d/P1.NC", false, false},
        {"/d/P1.NC.ORG", true, false},
        {"/d/P1.NC.ORG2", true, false},
        {"/d/P1.NC.ORG12", true, false},
        {"/d/P1.NCxORG", true, false},     // "." of the expression is any character
        {"/d/P1.NC.org", false, false},    // the expression is case-sensitive
        {"/d/P1.NC.ORG2.NC", false, false},
        {"/d/ORG", true, false},
        {"ORG", false, false},
        {"/d/P1.NC.HLD", false, true},
        {"/d/p1.nc.hld", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBackupFile(c.path), c.backup) << c.path;
        EXPECT_EQ(IsHoldOrBackupFile(".HLD", c.path), c.backup || c.hold) << c.path;
        // Without a hold text the two .HLD rows come out false, leaving the backup rule alone to
        // decide.
        EXPECT_EQ(IsHoldOrBackupFile("", c.path), c.backup) << c.path;
    }
}

TEST(ReplaceNameTexts, ListsByPosition)
{
    EXPECT_EQ(ReplaceNameTexts("AB", "A,B", "X"), "X");          // B has no partner: removed
    EXPECT_EQ(ReplaceNameTexts("A.A", "A", "AA"), "AA.AA");       // one pass, no endless growth
    EXPECT_EQ(ReplaceNameTexts("ABC", ",B", "X,Y"), "AYC");       // an empty find item is skipped
    EXPECT_EQ(ReplaceNameTexts("ABC", "", "X"), "ABC");
    // "A" is replaced first and gives "XB", which no longer contains "AB", so "Y" is never used.
    EXPECT_EQ(ReplaceNameTexts("AB", "A,AB", "X,Y"), "XB");       // items apply in order
}

TEST(MapReceivedName, SiemensNamesThenLists)
{
    RemoteRequestSettings settings(1);
    EXPECT_EQ(MapReceivedName(settings, "_N_PART1_MPF"), "PART1.MPF");
    EXPECT_EQ(MapReceivedName(settings, "_N_SUB_SPF"), "SUB.SPF");
    EXPECT_EQ(MapReceivedName(settings, "T_TCM"), "T.TCM");
    settings.text_7 = "PART";
    settings.text_8 = "P";
    // The Siemens form is undone first, giving "PART1.MPF"; the lists then turn "PART" into "P".
    EXPECT_EQ(MapReceivedName(settings, "_N_PART1_MPF"), "P1.MPF");
}

class FindMatchingFilesTest : public ::testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(FindMatchingFilesTest, SkipsBackupsAndHoldFiles)
{
    for (const char* name : {"P1.NC", "P1.NC.ORG", "P1.NC.ORG2", "P1.NC.HLD", "p1.nc.hld", "P2.NC"})
        dir_.WriteFile(name, "x");
    const auto found = FindMatchingFiles(dir_.Path() / "P1*", ".HLD");
    // Five of the six names fit "P1*"; the two backups and both spellings of the hold file are
    // then dropped.
    EXPECT_EQ(found, std::vector<fs::path>{dir_.Path() / "P1.NC"});
}

TEST_F(FindMatchingFilesTest, CaseInsensitiveOrderAndLetterCase)
{
    for (const char* name : {"p1b.nc", "P1A.NC", "P1C.NC"})
        dir_.WriteFile(name, "x");
    const auto found = FindMatchingFiles(dir_.Path() / "p1*", "");
    // A plain byte order would put "p1b.nc" last, since lower-case letters follow upper-case ones.
    // The paths keep the spelling on disk, not that of the pattern.
    EXPECT_EQ(found, (std::vector<fs::path>{dir_.Path() / "P1A.NC", dir_.Path() / "p1b.nc", dir_.Path() / "P1C.NC"}));
}

TEST_F(FindMatchingFilesTest, MissingFolderAndOutsideLinksGiveNothing)
{
    // Starts as true so that the false below must come from the call.
    bool listed = true;
    EXPECT_TRUE(FindMatchingFiles(dir_.Path() / "missing" / "P1*", "", &listed).empty());
    EXPECT_FALSE(listed);

    const fs::path outside = dir_.WriteFile("outside/P9.NC", "secret");
    fs::create_directories(dir_.Path() / "in");
    fs::create_symlink(outside, dir_.Path() / "in" / "P9.NC");
    EXPECT_TRUE(FindMatchingFiles(dir_.Path() / "in" / "P9*", "", &listed).empty());
    // The folder could be read although nothing was returned, so an empty result alone does not
    // mean failure.
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace ovra
