// The writers of the station's settings files, each on its own.
#include "tests/shell/settings/station_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Tests the six writers by round trip: take a Snapshot, save, Scramble the values in memory, load
// again and compare. Without the Scramble step a load that did nothing would still compare equal.
// Other tests compare the written text itself, or save one file and then change a value in memory
// to show that the load brought the saved one back.
class SettingsWriters : public test::StationFixture {
protected:
    // Copies by value, so a Records taken earlier is not touched by a later Scramble or load. The
    // defaulted comparison covers every member, so a value added here is compared in both round
    // trips without further code.
    struct Records {
        EditorColors editor;
        BackplotColors backplot;
        EditorOptions options;
        std::filesystem::path folder;
        std::int32_t start_minimized;
        std::int32_t remember;
        DashboardSettings dashboard;
        DashboardRotation rotation;

        friend bool operator==(const Records&, const Records&) = default;
    };

    // Fills Records by position, so the order here must follow the order of its members. The
    // dashboard is fetched through Get(), which gives a copy, while the other values are read
    // straight from the settings.
    Records Snapshot()
    {
        return {settings_.editor_colors,        settings_.backplot_colors, settings_.editor_options,
                settings_.EditorDefaultFolder,  settings_.StartMinimized,  settings_.RememberEditorFolder,
                settings_.dashboard.Get(),      settings_.dashboard_rotation};
    }

    // The folder and the editor options share one file, "Margins.sys", so there are fewer writers
    // than records.
    void SaveAll()
    {
        settings_.SaveEditorColors();
        settings_.SaveBackplotColors();
        settings_.SaveMarginSettings();
        settings_.SaveDashboardSettings();
        settings_.SaveFontSettings();
        settings_.SaveRemoteSettings();
    }

    // Every record and global away from what was saved.
    void Scramble()
    {
        settings_.editor_colors.Rest = 1;
        settings_.backplot_colors.ToolColors.push_back(2);
        // Flipped rather than set, so the value differs from the saved one whichever way the test
        // left it.
        settings_.editor_options.ShowSpaces = !settings_.editor_options.ShowSpaces;
        settings_.EditorDefaultFolder = "/elsewhere";
        settings_.StartMinimized = 5;
        settings_.RememberEditorFolder = 6;
        // One slot is enough, since the whole array is compared. 77 is used by neither round trip.
        settings_.dashboard_rotation.display_times[1] = 77 * kTicksPerSecond;
        settings_.dashboard.Update([](DashboardSettings& s) {
            s.show_job_number = !s.show_job_number;
            s.rs232_font.face_name = u"Scrambled";
        });
    }
};

TEST_F(SettingsWriters, EveryFileWrittenFromTheDefaultsReadsBackEqual)
{
    Start();
    const Records defaults = Snapshot();
    SaveAll();
    Scramble();
    // Loads without SetDefaultSettings first, so a value missing from the files would stay
    // scrambled and fail the comparison.
    settings_.LoadSettingsFiles();
    // The rotation's run-time state is not stored.
    EXPECT_EQ(Snapshot(), defaults);
    // With no server configured the list holds one default entry, and writing and reading it must
    // not add or lose one.
    EXPECT_EQ(folders_.GetServers(), std::vector<RemoteServerEntry>{RemoteServerEntry{}});
}

TEST_F(SettingsWriters, ChangedRecordsReadBackEqual)
{
    Start();
    settings_.editor_colors = EditorColors{1, 2, 0xFFFF00, 4, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0};
    // The first braces are the tool colours, a list of any length. Three entries replace the
    // longer default list, and 0xFFFFFFFF checks that the largest 32-bit value survives as decimal
    // text.
    settings_.backplot_colors = BackplotColors{{0xFFFFFFFF, 0, 7}, 1, 2, 3, 4};
    EditorOptions& o = settings_.editor_options;
    o.ShowLineNumbers = o.ShowSpaces = o.ShowEob = o.MouseWheelScrollsAll = o.ScrollBarScrollsAll = true;
    o.SmallToolbarButtons = true;
    o.EnableBlockSkip = false;
    // 0.1f and 2.54f have no exact binary form, so the text must carry enough digits to give back
    // the same float.
    o.Print = {false, true, false, false, 0.75f, 0.1f, 2.54f, 123456.0f};
    o.Explorer = {false, ExplorerSizeUnit::SizeInFeet};
    settings_.EditorDefaultFolder = "/mnt/programs/Fräsen";
    settings_.StartMinimized = 1;
    settings_.RememberEditorFolder = -1;
    // Whole seconds, because the file holds seconds and the reader cuts fractions. 300 is the
    // highest time it keeps: 301 reads back as 300 in the start-up test.
    settings_.dashboard_rotation.display_times = {10 * kTicksPerSecond, 0, 300 * kTicksPerSecond, 0,
                                                  42 * kTicksPerSecond};
    settings_.dashboard.Update([](DashboardSettings& s) {
        s.pieces = s.show_job_number = true;
        s.timeline_count = false;
        s.shift_goal_accuracy = 0.25;
        s.oee.first_limit = 0.3;
        s.oee.decimal_places = 2;
        s.editor_font.face_name = u"Liberation Mono";
        s.editor_font.italic = 1;
        // The smallest 32-bit integer, written as a subtraction because 2147483648 itself does not
        // fit an int.
        s.editor_font.height = -2147483647 - 1;
        // 31 characters is the longest face name that is read back uncut, here outside ASCII as
        // well.
        s.dashboard_font.face_name = std::u16string(31, u'\u00E9');
        // An empty name must come back empty; it still takes up its line in the font record.
        s.printer_font.face_name = u"";
    });
    const Records changed = Snapshot();
    SaveAll();
    Scramble();
    settings_.LoadSettingsFiles();
    EXPECT_EQ(Snapshot(), changed);
}

TEST_F(SettingsWriters, TheDefaultsAreWrittenInTheirFormats)
{
    Start();
    SaveAll();
    // One decimal value to a line, each ended by CR LF, the last one too. Readers go by line
    // position, so the order is part of the format.
    EXPECT_EQ(ReadSetup("EColors.sys"),
              "1\r\n32768\r\n32768\r\n255\r\n10485760\r\n8421440\r\n4194432\r\n64\r\n10485760\r\n16711808\r\n160\r\n"
              "0\r\n16777215\r\n12632256\r\n16744512\r\n");
    // Four single colours come first, and the 15 lines after them are the default tool colours.
    EXPECT_EQ(ReadSetup("PColors.sys"),
              "255\r\n8224125\r\n6697728\r\n16777215\r\n16777215\r\n65535\r\n16776960\r\n65280\r\n32896\r\n"
              "8388736\r\n128\r\n8421376\r\n8421504\r\n65408\r\n8388863\r\n33023\r\n8453888\r\n16744448\r\n"
              "16711808\r\n");
    const std::string folder = (dir_.Path() / "_OvraDNC").string();
    EXPECT_EQ(ReadSetup("Margins.sys"),
              folder + "\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n"
                       "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    // Four records of 15 lines: 13 numbers, the face name and an empty line. They stand in the
    // order editor, printer, RS-232, dashboard.
    EXPECT_EQ(ReadSetup("C2Fonts.sys"),
              "140\r\n0\r\n0\r\n0\r\n400\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n1\r\n49\r\nCourier New\r\n\r\n"
              "100\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n49\r\nCourier New\r\n\r\n"
              "100\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n49\r\nCourier New\r\n\r\n"
              "100\r\n0\r\n0\r\n0\r\n400\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n1\r\n48\r\nArial\r\n\r\n");
    // The keys stand in alphabetical order, and fractions are written with 17 significant digits,
    // which is why 0.8 appears as 0.80000000000000004.
    EXPECT_EQ(ReadSetup("Dashboard.json"),
              R"({"global":{"oee":{"availability":true,)"
              R"("colors":{"bad":"#FF0000","good":"#00FF00","warning":"#FF8000"},"decimal_places":0,)"
              R"("limits":[0.5,0.80000000000000004],"performance":true,"quality":true,)"
              R"("utilization":true},"pieces":false,)"
              R"("shift_goal":{"accuracy":0.10000000000000001,"achievable":true,"best_case":true},)"
              R"("show_job_number":false,)"
              R"("timeline":{"count":true,"ideal":true,"last_cycle":true,"oee":true,"operator":true,"part_number":true}},)"
              R"("rotation":{"timeout":[0,0,0,0,0]}})");
}

TEST_F(SettingsWriters, FaceNamesAndFoldersCannotShiftTheLinesAfterThem)
{
    Start();
    // Written as it stands, this folder would take two lines and move each later value of
    // "Margins.sys" down by one.
    settings_.EditorDefaultFolder = "/mnt/a\r\nb";
    settings_.dashboard.Update([](DashboardSettings& s) { s.editor_font.face_name = u"Two\nLines"; });
    settings_.SaveMarginSettings();
    settings_.SaveFontSettings();
    // Set after saving, so the false expected below can come only from the right line of the file.
    settings_.editor_options.ShowEob = true;
    settings_.LoadSettingsFiles();
    EXPECT_EQ(settings_.EditorDefaultFolder, "") << "written as an empty line";
    EXPECT_FALSE(settings_.editor_options.ShowEob) << "the later values still read";
    const DashboardSettings s = settings_.dashboard.Get();
    EXPECT_EQ(s.editor_font.face_name, u"Two Lines");
    EXPECT_EQ(s.dashboard_font, DashboardSettings::DefaultDashboardFont());
}

TEST_F(SettingsWriters, TheFontWriterAsksForARelayoutBeforeItWrites)
{
    Start();
    std::vector<bool> file_existed;
    // Notes at each request whether the file is there. The first save finds none, as Start() does
    // not write it; the second finds the file of the first.
    settings_.SetRelayoutRequest(
        [&] { file_existed.push_back(std::filesystem::exists(SetupFolder() / "C2Fonts.sys")); });
    settings_.SaveFontSettings();
    settings_.SaveFontSettings();
    EXPECT_EQ(file_existed, (std::vector<bool>{false, true}));
}

TEST_F(SettingsWriters, AnUnwritableSetupFolderFailsSilently)
{
    Start();
    std::filesystem::remove_all(SetupFolder());
    // A regular file where the folder should be makes every path below it fail, whatever the
    // user's rights.
    dir_.WriteFile("station/_SETUP", "not a folder");
    SaveAll();
    EXPECT_EQ(test::TempDir::ReadFile(SetupFolder()), "not a folder");
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder()))
        left.push_back(entry.path().filename());
    // A directory iterator gives its entries in no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::filesystem::path>{"_LOGFILES", "_SETUP", "_TMP"})) << "no temporary file";
    settings_.LoadSettingsFiles();
    EXPECT_EQ(Snapshot().editor, EditorColors{});
}

TEST_F(SettingsWriters, AWriteReplacesTheFileWhole)
{
    Start();
    // Far longer than the new text: if the file were overwritten in place, the left-over sevens
    // would be read as a further tool colour.
    WriteSetup("PColors.sys", std::string(100000, '7'));
    settings_.SaveBackplotColors();
    // Changed after saving, so equality with the defaults shows that the file was read.
    settings_.backplot_colors.Rapid = 1;
    settings_.LoadSettingsFiles();
    EXPECT_EQ(settings_.backplot_colors, BackplotColors{});
}

}  // namespace
}  // namespace ovra
