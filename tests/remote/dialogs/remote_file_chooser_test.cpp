/*
 * Drives the remote file chooser without a window, against a map of folders that acts as the
 * server. A test fills the map, has the chooser list a folder and then clicks by line number, so
 * each index refers to the list as last sorted and filtered. Clicking a folder lists it, while
 * clicking a file adds its name to the path that CurrentFolder returns. The recorded calls show
 * when the server was asked.
 */
#include "remote/dialogs/remote_file_chooser.h"

#include "machines/log/logger.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovra {
namespace {

class ChooserLog final : public ILogger {
public:
    void LogError(std::string_view message, std::string context) override
    {
        lines.push_back(context + std::string(message));
    }
    std::vector<std::string> lines;
};

// A server's folders by path; a folder not listed fails like the server's
// error; every call is recorded.
struct FakeFolders {
    // Keys are full paths with backslashes, and the empty key is the top folder. The map is read
    // at each call, so a test can change what the next listing finds.
    std::map<std::u16string, std::vector<DncDirectoryEntry>> folders;
    std::vector<std::u16string> calls;

    RemoteTransferCallables::List Callable()
    {
        return [this](std::string_view machine, std::u16string_view folder) {
            EXPECT_EQ(machine, "M1");
            // Recorded before the lookup, so a listing that fails is counted too.
            calls.emplace_back(folder);
            const auto found = folders.find(std::u16string(folder));
            if (found == folders.end())
                throw std::runtime_error("Folder not found");
            return found->second;
        };
    }
};

// Collects the visible lines, in which a folder's name ends with a slash.
std::vector<std::u16string> Lines(const RemoteFileChooser& chooser)
{
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < chooser.ShownCount(); ++i)
        lines.push_back(chooser.LineText(i));
    return lines;
}

class RemoteChooser : public ::testing::Test {
protected:
    RemoteChooser()
    {
        server_.folders[u""] = {{"b.nc", 10, false}, {"SUB", 0, true}, {"A.nc", 5, false},
                                {"a.nc", 7, false},  {"Abc", 0, true}};
        server_.folders[u"SUB"] = {{"O2.NC", 1, false}, {"DEEP", 0, true}, {"-x", 0, true}};
        server_.folders[u"SUB\\DEEP"] = {{"O3.NC", 1, false}};
    }

    // Declared before the chooser, whose listing call keeps a pointer to this object.
    FakeFolders server_;
    std::shared_ptr<ChooserLog> log_ = std::make_shared<ChooserLog>();
    RemoteFileChooser chooser_{server_.Callable(), "M1", log_};
};

TEST_F(RemoteChooser, FoldersComeFirstThenFilesEachInCodeUnitOrder)
{
    ASSERT_EQ(chooser_.Refresh(), std::nullopt);
    // Capitals come before small letters: 'A' is 0x41, 'a' is 0x61 and 'b' is 0x62, so "A.nc"
    // precedes "a.nc".
    EXPECT_EQ(Lines(chooser_), (std::vector<std::u16string>{u"Abc/", u"SUB/", u"A.nc", u"a.nc", u"b.nc"}));
    EXPECT_EQ(chooser_.Caption(), u"Remote File");

    // SUB: ".." sorts among the folders by its name ('-' < '.' < 'D').
    EXPECT_EQ(chooser_.OnListSelChange(1), RemoteFileChooser::ClickOutcome::Listed);
    EXPECT_EQ(chooser_.CurrentFolder().Text(), u"SUB");
    EXPECT_EQ(Lines(chooser_), (std::vector<std::u16string>{u"-x/", u"../", u"DEEP/", u"O2.NC"}));
    EXPECT_EQ(chooser_.Caption(), u"Remote File - SUB");

    EXPECT_EQ(chooser_.OnListSelChange(2), RemoteFileChooser::ClickOutcome::Listed);
    EXPECT_EQ(chooser_.Caption(), u"Remote File - SUB\\DEEP");
    EXPECT_EQ(chooser_.OnListSelChange(0), RemoteFileChooser::ClickOutcome::Listed);  // ".."
    EXPECT_EQ(chooser_.CurrentFolder().Text(), u"SUB");
    EXPECT_EQ(chooser_.OnListSelChange(1), RemoteFileChooser::ClickOutcome::Listed);  // ".." again
    EXPECT_TRUE(chooser_.CurrentFolder().Empty());
    EXPECT_EQ(chooser_.Caption(), u"Remote File");
    EXPECT_EQ(Lines(chooser_).front(), u"Abc/") << "no \"..\" at the top";

    EXPECT_EQ(chooser_.OnListSelChange(3), RemoteFileChooser::ClickOutcome::FileChosen);
    EXPECT_EQ(chooser_.CurrentFolder().Text(), u"a.nc");
    // One call for the first listing and one for each folder change, going up included; choosing
    // the file made none.
    EXPECT_EQ(server_.calls, (std::vector<std::u16string>{u"", u"SUB", u"SUB\\DEEP", u"SUB", u""}));
}

TEST_F(RemoteChooser, TheFilterIgnoresLetterCaseAndKeepsTheParent)
{
    server_.folders[u"SUB"] = {{"Abc.nc", 1, false}, {"xAB", 1, false}, {"a_b", 1, false}, {"AB", 0, true}};
    ASSERT_EQ(chooser_.ListFolder([] {
        RemotePath sub;
        sub.Append(u"SUB");
        return sub;
    }()),
              std::nullopt);
    chooser_.FillList("ab");
    // Matches anywhere in the name, for folders as well as files. "a_b" is out, and the parent
    // entry stays although it does not match.
    EXPECT_EQ(Lines(chooser_), (std::vector<std::u16string>{u"../", u"AB/", u"Abc.nc", u"xAB"}));
    chooser_.FillList("zzz");
    EXPECT_EQ(Lines(chooser_), (std::vector<std::u16string>{u"../"}));
    chooser_.FillList("");
    EXPECT_EQ(chooser_.ShownCount(), 5u);
    // The filter stays while the user moves: the next folder is filtered too.
    chooser_.FillList("O3");
    EXPECT_EQ(chooser_.OnListSelChange(0), RemoteFileChooser::ClickOutcome::Listed);
    EXPECT_TRUE(Lines(chooser_).empty());
}

TEST_F(RemoteChooser, AFailedListingKeepsTheFolderItsListShows)
{
    ASSERT_EQ(chooser_.Refresh(), std::nullopt);
    server_.folders.erase(u"SUB");
    EXPECT_EQ(chooser_.OnListSelChange(1), RemoteFileChooser::ClickOutcome::ListingFailed);
    EXPECT_EQ(chooser_.ClickError(), "Folder not found");
    EXPECT_TRUE(chooser_.CurrentFolder().Empty());
    EXPECT_EQ(chooser_.Caption(), u"Remote File");
    EXPECT_EQ(chooser_.ShownCount(), 5u);
    // The next click names a file of the folder it is listed in.
    EXPECT_EQ(chooser_.OnListSelChange(2), RemoteFileChooser::ClickOutcome::FileChosen);
    // The result is "A.nc" and not "SUB\A.nc", so the failed step left nothing behind in the path.
    EXPECT_EQ(chooser_.CurrentFolder().Text(), u"A.nc");

    RemoteFileChooser nothing(nullptr, "M1", log_);
    EXPECT_TRUE(nothing.Refresh().has_value());
    EXPECT_EQ(nothing.OnListSelChange(0), RemoteFileChooser::ClickOutcome::Nothing);
    EXPECT_EQ(chooser_.OnListSelChange(-1), RemoteFileChooser::ClickOutcome::Nothing);
    EXPECT_EQ(chooser_.OnListSelChange(99), RemoteFileChooser::ClickOutcome::Nothing);
}

TEST_F(RemoteChooser, NamesThatAreNoSingleComponentAreLeftOutWithOneLogLine)
{
    // Seven of the nine names are unusable: an empty one, the two dot names, two with separators,
    // one with a line break and one that is not valid UTF-8, since 0x28 cannot follow 0xC3. The
    // bytes C3 84 are a valid "Ä".
    server_.folders[u""] = {{"", 0, false},        {".", 0, true},          {"..", 0, true},
                            {"..\\..\\x", 0, false}, {"a/b", 0, false},       {"evil\nline", 0, false},
                            {"\xC3\x28", 0, false},  {"good.nc", 1, false},   {"\xC3\x84rger", 0, true}};
    ASSERT_EQ(chooser_.Refresh(), std::nullopt);
    EXPECT_EQ(Lines(chooser_), (std::vector<std::u16string>{u"\u00C4rger/", u"good.nc"}));
    ASSERT_EQ(log_->lines.size(), 1u);
    EXPECT_NE(log_->lines[0].find("7 entries"), std::string::npos) << log_->lines[0];
}

TEST_F(RemoteChooser, SelectAppendsTheTypedNameAsOneComponent)
{
    ASSERT_EQ(chooser_.Refresh(), std::nullopt);
    ASSERT_EQ(chooser_.OnListSelChange(1), RemoteFileChooser::ClickOutcome::Listed);
    for (const std::u16string bad : {u"", u"..", u"..\\O1", u"x/y"}) {
        // A refused name leaves the path as it was, so the user can try again from the same
        // folder.
        EXPECT_FALSE(chooser_.Select(bad));
        EXPECT_EQ(chooser_.CurrentFolder().Text(), u"SUB");
    }
    // The name need not be in the listing; SUB has no NEW.NC.
    EXPECT_TRUE(chooser_.Select(u"NEW.NC"));
    EXPECT_EQ(chooser_.CurrentFolder().Text(), u"SUB\\NEW.NC");
}

TEST_F(RemoteChooser, AHundredThousandEntriesSortAndFilter)
{
    auto& top = server_.folders[u""];
    top.clear();
    // Adds names from P99999 down to P0, the reverse of numeric order, and makes each tenth one a
    // folder.
    for (int i = 100000; i-- > 0;)
        top.push_back({"P" + std::to_string(i), 1, i % 10 == 0});
    ASSERT_EQ(chooser_.Refresh(), std::nullopt);
    ASSERT_EQ(chooser_.ShownCount(), 100000u);
    EXPECT_EQ(chooser_.LineText(0), u"P0/");
    EXPECT_EQ(chooser_.LineText(10000), u"P1");
    chooser_.FillList("p9999");
    EXPECT_EQ(chooser_.ShownCount(), 11u);  // P9999 and P99990 to P99999
}

}  // namespace
}  // namespace ovra
