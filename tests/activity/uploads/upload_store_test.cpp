/*
 * Exercises the filing of received uploads by running StoreNamedUpload and StoreOrphanUpload on
 * real files in a temporary directory. The fixture maps the configuration's X: folders into that
 * directory, fixes the time zone and the moment of storing, and supplies uploads whose bytes
 * already lie in UP. Tests adjust the configuration first, then store, then compare the returned
 * paths and the file contents. The last test instead compares snapshots of everything outside the
 * upload folders, taken before and after storing.
 */
#include "activity/uploads/upload_store.h"
#include "foundation/calendar.h"
#include "machines/log/logger.h"
#include "tests/support/scoped_path_map.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;

class KeptLines final : public ILogger {
public:
    void LogError(std::string_view message, std::string = {}) override
    {
        std::lock_guard lock(mutex_);
        lines.emplace_back(message);
    }
    std::mutex mutex_;
    std::vector<std::string> lines;
};

// Every entry below the root, except those below the named top folders.
std::map<std::string, std::string> TreeOutside(const fs::path& root, const std::vector<std::string>& allowed)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string key = fs::relative(it->path(), root).string();
        // Without a slash, find returns npos and the whole key is taken. The comparison is on
        // whole names, so "UPx/P1.NC" yields "UPx", which does not pass as "UP".
        const std::string top = key.substr(0, key.find('/'));
        if (std::find(allowed.begin(), allowed.end(), top) != allowed.end()) {
            // The allowed folder's own entry is left out as well, so UP.NEW may appear between two
            // snapshots without making them differ.
            it.disable_recursion_pending();
            continue;
        }
        tree[key] = it->is_directory() ? "folder" : test::TempDir::ReadFile(it->path());
    }
    return tree;
}

class UploadStoreTest : public ::testing::Test {
protected:
    UploadStoreTest() : zone_(test::kCentralEuropeTz)
    {
        for (const char* folder : {"UP", "DN", "OR"})
            fs::create_directories(dir_.Path() / folder);
        dnc_.upload_folder = "X:\\UP";
        dnc_.download_folder = "X:\\DN";
        dnc_.receive.text_11 = ".NC";
        dnc_.receive.text_12 = ".NC";
        dnc_.value_rg = -1;
        // This is 50,829 seconds after local midnight, the source of 14:07:09 in the expected
        // texts and names. The conversion depends on zone_, which is already constructed when this
        // body runs.
        time_ = FromLocalDateAndTime(CalendarDate{2024, 3, 5}, (14 * 3600 + 7 * 60 + 9) * kTicksPerSecond);
    }

    UploadToStore Upload(std::string name, std::string sub_folder = {}, std::string bytes = "%\nO1\n%\n")
    {
        UploadToStore upload;
        // The counter gives every upload of a test its own file, UP/1.tmp, UP/2.tmp and so on, so
        // a second upload cannot overwrite the bytes of the first.
        upload.data = dir_.WriteFile("UP/" + std::to_string(++count_) + ".tmp", bytes);
        upload.path = upload.data;
        upload.name = std::move(name);
        upload.sub_folder = std::move(sub_folder);
        return upload;
    }
    StoredUpload Store(const UploadToStore& upload)
    {
        return StoreNamedUpload(dnc_, upload, time_, error_, TransferLog{&log_, "M1"});
    }
    fs::path At(const std::string& relative) const { return dir_.Path() / relative; }

    // Must stay declared before path_map_, whose initializer calls dir_.Path().
    test::TempDir dir_;
    test::ScopedTimeZone zone_;
    test::ScopedPathMap path_map_{dir_.Path()};
    DncConfiguration dnc_;
    Ticks time_ = 0;
    int count_ = 0;
    std::string error_;
    KeptLines log_;
};

TEST_F(UploadStoreTest, StoresWithBackupAndHoldFile)
{
    dir_.WriteFile("UP/P1001.NC", "old");
    dir_.WriteFile("DN/P1001.NC", "sent");
    dnc_.hold_text_he = ".HLD";
    const StoredUpload stored = Store(Upload("P1001.NC", {}, "new"));
    EXPECT_EQ(stored.target, At("UP/P1001.NC"));
    EXPECT_EQ(stored.counterpart, At("DN/P1001.NC"));
    EXPECT_EQ(test::TempDir::ReadFile(At("UP/P1001.NC")), "new");
    EXPECT_EQ(test::TempDir::ReadFile(At("UP/P1001.NC.ORG")), "old");
    // The hold file replaces the extension, P1001.NC to P1001.HLD, while the backup above appends
    // .ORG to the full name.
    EXPECT_EQ(test::TempDir::ReadFile(At("DN/P1001.HLD")),
              "DATE: 2024-03-05\r\nTIME: 14:07:09\r\nOn hold due to upload\r\n");
    EXPECT_EQ(error_, "");
}

TEST_F(UploadStoreTest, ThirdFolderTakesTheBackups)
{
    dnc_.third_folder = "X:\\OR";
    dnc_.flag_nh = true;
    dir_.WriteFile("UP/P2.NC", "old");
    dir_.WriteFile("OR/P2.NC", "older");
    Store(Upload("P2.NC", {}, "new"));
    EXPECT_EQ(test::TempDir::ReadFile(At("UP/P2.NC")), "new");
    // Backups move along by one: "old" leaves UP for OR/P2.NC, and the "older" found there
    // survives as OR/P2.NC.ORG.
    EXPECT_EQ(test::TempDir::ReadFile(At("OR/P2.NC")), "old");
    EXPECT_EQ(test::TempDir::ReadFile(At("OR/P2.NC.ORG")), "older");
}

TEST_F(UploadStoreTest, FolderOfTheUploadOnlyInsideTheUploadFolder)
{
    UploadToStore upload = Upload("P3.NC");
    // Only path changes, data still names the real bytes. A path outside UP contributes no folder,
    // while UP/SUB below carries SUB over to both the target and its counterpart.
    upload.path = At("elsewhere/x.tmp");
    EXPECT_EQ(Store(upload).target, At("UP/P3.NC"));
    upload = Upload("P4.NC");
    upload.path = At("UP/SUB/x.tmp");
    const StoredUpload stored = Store(upload);
    EXPECT_EQ(stored.target, At("UP/SUB/P4.NC"));
    EXPECT_EQ(stored.counterpart, At("DN/SUB/P4.NC"));
}

TEST_F(UploadStoreTest, OrphansOfOneSecondAreAllKept)
{
    const fs::path first =
        StoreOrphanUpload(dnc_, "LATHE/1", Upload({}).data, time_, error_, TransferLog{&log_, "M1"});
    const fs::path second =
        StoreOrphanUpload(dnc_, "LATHE/1", Upload({}).data, time_, error_, TransferLog{&log_, "M1"});
    // The slash is escaped to keep the name a single path component, and the second orphan of the
    // same second gets " 2" appended.
    EXPECT_EQ(first, At("UP/LATHE%2F1 2024-03-05 14.07.09"));
    EXPECT_EQ(second, At("UP/LATHE%2F1 2024-03-05 14.07.09 2"));
    EXPECT_EQ(error_, "");
}

TEST_F(UploadStoreTest, HostileNamesNeverTouchAnythingOutside)
{
    dir_.WriteFile("x", "outside");
    dir_.WriteFile("x.NC", "outside");
    dir_.WriteFile("etc/passwd", "outside");
    // A sibling whose name merely begins with "UP" shows up a containment check done by text
    // prefix.
    dir_.WriteFile("UPx/P1.NC", "outside");
    dnc_.hold_text_he = ".HLD";
    // The name with an embedded NUL needs its explicit length; built from the literal alone it
    // would end after "x".
    const std::string hostile[] = {
        "../x", "..\\x", "/etc/passwd", "SUB/../../x", std::string("x\0y", 3), "x\ny", "..", std::string(300, 'A'),
        "../UPx/P1",
    };
    const std::vector<std::string> allowed = {"UP", "UP.NEW", "DN", "OR"};
    const auto before = TreeOutside(dir_.Path(), allowed);
    for (const std::string& text : hostile) {
        for (bool nd : {false, true}) {
            dnc_.flag_nd = nd;
            // Cleared so that an empty target has to be explained by this call and not by an error
            // left from an earlier round.
            error_.clear();
            // ".." gets its extension and is the plain name "...NC"; the others are refused.
            const fs::path target = Store(Upload(text)).target;
            EXPECT_TRUE(target.empty() ? !error_.empty() : target == At("UP/...NC") || target == At("UP.NEW/...NC"))
                << text.size() << " " << target;
            Store(Upload("P1", text));
            StoreOrphanUpload(dnc_, text, Upload({}).data, time_, error_, TransferLog{&log_, "M1"});
        }
    }
    EXPECT_EQ(TreeOutside(dir_.Path(), allowed), before);
}

}  // namespace
}  // namespace ovra
