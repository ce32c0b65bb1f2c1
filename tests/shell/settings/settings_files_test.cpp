// The station's own settings files in "_SETUP", read at start-up.
#include "foundation/json_value.h"
#include "shell/settings/color_files.h"
#include "shell/settings/dashboard_file.h"
#include "shell/settings/font_file.h"
#include "shell/settings/legacy_rotation_line.h"
#include "shell/settings/margins_file.h"
#include "tests/shell/settings/station_fixture.h"

#include <functional>
#include <optional>
#include <string>

namespace ovra {
namespace {

class SettingsFiles : public test::StationFixture {};

TEST_F(SettingsFiles, WithoutAnyFileEveryRecordKeepsItsDefaults)
{
    // No file has been written, so whatever the records hold afterwards comes from the defaults
    // set during start-up.
    Start();
    EXPECT_EQ(settings_.editor_colors, EditorColors{});
    EXPECT_EQ(settings_.backplot_colors, BackplotColors{});
    EXPECT_EQ(settings_.graph_colors, GraphColorSettings{});
    EXPECT_EQ(settings_.editor_options, EditorOptions{});
    EXPECT_EQ(settings_.dashboard.Get(), DashboardSettings{});
    EXPECT_EQ(settings_.dashboard_rotation, DashboardRotation{});
    EXPECT_EQ(settings_.EditorDefaultFolder, dir_.Path() / "_OvraDNC");
    EXPECT_EQ(settings_.StartMinimized, 0);
    EXPECT_EQ(settings_.RememberEditorFolder, 0);
}

// Files that cannot be read as a whole: every record keeps its defaults, or
// returns to them where its file was readable at all.
TEST_F(SettingsFiles, EmptyBinaryAndFolderFilesKeepTheDefaults)
{
    // The length is given because the text begins with a NUL: without it the string would be empty
    // and repeat the other case.
    const std::string binary("\x00\xFF\x7F\x80\x1A\n\x01\x02", 8);
    for (const std::string& content : {std::string(), binary}) {
        for (const char* name :
             {"EColors.sys", "Margins.sys", "Dashboard.json", "MonList2.sys", "C2Fonts.sys", "ovraconf.json",
              "OVRACONF.SYS"})
            WriteSetup(name, content);
        // Kept apart from the other files because its outcome differs: this one does change its
        // record, as checked below.
        WriteSetup("PColors.sys", content);
        // Runs once for each content on the same settings_, so the second round also shows that
        // nothing of the first remains: the folder goes from the sibling folder to an empty path.
        Start();
        EXPECT_EQ(settings_.editor_colors, EditorColors{});
        EXPECT_EQ(settings_.editor_options, EditorOptions{});
        EXPECT_EQ(settings_.dashboard.Get(), DashboardSettings{});
        EXPECT_EQ(settings_.dashboard_rotation, DashboardRotation{});
        // Line 1 of "Margins.sys" is the folder: missing in the empty file,
        // cut at its first NUL in the binary one.
        EXPECT_EQ(settings_.EditorDefaultFolder,
                  content.empty() ? dir_.Path() / "_OvraDNC" : std::filesystem::path());
        // The tool list is emptied as soon as the file can be opened, even if no number follows,
        // while the named colours keep their defaults until a value is read for them.
        BackplotColors no_tools;
        no_tools.ToolColors.clear();
        EXPECT_EQ(settings_.backplot_colors, no_tools) << "a readable PColors.sys without tools";
        // Two unreadable server files still leave one entry with default values, not an empty
        // list.
        ASSERT_EQ(folders_.GetServers().size(), 1u);
        EXPECT_EQ(folders_.GetServers()[0], RemoteServerEntry{});
    }

    // A folder where a file should be cannot be read: nothing changes.
    std::filesystem::remove(SetupFolder() / "PColors.sys");
    // The file has to be removed first, since a directory cannot be created under a name that a
    // file holds. The full tool table is expected afterwards: only a file that opens empties it.
    std::filesystem::create_directory(SetupFolder() / "PColors.sys");
    Start();
    EXPECT_EQ(settings_.backplot_colors, BackplotColors{});
}

TEST(SettingsFileFormats, EditorColorsReadInFileOrderFromTheDefaults)
{
    struct Case {
        const char* what;
        const char* content;
        std::function<void(EditorColors&)> expected;  // applied to the defaults
    };
    const Case cases[] = {
        {"three lines", "0\r\n255\r\n65280\r\n",
         [](EditorColors& c) {
             c.ColorsOn = 0;
             c.Comment = 255;
             c.BlockNumber = 65280;
         }},
        {"all fifteen", "1\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n",
         [](EditorColors& c) {
             // Each colour gets a different number, so two fields read in the wrong order cannot
             // go unnoticed.
             c.Comment = 1, c.BlockNumber = 2, c.MCode = 3, c.GCode = 4, c.FCode = 5, c.XI = 6, c.YJ = 7;
             c.ZK = 8, c.TCode = 9, c.Rest = 10, c.Foreground = 11, c.Background = 12, c.LeftMargin = 13;
             c.SCode = 14;
         }},
        {"a colour with letters stops the reading", "1\n5\n12AB\n7\n",
         [](EditorColors& c) {
             // "12AB" gives 12 to BlockNumber, because a number ends at its first non-digit. The
             // "AB" left over then fails the read for MCode, and the 7 is never reached. With
             // "AB12" the read for BlockNumber itself fails.
             c.Comment = 5;
             c.BlockNumber = 12;
         }},
        {"letters first", "1\n5\nAB12\n7\n", [](EditorColors& c) { c.Comment = 5; }},
        {"a number beyond 32 bits", "1\n99999999999\n3\n", [](EditorColors&) {}},
        {"colours on beyond int", "2147483648\n5\n", [](EditorColors&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorColors colors;
        colors.Comment = 0x123456;  // a file that opens resets everything first
        ParseEditorColorsFile(c.content, colors);
        EditorColors expected;
        c.expected(expected);
        EXPECT_EQ(colors, expected);
    }
}

TEST(SettingsFileFormats, BackplotColorsTakeLineOneOnlyWhenNothingFollowsTheRapidColour)
{
    struct Case {
        const char* what;
        const char* content;
        ColorRef rapid;
        std::vector<ColorRef> tools;
    };
    const ColorRef kDefaultRapid = 0x0000FF;
    const Case cases[] = {
        {"255 X", "255 X\r\n1\r\n2\r\n3\r\n4\r\n", kDefaultRapid, {4}},
        {"a blank after the colour", "255 \n1\n2\n3\n", kDefaultRapid, {}},
        {"the colour alone", "255\n1\n2\n3\n4\n5\n", 255, {4, 5}},
        {"four lines", "255\n1\n2\n3\n", 255, {}},
        {"tools end at the first word", "255\n1\n2\n3\n4\nx\n6\n", 255, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackplotColors b;
        ParseBackplotColorsFile(c.content, b);
        EXPECT_EQ(b.Rapid, c.rapid);
        EXPECT_EQ(b.LowerBackground, 1u);
        EXPECT_EQ(b.UpperBackground, 2u);
        EXPECT_EQ(b.Text, 3u);
        EXPECT_EQ(b.ToolColors, c.tools);
    }
}

TEST(SettingsFileFormats, MarginsStopAtTheFirstValueThatCannotBeRead)
{
    // Every value differs from its default; `stop` replaces one line.
    const auto margins = [](int stop_line, const char* stop_value) {
        const char* lines[26] = {"/mnt/programs", "0.5", "0.25", "2", "1.5", "0", "1",  "1", "1",
                                 "1",             "0",   "0",    "0", "1", "0", "0",   "0", "0",
                                 "0",             "0",   "2",    "1", "1", "1", "1",   "0"};
        std::string text;
        // Lines count from 1 as in the file, hence the index line - 1. A stop_line of 0 matches no
        // line and leaves the text whole.
        for (int line = 1; line <= 26; ++line)
            text += std::string(line == stop_line ? stop_value : lines[line - 1]) + "\n";
        return text;
    };
    const auto expected_through = [](int last_line) {
        EditorOptions o;
        std::int32_t start_minimized = 0;
        std::int32_t remember = 0;
        if (last_line >= 2) o.Print.LeftMargin = 0.5f;
        if (last_line >= 3) o.Print.RightMargin = 0.25f;
        if (last_line >= 4) o.Print.TopMargin = 2.0f;
        if (last_line >= 5) o.Print.BottomMargin = 1.5f;
        if (last_line >= 6) o.Print.PrintHeader = false;
        if (last_line >= 7) start_minimized = 1;
        if (last_line >= 8) o.Print.PrintFullPath = true;
        if (last_line >= 9) remember = 1;
        if (last_line >= 10) o.MouseWheelScrollsAll = true;
        if (last_line >= 14) o.ScrollBarScrollsAll = true;
        if (last_line >= 15) o.Print.PrintPageNumbers = false;
        if (last_line >= 16) o.Print.PrintTwoColumns = false;
        if (last_line >= 20) o.Explorer.ShowSecondComment = false;
        if (last_line >= 21) o.Explorer.SizeUnit = ExplorerSizeUnit::SizeInMeters;
        if (last_line >= 22) o.SmallToolbarButtons = true;
        if (last_line >= 23) o.ShowLineNumbers = true;
        if (last_line >= 24) o.ShowSpaces = true;
        if (last_line >= 25) o.ShowEob = true;
        if (last_line >= 26) o.EnableBlockSkip = false;
        return std::make_tuple(o, start_minimized, remember);
    };
    struct Case {
        int line;
        const char* value;
    };
    const Case cases[] = {{0, ""},     {6, "2"},   {2, "nan"}, {3, "x"}, {7, "99999999999"},
                          {12, "1.5x"}, {21, "-"}, {26, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " \"" << c.value << '"');
        MarginSettings read;
        ParseMarginsFile(margins(c.line, c.value), read);
        // A reserved line reads as a number but is dropped: "1.5x" on line 12
        // reads 1, then ".5x" fails the reserved line 13.
        const int last_read = c.line == 0 ? 26 : c.line == 12 ? 12 : c.line - 1;
        const auto [options, start_minimized, remember] = expected_through(last_read);
        EXPECT_EQ(read.options, options);
        EXPECT_EQ(read.start_minimized, start_minimized);
        EXPECT_EQ(read.remember_editor_folder, remember);
        EXPECT_EQ(read.editor_default_folder, "/mnt/programs");
    }
}

TEST(SettingsFileFormats, FontRecordsReplaceTheirFontUpToTheFirstIncompleteOne)
{
    // One record is thirteen numbers, a face line and a blank line. The fifth number is the
    // weight, the sixth italic, the eighth strike-out, the tenth the output precision and the last
    // pitch and family. The blank line does no harm, as reading the next number skips it.
    const auto record = [](std::string_view face, std::string_view weight = "700") {
        return fmt::format("-13\n0\n0\n0\n{}\n1\n0\n7\n0\n3\n2\n1\n258\n{}\n\n", weight, face);
    };
    const std::string forty(40, 'W');
    struct Case {
        const char* what;
        std::string content;
        std::u16string editor_face;
        bool first_record_only;  // the editor font from the file, the others at their defaults
    };
    // A face keeps at most 31 UTF-16 units, so forty W become 31. After thirty x the next
    // character needs two units; keeping 31 would cut that pair in half, so the face ends at 30. A
    // NUL ends it too, and a lone 0xE4, which is not valid UTF-8, is read as ä. A record counts
    // only when all its numbers and its face line could be read; the face may lack its line end.
    const Case cases[] = {
        {"four fonts", record("Liberation Mono") + record("a") + record("b") + record("c"), u"Liberation Mono", false},
        {"a face of 40 characters", record(forty), std::u16string(31, u'W'), false},
        {"the 31st unit a high surrogate", record(std::string(30, 'x') + "\xF0\x9F\x98\x80" "yz"),
         std::u16string(30, u'x'), false},
        {"a face of invalid UTF-8", record("Fr\xE4sen"), u"Fräsen", false},
        {"a NUL inside the face", record(std::string("Ar\0ial", 6)), u"Ar", false},
        {"the second record cut short", record("first") + "-13\n0\n0\n", u"first", true},
        {"a weight beyond int", record("first") + record("second", "4294967296") + record("third"), u"first", true},
        {"no face line at the end", record("first") + "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n", u"first", true},
        {"the last face without a line end", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\nlast", u"last", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DashboardSettings s;
        ParseFontsFile(c.content, s);
        EXPECT_EQ(s.editor_font.face_name, c.editor_face);
        // The second record failed, and nothing of it may show in any font. After the weight
        // 4294967296 the intact third record is dropped too, because it must not move up into the
        // second font's place.
        if (c.first_record_only) {
            EXPECT_EQ(s.editor_font.height, -13);
            EXPECT_EQ(s.editor_font.weight, 700);
            EXPECT_EQ(s.editor_font.italic, 1);
            EXPECT_EQ(s.editor_font.strike_out, 1) << "7 reads as set";
            EXPECT_EQ(s.editor_font.out_precision, 3);
            // 258 is 0x102, and the field keeps one byte of it.
            EXPECT_EQ(s.editor_font.pitch_and_family, 2) << "the low byte of 258";
            EXPECT_EQ(s.printer_font, DashboardSettings::DefaultPrinterFont());
            EXPECT_EQ(s.dashboard_font, DashboardSettings::DefaultDashboardFont());
        }
    }
}

TEST(LegacyRotationLine, TheFirstLineOfFourColonsGivesTimesAndPieces)
{
    struct Case {
        const char* what;
        const char* content;
        // Plain seconds despite the type; the loop below turns them into ticks before comparing.
        DashboardDisplayTimes seconds;  // on top of 30 s everywhere
        // Empty when the line has no value for the flag, which is not the same as a value of 0,
        // read as false.
        std::optional<bool> pieces;
    };
    // Values start after the first comma and go to entry 0, then 4, then 3, then to pieces;
    // entries 1 and 2 have none. So ",5,20,400,1" gives 0, 20 and 300: 5 is too short and becomes
    // 0, 400 is capped at 300, and 1 sets pieces. In "::::5,20,400" the 5 stands before the first
    // comma and is skipped, so 20 goes to entry 0 and 400 to entry 4. A letter or a negative
    // number counts as 0, while a missing value leaves its entry alone.
    const Case cases[] = {
        {"no such line", "machine 1\nmachine 2\n", {30, 30, 30, 30, 30}, std::nullopt},
        {"times and pieces", "MCH 1\n::::,5,20,400,1\n", {0, 30, 30, 300, 20}, true},
        {"no third comma", "::::5,20,400\n", {20, 30, 30, 30, 300}, std::nullopt},
        {"no comma at all", "::::\n", {30, 30, 30, 30, 30}, std::nullopt},
        {"blanks, letters, signs", "::::, 15,x,-7, 0\n", {15, 30, 30, 0, 0}, false},
        {"only the first line counts", "::::,12\n::::,40,40,40,1\n", {12, 30, 30, 30, 30}, std::nullopt},
        {"a colon short", ":::,40,40,40,1\n", {30, 30, 30, 30, 30}, std::nullopt},
        {"a number beyond int", "::::,99999999999,10,10,7", {300, 30, 30, 10, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DashboardDisplayTimes times;
        // A start value other than 0 separates an entry left alone from one set to 0.
        times.fill(30 * kTicksPerSecond);
        EXPECT_EQ(ApplyLegacyRotationLine(c.content, times), c.pieces);
        DashboardDisplayTimes expected = c.seconds;
        for (Ticks& t : expected)
            t *= kTicksPerSecond;
        EXPECT_EQ(times, expected);
    }
}

TEST_F(SettingsFiles, DashboardJsonOfTheWrongKindsReadsAsMissing)
{
    // All of these are valid JSON, so parsing succeeds; a member of the wrong kind is treated as
    // if it were absent, also one level down, as with "timeout".
    for (const char* text : {"[]", "null", "7", R"({"global": [], "rotation": {"timeout": {}}})",
                             R"({"global": "x", "rotation": 5})"}) {
        SCOPED_TRACE(text);
        const auto content = ParseDashboardFile(text);
        ASSERT_TRUE(content.has_value());
        // Compared with what the reader makes of an absent value, so this test does not assume
        // that the result equals DashboardSettings{}.
        EXPECT_EQ(content->settings, GetDashboardSettingsFromJson(JsonValue()));
        EXPECT_EQ(content->rotation, DashboardRotation{});
    }
    // No result at all, unlike the wrong kinds above. An empty text and a byte order mark before
    // an otherwise valid object count as broken too.
    for (const char* broken : {"{", "{\"global\": {}", "\xEF\xBB\xBF{}", "", "\x01\x02"})
        EXPECT_FALSE(ParseDashboardFile(broken).has_value()) << broken;

    // A file that is no JSON leaves both records as they were.
    WriteSetup("Dashboard.json", "{\"global\": {\"pieces\": true}");
    // Defaults and loading are called one by one instead of through Start, so that the values set
    // between them are in place when the broken file is read.
    settings_.SetDefaultSettings();
    settings_.dashboard_rotation.display_times[0] = 20 * kTicksPerSecond;
    settings_.dashboard.Update([](DashboardSettings& s) { s.pieces = true; });
    settings_.LoadSettingsFiles();
    EXPECT_EQ(settings_.dashboard_rotation.display_times[0], 20 * kTicksPerSecond);
    EXPECT_TRUE(settings_.dashboard.Get().pieces);
    EXPECT_TRUE(settings_.dashboard.Get().oee.show_quality);
}

// Every file both ways: LF alone and CR LF give the same records.
TEST_F(SettingsFiles, LfAndCrLfFilesGiveIdenticalRecords)
{
    // Written with LF only; the loader below derives the CR LF form from the same text, so the two
    // cannot drift apart.
    const std::pair<const char*, const char*> files[] = {
        {"EColors.sys", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n"},
        {"PColors.sys", "255\n1\n2\n3\n4\n"},
        {"Margins.sys", "/mnt/x\n2\n2\n2\n2\n0\n1\n1\n1\n1\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n1\n1\n1\n1\n1\n0\n"},
        {"C2Fonts.sys", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\nFace\n\n"},
        {"MonList2.sys", "::::,20,30,40,1\n"},
        {"OVRACONF.SYS", "/mnt/server\n-1062731775\n8080\n"},
    };
    // Holds copies, because the second load overwrites settings_ and folders_.
    struct Snapshot {
        EditorColors editor;
        BackplotColors backplot;
        EditorOptions options;
        std::filesystem::path folder;
        DashboardSettings dashboard;
        DashboardRotation rotation;
        std::vector<RemoteServerEntry> servers;
    };
    const auto load = [&](bool crlf) {
        for (const auto& [name, text] : files) {
            std::string content = text;
            if (crlf) {
                content.clear();
                // Each LF becomes CR LF. The source texts contain no CR, so none is doubled.
                for (char ch : std::string_view(text))
                    content += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            }
            WriteSetup(name, content);
        }
        Start();
        return Snapshot{settings_.editor_colors, settings_.backplot_colors, settings_.editor_options,
                        settings_.EditorDefaultFolder, settings_.dashboard.Get(), settings_.dashboard_rotation,
                        folders_.GetServers()};
    };
    const Snapshot lf = load(false);
    const Snapshot crlf = load(true);
    EXPECT_EQ(lf.editor, crlf.editor);
    EXPECT_EQ(lf.backplot, crlf.backplot);
    EXPECT_EQ(lf.options, crlf.options);
    EXPECT_EQ(lf.folder, crlf.folder);
    // Equality alone would also hold if both loads had read nothing. This and the checks of the
    // face, the server path and the editor colours show that the values arrived, and that no CR
    // stuck to the end of a string.
    EXPECT_EQ(lf.folder, "/mnt/x");
    EXPECT_EQ(lf.dashboard, crlf.dashboard);
    EXPECT_EQ(lf.dashboard.editor_font.face_name, u"Face");
    EXPECT_EQ(lf.rotation, crlf.rotation);
    EXPECT_EQ(lf.servers, crlf.servers);
    EXPECT_EQ(lf.servers.at(0).path, "/mnt/server");
    EXPECT_NE(lf.editor, EditorColors{});
}

TEST_F(SettingsFiles, FilesAreFoundInAnyLetterCase)
{
    // Differs from "EColors.sys" in case only; on a case-sensitive file system an exact lookup
    // would miss it, and ColorsOn would stay at its default of 1.
    WriteSetup("ECOLORS.SYS", "0\n");
    WriteSetup("margins.sys", "/mnt/upper\n");
    Start();
    EXPECT_EQ(settings_.editor_colors.ColorsOn, 0);
    EXPECT_EQ(settings_.EditorDefaultFolder, "/mnt/upper");
}

}  // namespace
}  // namespace ovra
