#include "shell/explorer/explorer_search.h"

#include "shell/explorer/explorer_list_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Rows A.NC, B.NC, C.NC; B's header arrives, A's and C's are given below.
ExplorerListModel ThreeRows(bool second_comment)
{
    ExplorerListModel list;
    list.SetFiles("/cnc", {{"A.NC", 0, 7}, {"B.NC", 0, 8}, {"C.NC", 0, 9}},
                  ExplorerOptions{second_comment, ExplorerSizeUnit::SizeInBytes});
    list.FillRow("A.NC", {"O1234", "FLANGE OP10", "ONLY SECOND", true});
    list.FillRow("B.NC", {"O2000", "BRACKET", "", true});
    list.FillRow("C.NC", {"O3000", "COVER", "", true});
    return list;
}

TEST(ExplorerSearchTest, FindsFromTheRowAfterTheMarkWrappingAround)
{
    const ExplorerListModel list = ThreeRows(true);
    struct Case {
        std::u16string text;
        int mark;
        std::optional<int> found;
    };
    const Case cases[] = {
        {u"FLANGE", 1, 0},    // only in A, B marked: wraps after C
        {u"BRACKET", 1, 1},   // only in the marked row: found after every other row
        {u"o1234", -1, 0},    // case ignored on both sides
        {u"b.nc", 2, 1},      // the file name on disk
        {u".NC", 0, 1},       // in every row: the next one
        {u".NC", 2, 0},
        {u"only second", 2, 0},
        {u"MISSING", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInList(list, c.mark, {c.text, true, true, true}), c.found) << std::string(c.text.begin(), c.text.end());
}

TEST(ExplorerSearchTest, OnlyTheChosenColumnsAreSearched)
{
    struct Case {
        ExplorerSearch search;
        bool second_comment_shown;
        std::optional<int> found;
    };
    const Case cases[] = {
        {{u"A.NC", false, true, true}, true, std::nullopt},
        {{u"O1234", true, false, true}, true, std::nullopt},
        {{u"FLANGE", true, true, false}, true, std::nullopt},
        {{u"ONLY SECOND", true, true, true}, false, std::nullopt},  // the column does not exist
        {{u"ONLY SECOND", false, false, true}, true, 0},
        {{u"A", false, false, false}, true, std::nullopt},
        {{u"9", true, true, true}, true, std::nullopt},  // sizes and dates are not searched
    };
    for (const Case& c : cases) {
        const ExplorerListModel list = ThreeRows(c.second_comment_shown);
        EXPECT_EQ(FindInList(list, -1, c.search), c.found) << std::string(c.search.text.begin(), c.search.text.end());
    }
}

TEST(ExplorerSearchTest, LoadingCellsAndEmptyListsAsTheyStand)
{
    ExplorerListModel list;
    EXPECT_EQ(FindInList(list, -1, {u"x", true, true, true}), std::nullopt);
    list.SetFiles("/cnc", {{"A.NC", 0, 1}, {"B.NC", 0, 1}}, ExplorerOptions{});
    EXPECT_EQ(FindInList(list, 0, {u"loading", false, true, false}), 1);
}

TEST(ExplorerSearchTest, NotFoundMessage)
{
    EXPECT_EQ(NotFoundMessage(u"o1234"), u"No occurrences of \"o1234\" found.");
}

}  // namespace
}  // namespace ovra
