/*
 * Checks how a requested program name becomes a pattern and then a file below the download folder.
 * The first tests cover the naming steps and the start text without touching the disk. The fixture
 * builds a real folder tree and switches single configuration flags between calls, so later checks
 * in a test depend on the files and flags set before them. The last test feeds in names that try
 * to leave the folder and compares the whole tree before and after.
 */
#include "activity/transfers/program_search.h"
#include "activity/transfers/transfer_file_names.h"
#include "foundation/path_containment.h"
#include "machines/log/logger.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Collects error messages in memory as "context|message", so that a test can check both parts in
// one string and also that nothing was logged.
class LineLogger final : public ILogger {
public:
    void LogError(std::string_view message, std::string context = {}) override
    {
        std::lock_guard lock(mutex_);
        lines.push_back(context + "|" + std::string(message));
    }
    std::mutex mutex_;
    std::vector<std::string> lines;
};

// Gives a configuration in which names are not padded: with -1 as the length, "1" stays "1" and
// each case sees just the step it switches on.
DncConfiguration PlainNames()
{
    DncConfiguration dnc;
    dnc.value_th = -1;
    return dnc;
}

TEST(RequestedNamePattern, TransmitNamingSteps)
{
    struct Case {
        const char* label;
        // A captureless lambda converts to this function pointer, so each row can carry its own
        // change to the configuration.
        void (*set)(DncConfiguration&);
        const char* requested;
        std::uint8_t format;
        const char* name;
        const char* sub_folder;
    };
    // In the "lists" row "A" becomes "X" and "B", which has no partner, is removed, so "AB1" gives
    // "X1". In the "lead text" row "1000" grows to "1000_", then gets "L" in front, and the
    // sub-folder is taken from the name with its lead, "L1". The "escaped" row keeps a requested
    // "?" from acting as a wildcard by writing it as its hex code, %3F, and doubles "%" so that
    // the escape sign stays unambiguous.
    const Case cases[] = {
        {"length pads", [](DncConfiguration& d) { d.value_th = 5; }, "123", 14, "00123", ""},
        {"zeros go", [](DncConfiguration& d) { d.flag_f0 = true; }, "00123", 14, "123", ""},
        {"lists", [](DncConfiguration& d) { d.transmit.text_7 = "A,B"; d.transmit.text_8 = "X"; }, "AB1", 14, "X1", ""},
        {"siemens", [](DncConfiguration&) {}, "_N_P1_MPF", 14, "P1.MPF", ""},
        {"sub-folder", [](DncConfiguration& d) { d.flag_ad = true; }, "1000", 14, "1000_", "10"},
        {"lead text",
         [](DncConfiguration& d) {
             d.flag_ad = true;
             d.transmit.text_5 = "L";
         },
         "1000", 14, "L1000_", "L1"},
        {"prefix", [](DncConfiguration& d) { d.transmit.text_9 = "P"; }, "1", 14, "P1", ""},
        {"prefix 15", [](DncConfiguration& d) { d.transmit.text_10 = "Q"; }, "1", 15, "Q1", ""},
        {"escaped", [](DncConfiguration&) {}, "A?B%", 14, "A%3FB%%", ""},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no setting leaks into the next one.
        DncConfiguration dnc = PlainNames();
        c.set(dnc);
        std::string sub;
        EXPECT_EQ(RequestedNamePattern(dnc, c.requested, sub, c.format), c.name) << c.label;
        EXPECT_EQ(sub, c.sub_folder) << c.label;
    }
}

TEST(StartTextOf, OwnTextThenDefault)
{
    DncConfiguration dnc;
    dnc.text_si = "O1000";
    dnc.flag_sa = true;
    EXPECT_EQ(StartTextOf(dnc, std::nullopt), "O1000");
    // An empty text still counts as given and wins over the configured one; just a missing value
    // falls back to "O1000".
    EXPECT_EQ(StartTextOf(dnc, std::string()), "");
    EXPECT_EQ(StartTextOf(dnc, std::string("O7")), "O7");
    dnc.flag_sa = false;
    // With the flag off there is no fallback, even though the configured text is still set.
    EXPECT_EQ(StartTextOf(dnc, std::nullopt), "");
}

class ProgramSearchTest : public ::testing::Test {
protected:
    ProgramSearchTest() : download_(dir_.Path() / "DNC"), dnc_(PlainNames())
    {
        fs::create_directories(download_);
        // The searches return resolved paths, so the expected ones must start from the resolved
        // folder too; a temporary folder reached through a link would otherwise make equal files
        // compare as different.
        download_ = fs::weakly_canonical(download_);
        dnc_.hold_text_he = ".HLD";
    }
    // Paths are relative to the download folder. Files meant to lie outside it are written through
    // dir_ directly.
    fs::path Put(const std::string& relative) { return dir_.WriteFile(fs::path("DNC") / relative, "x"); }
    std::vector<fs::path> Find(std::string_view name, std::string_view sub = {})
    {
        return FindProgramFiles(dnc_, download_, name, sub, 14, TransferLog{&log_, "M1"});
    }

    // Must stay declared before download_, which is initialised from its path; members are built
    // in order of declaration.
    test::TempDir dir_;
    fs::path download_;
    DncConfiguration dnc_;
    LineLogger log_;
};

TEST_F(ProgramSearchTest, BackupsAndHoldFilesAreNotPrograms)
{
    for (const char* name : {"P1.NC", "P1.NC.ORG", "P1.NC.ORG2", "P1.NC.HLD", "p1.nc.hld"})
        Put(name);
    EXPECT_EQ(Find("P1"), std::vector<fs::path>{download_ / "P1.NC"});
    EXPECT_TRUE(Find("P2").empty());
    // Finding no program is a normal outcome and leaves no log line.
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ProgramSearchTest, SubFolderTextParentAndSubFolders)
{
    Put("A/P7.NC");
    EXPECT_EQ(Find("P7", "A"), std::vector<fs::path>{download_ / "A" / "P7.NC"});
    Put("P8.NC");
    // The file lies one level above "A", and the search does not climb there until the next flag
    // is set.
    EXPECT_TRUE(Find("P8", "A").empty());
    dnc_.flag_ou = true;  // with a sub-folder text the parent is the folder itself
    EXPECT_EQ(Find("P8", "A"), std::vector<fs::path>{download_ / "P8.NC"});

    Put("C/P9.NC");
    Put("B/P9.NC");
    Put("B/P9.TXT");
    // Both copies lie in sub-folders, which are not entered while flag_od is off.
    EXPECT_TRUE(Find("P9").empty());
    dnc_.flag_od = true;  // the first sub-folder with matches ends the search
    // "B" is searched before "C" although "C" was created first. Both matches in "B" are returned,
    // and the one in "C" is not.
    EXPECT_EQ(Find("P9"), (std::vector<fs::path>{download_ / "B" / "P9.NC", download_ / "B" / "P9.TXT"}));
}

TEST_F(ProgramSearchTest, FoldersThatCannotBeSearchedNeverThrow)
{
    dnc_.flag_od = true;
    EXPECT_NO_THROW(EXPECT_TRUE(FindProgramFiles(dnc_, download_ / "missing", "P1", {}, 14, {&log_, "M1"}).empty()));
    ASSERT_EQ(log_.lines.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this compares the
    // beginning of the line and leaves the rest of the message free.
    EXPECT_EQ(log_.lines[0].rfind("M1|Cannot list folder", 0), 0u) << log_.lines[0];

    // A link to a folder outside is not searched; an unreadable one is skipped.
    const fs::path outside = dir_.WriteFile("outside/P5.NC", "secret").parent_path();
    fs::create_directory_symlink(outside, download_ / "LINK");
    Put("Z/P5.NC");
    fs::create_directories(download_ / "Y");
    fs::permissions(download_ / "Y", fs::perms::none);
    // "Z" sorts after "LINK" and "Y", so reaching it shows that neither of them ended the search.
    EXPECT_EQ(Find("P5"), std::vector<fs::path>{download_ / "Z" / "P5.NC"});
    // Access is given back so that the folder can be opened again, for instance when the tree is
    // deleted.
    fs::permissions(download_ / "Y", fs::perms::owner_all);
}

TEST_F(ProgramSearchTest, FindProgramFileLooksInSubFoldersOnlyWhenAsked)
{
    dnc_.transmit.text_11 = ".NC";
    Put("SUB/1000.NC");
    // The file does not exist at this path. A non-empty result therefore names where the program
    // is expected and is no proof that it is there; callers must check.
    EXPECT_EQ(FindProgramFile(dnc_, download_, "1000", {}, 14), download_ / "1000.NC");  // first candidate
    dnc_.flag_od = true;
    EXPECT_EQ(FindProgramFile(dnc_, download_, "1000", {}, 14), download_ / "SUB" / "1000.NC");
    // An empty name gives an empty path and not the download folder itself.
    EXPECT_EQ(FindProgramFile(dnc_, download_, "", {}, 14), fs::path());
    EXPECT_EQ(FindProgramFile(dnc_, download_, "1000", "SUB", 14), download_ / "SUB" / "1000.NC");

    // A link is no regular file, even when it leads to one inside the folder.
    dnc_.flag_od = false;
    fs::create_symlink(download_ / "SUB" / "1000.NC", download_ / "2000.NC");
    Put("SUB/2000.NC");
    dnc_.flag_od = true;
    // A check that follows links would have accepted the link in the download folder and stopped
    // there.
    EXPECT_EQ(FindProgramFile(dnc_, download_, "2000", {}, 14), download_ / "SUB" / "2000.NC");

    dnc_.flag_ou = true;
    const fs::path above = dir_.WriteFile("3000.NC", "x");
    // The file lies beside the download folder, in its parent, which flag_ou opens to the search.
    EXPECT_EQ(FindProgramFile(dnc_, download_, "3000", {}, 14), fs::weakly_canonical(above));
}

TEST_F(ProgramSearchTest, ExtensionPatterns)
{
    RemoteRequestSettings receive(1);
    receive.text_11 = ".NC";
    receive.text_12 = ".MAZ";
    struct Case {
        const char* name;
        std::uint8_t format;
        bool append_always;
        const char* expected;
    };
    // Format 14 takes its extension from text_11 and format 3 from text_12. A name that has an
    // extension keeps it unless appending is forced, and even then "P1001.nc" is left alone,
    // because it already ends in ".NC" when letter case is ignored.
    const Case cases[] = {
        {"P1001", 14, false, "P1001.NC"},   {"P1001.TXT", 14, false, "P1001.TXT"},
        {"P1001.TXT", 14, true, "P1001.TXT.NC"}, {"P1001.nc", 14, true, "P1001.nc"},
        {"P1001", 14, true, "P1001.NC"},    {"W1", 3, false, "W1.MAZ"},
    };
    for (const Case& c : cases) {
        receive.flag_2 = c.append_always;
        EXPECT_EQ(ResolveProgramExtension(receive, c.name, c.format, download_, ".HLD"), c.expected) << c.name;
    }

    // With a wildcard extension the answer depends on the files present, so the checks below rely
    // on the order in which files are added.
    receive.text_11 = ".*";
    EXPECT_EQ(ResolveProgramExtension(receive, "P1", 14, download_, ".HLD"), "P1");  // nothing matches
    Put("P1.NC.HLD");
    Put("P1.NC.ORG");
    // The empty result is different from the unchanged name above: files for "P1" exist, but none
    // may be used.
    EXPECT_EQ(ResolveProgramExtension(receive, "P1", 14, download_, ".HLD"), "");  // only held or backed up
    Put("P1.EIA");
    EXPECT_EQ(ResolveProgramExtension(receive, "P1", 14, download_, ".HLD"), "P1.EIA");
    Put("P1");
    // A file with exactly the requested name wins over "P1.EIA", which is still there.
    EXPECT_EQ(ResolveProgramExtension(receive, "P1", 14, download_, ".HLD"), "P1");
}

// Every entry below the root with its kind and content.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string key = fs::relative(it->path(), root).string();
        // Links are tested first because is_directory follows them and would record a link to a
        // folder as a plain folder.
        if (it->is_symlink())
            tree[key] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[key] = "folder";
        else
            tree[key] = test::TempDir::ReadFile(it->path());
    }
    return tree;
}

TEST_F(ProgramSearchTest, HostileNamesStayInsideTheDownloadFolder)
{
    // These files exist so that a name which escaped the folder would really find something; on an
    // empty disk the test would pass without proving anything.
    dir_.WriteFile("x", "outside");
    dir_.WriteFile("x.NC", "outside");
    dir_.WriteFile("etc/passwd", "outside");
    Put("SUB/P1.NC");
    dnc_.flag_od = true;
    dnc_.flag_ou = true;
    dnc_.transmit.text_11 = ".*";
    // The explicit length keeps the zero byte inside the name, which would otherwise end at "x".
    // The 300 letters are longer than the 255 bytes that common file systems allow for one name.
    const std::string hostile[] = {
        "../x", "..\\x", "/etc/passwd", "SUB/../../x", std::string("x\0y", 3), "x\ny", "..", std::string(300, 'A'),
        "SUB/../../etc/passwd",
    };
    const auto before = Snapshot(dir_.Path());
    for (const std::string& name : hostile) {
        std::vector<fs::path> found = Find(name);
        // Each text is tried as the sub-folder as well, since both values end up in the path.
        const auto in_sub = Find("P1", name);
        found.insert(found.end(), in_sub.begin(), in_sub.end());
        found.push_back(FindProgramFile(dnc_, download_, name, {}, 14));
        found.push_back(FindProgramFile(dnc_, download_, "P1", name, 14));
        for (const fs::path& path : found)
            EXPECT_TRUE(path.empty() || IsPathInsideFolder(download_, path)) << "name " << name << " gave " << path;
    }
    // A search must not create, change or remove anything, even for these names.
    EXPECT_EQ(Snapshot(dir_.Path()), before);
}

}  // namespace
}  // namespace ovra
