/*
 * Checks the directory listing that is sent to a machine as if it were a program. Each test fills
 * a folder with files of known size and date, has the listing written to the ephemeral folder and
 * compares it byte for byte. The returned set carries the listing as its combined file, which it
 * owns, and one unowned record per listed file. When the folder walk fails, the set carries an
 * error instead and no listing may remain on disk.
 */
#include "activity/transfers/directory_listing.h"
#include "activity/transfers/temporary_paths.h"
#include "tests/activity/transfer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovra {
namespace {

namespace fs = std::filesystem;

class DirectoryListingTest : public test::TransferFixture {
protected:
    // Noon keeps the local date at 5 March even if the time were shifted by a few hours.
    DirectoryListingTest()
    {
        march5_ = FromLocalDateAndTime(CalendarDate{2024, 3, 5}, 12 * kTicksPerHour);
    }

    // The content is just filler, since the listing shows length and date.
    fs::path Put(const std::string& relative, std::size_t size)
    {
        const fs::path path = dir_.WriteFile("DN/" + relative, std::string(size, 'x'));
        SetWriteTime(path, march5_);
        return path;
    }

    // The kind is not interpreted here; it has to come back unchanged in the set, on failure too.
    TransferFileSet List(const fs::path& folder, std::uint8_t kind = 9)
    {
        return WriteDirectoryListing(machine_, folder, kind, paths_, Log());
    }

    Ticks march5_ = 0;
};

TEST_F(DirectoryListingTest, ByteExactWithSubFolderSizesAndDates)
{
    // B is written before A, so the expected order shows that the listing is sorted and not in
    // order of creation.
    const fs::path b = Put("B.NC", 2);
    const fs::path a = Put("A.NC", 1);
    const fs::path p = Put("SUB/P1001.NC", 1234);
    // With 2 each line ends in carriage return and line feed.
    machine_.dnc.end_of_block = 2;

    TransferFileSet set = List(Download());
    ASSERT_FALSE(set.error) << set.errorText;
    EXPECT_EQ(set.kind, 9);
    EXPECT_EQ(set.combined.path, Download());
    EXPECT_EQ(set.combined.time, 0);
    ASSERT_TRUE(set.combined.file);
    EXPECT_TRUE(set.combined.file->Owned());
    EXPECT_EQ(set.combined.file->Path().parent_path(), Ephemeral());
    // The file in the subfolder is listed with its path relative to the listed folder, joined by a
    // backslash whatever separator the platform uses.
    EXPECT_EQ(test::TempDir::ReadFile(set.combined.file->Path()),
              "%\r\nO6666\r\n"
              "(A.NC 1 2024-03-05)\r\n"
              "(B.NC 2 2024-03-05)\r\n"
              "(SUB\\P1001.NC 1234 2024-03-05)\r\n"
              "%\r\n");

    // One unowned record per file, named by its own name; the folder gives none.
    std::vector<fs::path> listed;
    for (const TransferFile& file : set.files) {
        listed.push_back(file.path);
        EXPECT_EQ(file.name, file.path.filename().string());
        EXPECT_EQ(file.format, 0);
        ASSERT_TRUE(file.file);
        EXPECT_FALSE(file.file->Owned());
    }
    // Sorted first because the order of the records is not part of what is checked, unlike the
    // order of the lines.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<fs::path>{a, b, p}));

    // The listing goes with its last holder; the listed files stay.
    const fs::path listing = set.combined.file->Path();
    { const TransferFileSet gone = std::move(set); }
    // Moving the set into a scope that ends at once destroys the last owner, which deletes the
    // listing. The unowned records go at the same moment without touching their files.
    EXPECT_FALSE(fs::exists(listing));
    EXPECT_TRUE(fs::exists(p));
}

TEST_F(DirectoryListingTest, NamesOnlyEmptyFolderAndHeaderLineEnds)
{
    Put("P1001.NC", 5);
    machine_.dnc.flag_dn = true;
    // Header and tape end are given with plain line feeds, which must be translated along with the
    // listing's own lines. An untouched "\n" would show up in the cases for 1 and 3.
    machine_.dnc.reply_dh = "%\n(LIST)\n";
    machine_.dnc.tape_end = "M30\n%\n";
    struct Case {
        std::uint8_t end_of_block;
        const char* expected;
    };
    // 0 gives a line feed, 1 a carriage return, 3 a line feed followed by a carriage return; 7
    // falls back to the line feed.
    const Case cases[] = {
        {0, "%\n(LIST)\n(P1001.NC)\nM30\n%\n"},
        {1, "%\r(LIST)\r(P1001.NC)\rM30\r%\r"},
        {3, "%\n\r(LIST)\n\r(P1001.NC)\n\rM30\n\r%\n\r"},
        {7, "%\n(LIST)\n(P1001.NC)\nM30\n%\n"},
    };
    for (const Case& c : cases) {
        machine_.dnc.end_of_block = c.end_of_block;
        const TransferFileSet set = List(Download());
        ASSERT_TRUE(set.combined.file);
        EXPECT_EQ(test::TempDir::ReadFile(set.combined.file->Path()), c.expected) << int(c.end_of_block);
    }

    fs::create_directory(dir_.Path() / "EMPTY");
    // An empty folder is no error: header and tape end follow each other directly. The line feeds
    // come from the last case, as end_of_block is still 7.
    const TransferFileSet empty = List(dir_.Path() / "EMPTY");
    EXPECT_FALSE(empty.error);
    EXPECT_TRUE(empty.files.empty());
    EXPECT_EQ(test::TempDir::ReadFile(empty.combined.file->Path()), "%\n(LIST)\n" "M30\n%\n");
}

TEST_F(DirectoryListingTest, LinkedFoldersAreNotEnteredSoALoopEnds)
{
    Put("A.NC", 1);
    // The link points back at its own parent, so entering it would list A.NC again at every level.
    // It gets no line of its own either.
    fs::create_directory_symlink(Download(), Download() / "LOOP");
    machine_.dnc.flag_dn = true;
    const TransferFileSet set = List(Download());
    ASSERT_FALSE(set.error) << set.errorText;
    EXPECT_EQ(test::TempDir::ReadFile(set.combined.file->Path()), "%\nO6666\n(A.NC)\n%\n");
    EXPECT_EQ(set.files.size(), 1u);
}

TEST_F(DirectoryListingTest, FailureLeavesNoListingBehind)
{
    const fs::path missing = dir_.Path() / "NOWHERE";
    const TransferFileSet set = List(missing, 3);
    EXPECT_TRUE(set.error);
    EXPECT_FALSE(set.errorText.empty());
    EXPECT_EQ(set.kind, 3);
    EXPECT_FALSE(set.combined.file);
    EXPECT_TRUE(set.combined.path.empty());
    EXPECT_TRUE(FilesIn(Ephemeral()).empty());
    // The match stops at the last colon because the reason behind it comes from the system and
    // varies by platform.
    EXPECT_TRUE(log_.Has("LATHE 1: Error creating directory listing of " + missing.string() + ": "));

    // A link that leads to itself cannot be read: the walk ends the same way.
    fs::create_directory(dir_.Path() / "LOOPS");
    // Unlike the folder link above, which resolves and is skipped, this one fails as soon as it is
    // resolved, so the whole listing is given up.
    fs::create_symlink(dir_.Path() / "LOOPS" / "X", dir_.Path() / "LOOPS" / "X");
    const TransferFileSet looped = List(dir_.Path() / "LOOPS");
    EXPECT_TRUE(looped.error);
    EXPECT_FALSE(looped.combined.file);
    EXPECT_TRUE(FilesIn(Ephemeral()).empty());
}

}  // namespace
}  // namespace ovra
