/*
 * Checks how an uploaded program gets its place on disk: the target path built from the machine's
 * name and sub-folder, the backup that clears that path, the hold file name, and the free name
 * under which an orphan is kept. The tests share a fixture with a real temporary upload folder and
 * a DncConfiguration, and change just the settings a rule depends on. Where files are moved, their
 * contents differ, so reading them back shows which file ended up where.
 */
#include "activity/uploads/upload_naming.h"

#include "foundation/calendar.h"
#include "foundation/path_containment.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ovra {
namespace {

namespace fs = std::filesystem;

class UploadNamingTest : public ::testing::Test {
protected:
    UploadNamingTest() : upload_(dir_.Path() / "UP")
    {
        fs::create_directories(upload_);
        // Path equality compares text, not the files behind it, so the folder is put in canonical
        // form once and the expected paths are built from that. The folder is created first so
        // that its whole path exists and can be resolved.
        upload_ = fs::weakly_canonical(upload_);
        // Both texts hold the same extension, so the expected results do not tell which of the two
        // was used.
        dnc_.receive.text_11 = ".NC";
        dnc_.receive.text_12 = ".NC";
        dnc_.receive.flag_2 = 0;
        dnc_.value_rg = -1;
        dnc_.hold_text_he = ".HLD";
    }

    test::TempDir dir_;
    fs::path upload_;
    DncConfiguration dnc_;
};

TEST_F(UploadNamingTest, ReceiveNamingRules)
{
    struct Case {
        const char* label;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(DncConfiguration&);
        const char* name;
        const char* sub_folder;
        const char* expected;  // relative to the upload folder's parent
    };
    // With value_rg at 4, "123456" becomes "3456" when flag_rg_greater is set and "1234" when it
    // is not, and "12" becomes "0012" with flag_rg_less; the extension is added after that and
    // does not count towards the length. In the "by name" case the given sub-folder "X" is dropped
    // and the folder "10" comes from the name "1000" itself. The "new folder" case ends in UP.NEW,
    // a sibling of UP, which is why expected paths start at the parent.
    const Case cases[] = {
        {"plain", [](DncConfiguration&) {}, "P1001.NC", "", "UP/P1001.NC"},
        {"extension added", [](DncConfiguration&) {}, "P1001", "", "UP/P1001.NC"},
        {"other extension kept", [](DncConfiguration&) {}, "P1001.TXT", "", "UP/P1001.TXT"},
        {"other extension with EA", [](DncConfiguration& d) { d.receive.flag_2 = 1; }, "P1001.TXT", "",
         "UP/P1001.TXT.NC"},
        {"keep last", [](DncConfiguration& d) { d.value_rg = 4; d.flag_rg_greater = true; }, "123456", "",
         "UP/3456.NC"},
        {"keep first", [](DncConfiguration& d) { d.value_rg = 4; }, "123456", "", "UP/1234.NC"},
        {"pad", [](DncConfiguration& d) { d.value_rg = 4; d.flag_rg_less = true; }, "12", "", "UP/0012.NC"},
        {"siemens", [](DncConfiguration&) {}, "_N_PART1_MPF", "", "UP/PART1.MPF"},
        {"no extension", [](DncConfiguration& d) { d.flag_ix = true; }, "P1.TXT", "", "UP/P1.NC"},
        {"digits only", [](DncConfiguration& d) { d.flag_no = true; }, "123ABC", "", "UP/123.NC"},
        {"zeros", [](DncConfiguration& d) { d.flag_f0 = true; }, "0012", "", "UP/12.NC"},
        {"given sub-folder", [](DncConfiguration&) {}, "P1", "A/B", "UP/A/B/P1.NC"},
        {"by name", [](DncConfiguration& d) { d.flag_ad = true; }, "1000", "X", "UP/10/1000_.NC"},
        {"new folder", [](DncConfiguration& d) { d.flag_nd = true; }, "P1", "", "UP.NEW/P1.NC"},
        {"new sub-folder", [](DncConfiguration& d) { d.flag_nd = true; }, "P1", "S", "UP/S.NEW/P1.NC"},
        {"prefix", [](DncConfiguration& d) { d.receive.text_9 = "R"; }, "1", "", "UP/R1.NC"},
        {"escaped", [](DncConfiguration&) {}, "A:B", "", "UP/A%3AB.NC"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the settings of one case from leaking into the next.
        DncConfiguration dnc = dnc_;
        c.set(dnc);
        EXPECT_EQ(UploadTargetPath(dnc, upload_, c.name, c.sub_folder, 14), upload_.parent_path() / c.expected)
            << c.label;
    }
    EXPECT_EQ(UploadTargetPath(dnc_, upload_, "", "", 14), fs::path());

    // A length no file name has pads to the longest one, not to gigabytes;
    // with its extension that is too long for a file: no target.
    DncConfiguration damaged = dnc_;
    damaged.value_rg = 2'000'000'000;
    damaged.flag_rg_less = true;
    EXPECT_EQ(UploadTargetPath(damaged, upload_, "12", "", 14), fs::path());
}

TEST_F(UploadNamingTest, HostileNamesAndSubFoldersGiveNoTarget)
{
    // "SUB/../../x" goes down one folder and up two, so it ends one level above its start. The
    // explicit length 3 keeps the zero byte; without it the string would stop at "x".
    const std::string hostile[] = {
        "../x", "..\\x", "/etc/passwd", "SUB/../../x", std::string("x\0y", 3), "x\ny", "..", std::string(300, 'A'),
    };
    for (const std::string& text : hostile) {
        for (bool nd : {false, true}) {
            dnc_.flag_nd = nd;
            const fs::path by_name = UploadTargetPath(dnc_, upload_, text, "", 14);
            const fs::path by_folder = UploadTargetPath(dnc_, upload_, "P1", text, 14);
            for (const fs::path& path : {by_name, by_folder}) {
                // An empty path counts as a refusal. The ".NEW" is appended to the folder's own
                // text because operator/ would name a child of UP instead of its sibling.
                const bool allowed = path.empty() || IsPathInsideFolder(upload_, path) ||
                                     IsPathInsideFolder(upload_.native() + ".NEW", path);
                EXPECT_TRUE(allowed) << text.size() << " " << path;
            }
        }
    }
}

TEST_F(UploadNamingTest, BackupsNeverReplaceAFile)
{
    const fs::path program = dir_.WriteFile("UP/P1.NC", "new");
    std::error_code ec;
    BackupExistingFile(dnc_, program, ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(test::TempDir::ReadFile(upload_ / "P1.NC.ORG"), "new");
    EXPECT_FALSE(fs::exists(program));

    dir_.WriteFile("UP/P1.NC", "second");
    BackupExistingFile(dnc_, program, ec);  // ".ORG" taken, no numbered backups: nothing moves
    EXPECT_FALSE(ec);
    EXPECT_EQ(test::TempDir::ReadFile(program), "second");
    EXPECT_EQ(test::TempDir::ReadFile(upload_ / "P1.NC.ORG"), "new");

    dnc_.flag_og = true;
    // fs::exists follows links and reports false for this one, so a test for a free name built on
    // it alone would pick ".ORG1". The expected result skips to ".ORG2", and the link's target
    // must not come into being.
    fs::create_symlink(dir_.Path() / "elsewhere", upload_ / "P1.NC.ORG1");  // dangling: still taken
    BackupExistingFile(dnc_, program, ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(test::TempDir::ReadFile(upload_ / "P1.NC.ORG2"), "second");
    EXPECT_FALSE(fs::exists(dir_.Path() / "elsewhere"));

    // A program that is not there has nothing to back up, and that is not an error.
    BackupExistingFile(dnc_, upload_ / "missing.NC", ec);
    EXPECT_FALSE(ec);
}

TEST_F(UploadNamingTest, HoldFileNames)
{
    // Relies on hold_enabled not starting out false: here the extension is replaced, while with
    // false ".HLD" is added after it.
    EXPECT_EQ(HoldFilePath(dnc_, "/d/P1001.NC"), fs::path("/d/P1001.HLD"));
    dnc_.hold_enabled = false;
    EXPECT_EQ(HoldFilePath(dnc_, "/d/P1001.NC"), fs::path("/d/P1001.NC.HLD"));
}

TEST_F(UploadNamingTest, OrphansOfOneSecondAreAllKept)
{
    // Set before the conversion below, since the tick value of a local time depends on the zone in
    // force.
    const test::ScopedTimeZone zone(test::kCentralEuropeTz);
    const Ticks time = FromLocalDateAndTime(CalendarDate{2024, 3, 5}, (14 * 3600 + 7 * 60 + 9) * kTicksPerSecond);
    const std::string name = OrphanFileName("LATHE/1", time);
    EXPECT_EQ(name, "LATHE%2F1 2024-03-05 14.07.09");

    std::error_code ec;
    // The suffix doubles as the file's content, so a replaced or swapped file would show up. The
    // move takes "data" away, so it is written again in each round; numbering starts at 2.
    for (const char* expected : {"", " 2", " 3"}) {
        const fs::path data = dir_.WriteFile("data", expected);
        const fs::path stored = MoveToFreeName(data, upload_, name, ec);
        EXPECT_FALSE(ec);
        EXPECT_EQ(stored, upload_ / (name + expected));
        EXPECT_EQ(test::TempDir::ReadFile(stored), expected);
    }
    const fs::path data = dir_.WriteFile("data", "x");
    // A refused name gives an empty path and an error, and the data stays where it was.
    EXPECT_EQ(MoveToFreeName(data, upload_, "../x", ec), fs::path());
    EXPECT_TRUE(ec);
    EXPECT_TRUE(fs::exists(data));
}

}  // namespace
}  // namespace ovra
