/*
 * Pins the values that SetDefaultSettings leaves in settings_, written out as literals, so that a
 * changed default shows here even where other tests compare only against a default-constructed
 * record. The fixture supplies settings_, folders_ and dir_; a test may first put other values
 * into the records, then runs the reset and checks what was replaced and what survived. The last
 * two tests follow the default editor folder, which depends on the server list in folders_ at the
 * moment of the reset, so the order of filling the list and resetting decides the result.
 */
#include "tests/shell/settings/station_fixture.h"

#include <vector>

namespace ovra {
namespace {

using test::StationFixture;

class SettingsDefaults : public StationFixture {};

TEST_F(SettingsDefaults, TheColourSetsHoldTheirTables)
{
    settings_.SetDefaultSettings();

    const EditorColors& e = settings_.editor_colors;
    // Paired by position with the table below, so the two lists must stay in the same order: the
    // seventh entry, SCode, has to be 0xFF8040. ColorsOn is a switch and not a colour, hence its
    // separate check.
    const std::vector<ColorRef> editor = {e.LeftMargin, e.Background, e.Bookmark, e.Foreground, e.MarginText,
                                          e.FCode,      e.SCode,      e.GCode,    e.MCode,      e.BlockNumber,
                                          e.TCode,      e.XI,         e.YJ,       e.ZK,         e.Comment,
                                          e.Rest};
    EXPECT_EQ(editor, (std::vector<ColorRef>{0xC0C0C0, 0xFFFFFF, 0xFFFF00, 0x000000, 0x000000, 0x808040, 0xFF8040,
                                             0xA00000, 0x0000FF, 0x008000, 0xFF0080, 0x400080, 0x000040, 0xA00000,
                                             0x008000, 0x0000A0}));
    EXPECT_EQ(e.ColorsOn, 1);

    const BackplotColors& b = settings_.backplot_colors;
    // The order counts as well as the content, since vectors compare element by element.
    EXPECT_EQ(b.ToolColors,
              (std::vector<ColorRef>{0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0x008080, 0x800080, 0x000080, 0x808000,
                                     0x808080, 0x00FF80, 0x8000FF, 0x0080FF, 0x80FF00, 0xFF8000, 0xFF0080}));
    EXPECT_EQ(std::vector<ColorRef>({b.UpperBackground, b.LowerBackground, b.Rapid, b.Text}),
              std::vector<ColorRef>({0x663300, 0x7D7D7D, 0x0000FF, 0xFFFFFF}));
    // A freshly constructed record already carries the table, without any reset. Tests that
    // compare with BackplotColors{} depend on that.
    EXPECT_EQ(BackplotColors{}.ToolColors.size(), 15u);
    EXPECT_EQ(BackplotColors{}.ToolColors.front(), 0xFFFFFFu);

    const GraphColorSettings& g = settings_.graph_colors;
    EXPECT_FALSE(g.UseGradient);
    EXPECT_EQ(std::vector<ColorRef>({g.Background, g.Text, g.Availability, g.Performance, g.Quality, g.Oee}),
              std::vector<ColorRef>({0xFFFFFF, 0x000000, 0x008080, 0xFFFF80, 0x65DCD6, 0x00D900}));
}

TEST_F(SettingsDefaults, TheOptionsHoldTheirTables)
{
    settings_.SetDefaultSettings();
    const EditorOptions& o = settings_.editor_options;
    // One flag that is wrongly on fails the whole expression, without telling which.
    EXPECT_FALSE(o.ShowLineNumbers || o.ShowSpaces || o.ShowEob || o.MouseWheelScrollsAll || o.ScrollBarScrollsAll ||
                 o.SmallToolbarButtons);
    EXPECT_TRUE(o.EnableBlockSkip);
    EXPECT_TRUE(o.Print.PrintHeader);
    EXPECT_FALSE(o.Print.PrintFullPath);
    EXPECT_TRUE(o.Print.PrintPageNumbers);
    EXPECT_TRUE(o.Print.PrintTwoColumns);
    EXPECT_EQ(std::vector<float>({o.Print.LeftMargin, o.Print.RightMargin, o.Print.TopMargin, o.Print.BottomMargin}),
              std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(o.Explorer.ShowSecondComment);
    EXPECT_EQ(o.Explorer.SizeUnit, ExplorerSizeUnit::SizeInBytes);

    const DashboardSettings dashboard = settings_.dashboard.Get();
    // This only shows that the reset equals a constructed record; the literals below pin what such
    // a record holds.
    EXPECT_EQ(dashboard, DashboardSettings{});
    const LogFont editor = dashboard.editor_font;
    EXPECT_EQ(std::vector<int>({editor.height, editor.weight, editor.clip_precision, editor.quality,
                                editor.pitch_and_family}),
              std::vector<int>({140, 400, 2, 1, 0x31}));
    EXPECT_EQ(editor.face_name, u"Courier New");
    const LogFont board = dashboard.dashboard_font;
    EXPECT_EQ(std::vector<int>({board.height, board.weight, board.clip_precision, board.quality,
                                board.pitch_and_family}),
              std::vector<int>({100, 400, 2, 1, 0x30}));
    EXPECT_EQ(board.face_name, u"Arial");
    // These two share the editor font's face and pitch, but have height 100 instead of 140 and
    // leave weight, clip precision and quality at 0.
    for (const LogFont& plain : {dashboard.printer_font, dashboard.rs232_font}) {
        EXPECT_EQ(std::vector<int>({plain.height, plain.weight, plain.clip_precision, plain.quality,
                                    plain.pitch_and_family}),
                  std::vector<int>({100, 0, 0, 0, 0x31}));
        EXPECT_EQ(plain.face_name, u"Courier New");
    }

    // The display times come from construction and not from the reset, which leaves them as it
    // finds them, as the next test shows.
    EXPECT_EQ(settings_.dashboard_rotation.display_times, DashboardDisplayTimes{});
    EXPECT_EQ(settings_.dashboard_rotation.current_index, -1);
}

TEST_F(SettingsDefaults, ResetEverythingButStartMinimizedAndTheRotation)
{
    // A value that already equalled its default would prove nothing: the comment colour 1, the
    // margin 3 and the font height 7 can only disappear through the reset.
    settings_.editor_colors.Comment = 1;
    settings_.backplot_colors.ToolColors = {5};
    settings_.graph_colors.Oee = 2;
    settings_.editor_options.ShowSpaces = true;
    settings_.editor_options.Print.LeftMargin = 3;
    settings_.StartMinimized = 1;
    settings_.RememberEditorFolder = 1;
    settings_.TransferEditedFile = 1;
    settings_.dashboard_rotation.display_times[2] = 20 * kTicksPerSecond;
    settings_.departments.Upsert(DepartmentShift{});
    settings_.dashboard.Update([](DashboardSettings& s) {
        s.pieces = true;
        s.editor_font.height = 7;
    });

    settings_.SetDefaultSettings();

    EXPECT_EQ(settings_.editor_colors, EditorColors{});
    EXPECT_EQ(settings_.backplot_colors, BackplotColors{});
    EXPECT_EQ(settings_.graph_colors, GraphColorSettings{});
    EXPECT_EQ(settings_.editor_options, EditorOptions{});
    EXPECT_EQ(settings_.RememberEditorFolder, 0);
    EXPECT_EQ(settings_.TransferEditedFile, 0);
    // Survives although RememberEditorFolder, which is read from the same margins file, is reset.
    EXPECT_EQ(settings_.StartMinimized, 1);
    EXPECT_EQ(settings_.dashboard_rotation.display_times[2], 20 * kTicksPerSecond);
    EXPECT_TRUE(settings_.departments.Copy().empty());
    EXPECT_EQ(settings_.dashboard.Get(), DashboardSettings{});
}

TEST_F(SettingsDefaults, TheDefaultFolderIsTheFirstServersOrTheSiblingDataFolder)
{
    settings_.SetDefaultSettings();
    EXPECT_EQ(settings_.EditorDefaultFolder, dir_.Path() / "_OvraDNC");

    // Folder 1 stands before folder 0, so the result shows that the position in the list decides
    // and not the folder's number.
    folders_.SetServers({RemoteServerEntry{ServerFolder(1), {}, 80}, RemoteServerEntry{ServerFolder(0), {}, 80}});
    settings_.SetDefaultSettings();
    EXPECT_EQ(settings_.EditorDefaultFolder, ServerFolder(1));
}

TEST_F(SettingsDefaults, AtStartUpTheDefaultFolderIsTheSiblingUnlessMarginsNamesOne)
{
    ConfigureTwoServers();
    // The same reset as above with the order turned round: it runs while the list is still empty,
    // so the configured servers have no influence on the folder.
    Start();
    EXPECT_EQ(settings_.EditorDefaultFolder, dir_.Path() / "_OvraDNC") << "the defaults come before the server list";
}

}  // namespace
}  // namespace ovra
