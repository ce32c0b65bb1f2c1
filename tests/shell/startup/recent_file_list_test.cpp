/*
 * Checks the order, the limit of eight and the storage of RecentFileList against a real ini file
 * in a temporary folder. Add writes through to the profile, and a second list sees those entries
 * after Load.
 */
#include "shell/startup/recent_file_list.h"
#include "tests/support/temp_dir.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

using Files = std::vector<std::filesystem::path>;

class RecentFileListTest : public ::testing::Test {
protected:
    // Each call makes a new QSettings object on the same ini file, so one object can read what
    // another wrote.
    std::shared_ptr<QSettings> Profile() const
    {
        return std::make_shared<QSettings>(QString::fromStdString((dir_.Path() / "profile.ini").string()),
                                           QSettings::IniFormat);
    }

    test::TempDir dir_;
};

TEST_F(RecentFileListTest, NewestFirstEachOnceAtMostEight)
{
    RecentFileList list(Profile());
    for (int i = 1; i <= 9; ++i)
        list.Add("/p/" + std::to_string(i) + ".nc");
    // After nine adds the list holds 9 down to 2 and has lost 1. Adding 5 again moves it to the
    // front without pushing out 2.
    list.Add("/p/5.nc");
    EXPECT_EQ(list.Files(), (Files{"/p/5.nc", "/p/9.nc", "/p/8.nc", "/p/7.nc", "/p/6.nc", "/p/4.nc", "/p/3.nc",
                                   "/p/2.nc"}));

    // Written through: a new list on the same profile reads the same.
    RecentFileList again(Profile());
    again.Load();
    EXPECT_EQ(again.Files(), list.Files());
}

TEST_F(RecentFileListTest, LoadSkipsEmptyRepeatedAndSurplusEntries)
{
    {
        auto profile = Profile();
        profile->setValue("Recent File List/File1", "/p/a.nc");
        profile->setValue("Recent File List/File2", "");
        profile->setValue("Recent File List/File3", "/p/a.nc");
        profile->setValue("Recent File List/File4", "/p/b.nc");
        // Refused for its slot number: just two distinct names come before it, so the list itself
        // is not full.
        profile->setValue("Recent File List/File9", "/p/beyond.nc");
    }
    RecentFileList list(Profile());
    list.Load();
    EXPECT_EQ(list.Files(), (Files{"/p/a.nc", "/p/b.nc"}));
}

TEST_F(RecentFileListTest, WithoutAProfileTheListLivesInMemory)
{
    RecentFileList list(nullptr);
    list.Add("/p/a.nc");
    EXPECT_EQ(list.Files(), Files{"/p/a.nc"});
}

}  // namespace
}  // namespace ovra
