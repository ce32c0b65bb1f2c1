/*
 * Checks the model behind the explorer's file list: the texts it forms for sizes and dates, its
 * column set, its sorting and the path it gives for opening. A model gets its rows and columns
 * from SetFiles, shows placeholders until FillRow delivers a file's header texts by name, and
 * reorders on a column click or on SortByMarkedColumn. Helpers turn cells and titles into plain
 * strings, so an expected list reads top to bottom in the current row order. The sort tests run
 * with and without the second comment column, because that column shifts the indexes behind it.
 */
#include "shell/explorer/explorer_list_model.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Keeps ASCII and turns every other UTF-16 unit into '?', so a surrogate pair becomes two marks.
// Texts where such characters matter are compared as UTF-16 instead.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t ch : text)
        out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

// A time given as local calendar fields.
Ticks Local(int year, int month, int day, int hour = 12)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    // A negative value lets mktime decide whether daylight saving applies on that day. A fixed 0
    // or 1 could shift the hour in some zones.
    fields.tm_isdst = -1;
    return static_cast<Ticks>(std::mktime(&fields)) * kTicksPerSecond;
}

ExplorerOptions Options(bool second, ExplorerSizeUnit unit = ExplorerSizeUnit::SizeInBytes)
{
    return {second, unit};
}

std::vector<std::string> Column(const ExplorerListModel& model, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < model.RowCount(); ++row)
        texts.push_back(Utf8(model.CellText(row, column)));
    return texts;
}

std::vector<std::string> Titles(const ExplorerListModel& model)
{
    std::vector<std::string> titles;
    for (const ExplorerColumnSpec& column : model.Columns())
        titles.push_back(Utf8(column.title));
    return titles;
}

TEST(ExplorerListModelTest, SizeTextsByUnit)
{
    // 8.33 feet and 2.54 metres are both 100 inches, so 1000 bytes count as ten to the inch.
    // 18446744073709551614 is 2^64 - 2 and must print in full, which a signed or floating-point
    // step would spoil. An unknown size or an unknown unit gives an empty text, not a zero.
    struct Case {
        std::uint64_t size;
        ExplorerSizeUnit unit;
        const char* text;
    };
    const Case cases[] = {
        {1000, ExplorerSizeUnit::SizeInBytes, "1000"},
        {1000, ExplorerSizeUnit::SizeInFeet, "8.33"},
        {1000, ExplorerSizeUnit::SizeInMeters, "2.54"},
        {0, ExplorerSizeUnit::SizeInMeters, "0.00"},
        {18446744073709551614ULL, ExplorerSizeUnit::SizeInBytes, "18446744073709551614"},
        {kUnknownFileSize, ExplorerSizeUnit::SizeInBytes, ""},
        {kUnknownFileSize, ExplorerSizeUnit::SizeInFeet, ""},
        {1000, static_cast<ExplorerSizeUnit>(7), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(FormatExplorerSize(c.size, c.unit)), c.text) << c.size << " unit " << static_cast<int>(c.unit);
}

TEST(ExplorerListModelTest, ColumnsFollowTheOptions)
{
    ExplorerListModel model;
    model.SetupColumns(Options(true));
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"Filename on disk", "Filename in program", "Comment",
                                                       "Second comment", "Date", "Size/Bytes"}));
    // A second setup replaces the columns instead of adding to them. Without the second comment,
    // Date moves from index 4 to 3 and the size column from 5 to 4, which the index checks below
    // rely on.
    model.SetupColumns(Options(false, ExplorerSizeUnit::SizeInMeters));
    EXPECT_EQ(Titles(model),
              (std::vector<std::string>{"Filename on disk", "Filename in program", "Comment", "Date", "Size/Meters"}));
    EXPECT_TRUE(model.Columns()[3].align_right);
    EXPECT_FALSE(model.Columns()[2].align_right);
    EXPECT_EQ(model.Columns()[4].width_numerator, 3);
    EXPECT_EQ(model.Columns()[4].width_denominator, 2);
    // An undefined unit keeps the size column but leaves its title empty, so the column count does
    // not depend on the unit.
    model.SetupColumns(Options(false, static_cast<ExplorerSizeUnit>(9)));
    EXPECT_EQ(Titles(model).back(), "");
    EXPECT_EQ(model.SortColumn(), 0);
    EXPECT_TRUE(model.SortAscending());
}

TEST(ExplorerListModelTest, DateIsLocalTimeCutToSeconds)
{
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards old serves
    // just to tell a variable that was unset from one that was set.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    ::tzset();
    // 2024-01-02 15:04:05.9 UTC is 10:04:05 in the morning in New York.
    const Ticks time = (1704207845LL * kTicksPerSecond) + 9'000'000;
    // The 0.9 second is cut off, not rounded up to 06.
    EXPECT_EQ(Utf8(FormatExplorerDate(time)), "01/02/2024 10:04:05 AM");
    // Eight hours later it is 18:04:05, which the twelve-hour clock shows as 06 PM.
    EXPECT_EQ(Utf8(FormatExplorerDate(time + 8 * kTicksPerHour)), "01/02/2024 06:04:05 PM");
    // Zero stands for no date and gives an empty text, not the first day of the epoch.
    EXPECT_EQ(Utf8(FormatExplorerDate(0)), "");
    // The time zone belongs to the whole process, so it is put back for the tests that run later,
    // and removed again if it was not set before.
    if (old != nullptr)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The parameter says whether the second comment column is shown. Tests look columns up by title,
// since the positions of Date and Size depend on it.
class ExplorerSortTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The values are picked so that sorting by text would fail. As text the dates run
        // 01/01/2024, 01/02/2024, 12/31/2023 and the sizes 10, 100, 9, while by value B.nc comes
        // first in both.
        model.SetFiles("/nowhere",
                       {{"a.nc", Local(2024, 1, 2), 10},
                        {"B.nc", Local(2023, 12, 31), 9},
                        {"c.nc", Local(2024, 1, 1), 100}},
                       Options(GetParam()));
        model.FillRow("a.nc", {"O1", "beta", "x", true});
        model.FillRow("B.nc", {"O2", "Alpha", "y", true});
        model.FillRow("c.nc", {"O3", "gamma", "z", true});
    }
    // A title that is not shown gives the column count, which is one past the last valid index.
    int ColumnNamed(const std::string& title) const
    {
        const auto titles = Titles(model);
        return static_cast<int>(std::find(titles.begin(), titles.end(), title) - titles.begin());
    }
    std::vector<std::string> Names() const { return Column(model, 0); }

    ExplorerListModel model;
};

TEST_P(ExplorerSortTest, DatesAndSizesSortByValue)
{
    model.OnColumnClick(ColumnNamed("Date"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B.nc", "c.nc", "a.nc"}));  // 12/31/2023 before 01/02/2024
    model.OnColumnClick(ColumnNamed("Size/Bytes"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B.nc", "a.nc", "c.nc"}));  // 9 before 10 before 100
    EXPECT_EQ(model.RowOf("c.nc"), 2);                                       // the index follows the sort
}

TEST_P(ExplorerSortTest, ColumnClicksToggleAndMoveTheMark)
{
    const int comment = ColumnNamed("Comment");
    model.OnColumnClick(comment);
    EXPECT_EQ(Column(model, comment), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(model.SortAscending());
    // A second click on the marked column reverses the order.
    model.OnColumnClick(comment);
    EXPECT_EQ(Column(model, comment), (std::vector<std::string>{"gamma", "beta", "Alpha"}));
    EXPECT_FALSE(model.SortAscending());
    // Moving to another column starts ascending again, even though the last sort was descending.
    // B.nc between a.nc and c.nc shows that case is ignored, as a plain comparison would put the
    // capital first.
    model.OnColumnClick(0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.nc", "B.nc", "c.nc"}));
    EXPECT_EQ(model.SortColumn(), 0);
    EXPECT_TRUE(model.SortAscending());
}

TEST_P(ExplorerSortTest, BatchEndSortsByTheMarkedColumn)
{
    // Name ascending is the starting mark, so the first click on column 0 already reverses it.
    model.OnColumnClick(0);  // now descending by name
    model.SetSelectedRow(0);
    EXPECT_EQ(model.SelectedName(), "c.nc");
    model.FillRow("a.nc", {"O9", "zzz", "", true});
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.nc", "B.nc", "a.nc"}));
    model.SortByMarkedColumn();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.nc", "B.nc", "a.nc"}));
    // The comments are now zzz for a.nc, Alpha for B.nc and gamma for c.nc, so the ascending order
    // is B, c, a.
    model.OnColumnClick(ColumnNamed("Comment"));
    // zzzz belongs behind zzz, but the row stays where it is until SortByMarkedColumn runs. Rows
    // therefore do not jump while headers arrive one by one.
    model.FillRow("B.nc", {"O2", "zzzz", "", true});
    EXPECT_EQ(Names().back(), "a.nc");  // no sort before the batch ends
    model.SortByMarkedColumn();
    EXPECT_EQ(Names().back(), "B.nc");
}

// Bool() runs every test of the fixture twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(SecondComment, ExplorerSortTest, ::testing::Bool());

TEST(ExplorerListModelTest, FillingRows)
{
    ExplorerListModel model;
    model.SetFiles("/nowhere", {{"a.nc", 0, 1}, {"b.nc", 0, 2}}, Options(true));
    EXPECT_EQ(Column(model, 1), (std::vector<std::string>{"Loading...", "Loading..."}));
    EXPECT_EQ(Column(model, 3), (std::vector<std::string>{"Loading...", "Loading..."}));

    EXPECT_EQ(model.FillRow("A.nc", {"O1", "x", "y", true}), std::nullopt);  // names match exactly
    // A header that is not ok still ends the loading state, but its texts are dropped: all three
    // cells become empty although texts were passed in.
    EXPECT_EQ(model.FillRow("b.nc", {"O1", "x", "y", false}), 1);
    EXPECT_EQ(Utf8(model.CellText(1, 1)) + Utf8(model.CellText(1, 2)) + Utf8(model.CellText(1, 3)), "");
    // Row 0 is still loading because the fill for A.nc matched no row.
    EXPECT_TRUE(model.RowLoading(0));

    // 40,000 bytes cut to 32767; a cut inside a UTF-8 character moves before it.
    model.FillRow("a.nc", {std::string(40'000, 'N'), "\xC3\xA9" + std::string(32766, 'e'), "", true});
    EXPECT_EQ(model.CellText(0, 1).size(), 32767u);
    const std::u16string comment = model.CellText(0, 2);
    // The limit counts UTF-8 bytes. The accented letter takes two of the 32767 bytes kept, which
    // leaves 32765 plain letters, so 32766 UTF-16 units remain.
    EXPECT_EQ(comment.size(), 32766u);
    EXPECT_EQ(comment[0], u'\u00e9');
}

TEST(ExplorerListModelTest, NameWithLineFeedShowsOnOneLine)
{
    ExplorerListModel model;
    model.SetFiles("/nowhere", {{"a\nb.nc", 0, 1}}, Options(false));
    // The replacement is for display only: the lookup below still needs the name with its real
    // line feed.
    EXPECT_EQ(model.CellText(0, 0), u"a\uFFFDb.nc");
    EXPECT_EQ(model.RowOf("a\nb.nc"), 0);
}

TEST(ExplorerListModelTest, OpeningTheSelectedFile)
{
    test::TempDir dir;
    dir.WriteFile("keep.nc", "O1\n");
    const auto gone = dir.WriteFile("gone.nc", "O2\n");
    ExplorerListModel model;
    model.SetFiles(dir.Path(), {{"gone.nc", 0, 3}, {"keep.nc", 0, 3}}, Options(true));
    EXPECT_EQ(model.PathToOpen(), std::nullopt);  // nothing selected yet
    model.SetSelectedRow(1);
    EXPECT_EQ(model.PathToOpen(), dir.Path() / "keep.nc");
    model.SetSelectedRow(0);
    // The row stays listed and selected after its file is deleted. PathToOpen must notice the
    // missing file itself and give no path.
    std::filesystem::remove(gone);
    EXPECT_EQ(model.PathToOpen(), std::nullopt);
}

}  // namespace
}  // namespace ovra
