// Two stations as users have them: a program folder with its settings files
// and two server install folders, read once as the start-up reads them.
#include "machines/registry/locked_machine.h"
#include "tests/shell/settings/station_fixture.h"

#include <boost/asio/ip/address.hpp>

namespace ovra {
namespace {

// Each test writes its files first and calls Start() afterwards, because the files are read during
// that call. The expected values show what the reader makes of short, odd or out-of-range input.
class StartUpFiles : public test::StationFixture {
protected:
    // The table is a reference into the locked machine, so it is used only while the lock is held;
    // the colour is returned by value.
    ColorRef StateColor(MachineSpecifier machine, std::string_view state)
    {
        LockedMachine locked(registry_.GetMachine(machine));
        const MachineStateTable& table = locked.RawConfiguration().monitoring.states;
        return table.DefinitionFor(table.IdByName(state)).color;
    }
};

// A font record of the file: height, width, escapement, orientation, weight,
// the eight byte fields, the face name, an empty line.
std::string FontRecord(std::string_view face)
{
    // Height -16 and weight 700 differ from the default fonts, so a record that was read can be
    // told from one that fell back.
    return fmt::format("-16\r\n0\r\n0\r\n0\r\n700\r\n0\r\n0\r\n0\r\n0\r\n3\r\n2\r\n1\r\n49\r\n{}\r\n\r\n", face);
}

TEST_F(StartUpFiles, TwoServersAndEverySettingsFile)
{
    // Doubled braces are how fmt writes a single one. Port 70000 is beyond the 16-bit range, and
    // the entry is kept with port 80 instead.
    WriteSetup("ovraconf.json",
               fmt::format(R"({{"remote": [{{"address": "192.168.0.1", "path": "{}", "port": 8080}},
                                          {{"address": "fe80::2", "path": "{}", "port": 70000}}]}})",
                           ServerFolder(0).string(), ServerFolder(1).string()));
    // The file ends after three lines, so the remaining colours must keep their defaults.
    WriteSetup("EColors.sys", "0\r\n255\r\n65280\r\n");
    WriteSetup("PColors.sys", "255 X\r\n1\r\n2\r\n3\r\n4\r\n");
    WriteSetup("Margins.sys", "/mnt/programs\r\n0.5\r\n0.5\r\n0.5\r\n0.5\r\n2\r\n1\r\n1\r\n");
    // Face names hold at most 31 UTF-16 units. The 40 letters are cut to 31. The second name needs
    // 30 + 2 = 32, as its last character is a surrogate pair, so that character is dropped whole
    // instead of being split. The byte E4 is not valid UTF-8 here and is read as a single-byte
    // "ä".
    WriteSetup("C2Fonts.sys", FontRecord(std::string(40, 'F')) +
                                  FontRecord(std::string(30, 'x') + "\xF0\x9F\x98\x80") + FontRecord("Fr\xE4sen") +
                                  "1\r\n2\r\n");
    // The times show the limits: 5 becomes 0 while 10 is kept, 299.9 loses its fraction, 301 is
    // cut to 300 and text counts as 0.
    WriteSetup("Dashboard.json", R"({"global": {"pieces": false, "oee": {"decimal_places": -3}},
                                     "rotation": {"timeout": [5, 10, 299.9, 301, "x"]}})");
    // The second "::::" line must have no effect: were it used, 60 seconds would show up in the
    // times and the pieces flag would be off.
    WriteSetup("MonList2.sys", "MCH 1\r\n::::,5,20,400,1\r\n::::,60,60,60,0\r\n");
    // Server A is configured the older way, server B from "Monitoring.json".
    WriteServer(0, "CorlaConf.sys", "NM:Mill\r\n");
    WriteServer(0, "MonSetup.sys", "");
    WriteServer(0, "GraphColor.sys", "1,255,0\r\n4,_QUALITY_\r\n5,_OEE_\r\n65280,MAINTENANCE\r\n");
    WriteServer(1, "CorlaConf.sys", "NM:Lathe\r\n");
    WriteServer(1, "Monitoring.json", R"({"machines": [[{}]]})");
    WriteServer(1, "GraphColor.sys", "0,16777215,0\r\n6,_QUALITY_\r\n7, _OEE_\r\n16711680,MAINTENANCE\r\n");
    Start();

    EXPECT_EQ(folders_.GetServers(),
              (std::vector<RemoteServerEntry>{
                  {ServerFolder(0), boost::asio::ip::make_address("192.168.0.1"), 8080},
                  {ServerFolder(1), boost::asio::ip::make_address("fe80::2"), 80}}));
    EXPECT_EQ(settings_.RemoteMenuFlags, 3);

    EditorColors editor;
    editor.ColorsOn = 0, editor.Comment = 255, editor.BlockNumber = 65280;
    EXPECT_EQ(settings_.editor_colors, editor);

    EXPECT_EQ(settings_.backplot_colors, (BackplotColors{{4}, 2, 1, 0x0000FF, 3}));

    EXPECT_EQ(settings_.EditorDefaultFolder, "/mnt/programs");
    EXPECT_EQ(settings_.editor_options.Print.BottomMargin, 0.5f);
    EXPECT_TRUE(settings_.editor_options.Print.PrintHeader) << "line 6 reads 2";
    EXPECT_EQ(settings_.StartMinimized, 0) << "and nothing after it is read";

    const DashboardSettings dashboard = settings_.dashboard.Get();
    EXPECT_EQ(dashboard.editor_font.face_name, std::u16string(31, u'F'));
    EXPECT_EQ(dashboard.editor_font.weight, 700);
    EXPECT_EQ(dashboard.printer_font.face_name, std::u16string(30, u'x'));
    EXPECT_EQ(dashboard.rs232_font.face_name, u"Fräsen");
    EXPECT_EQ(dashboard.dashboard_font, DashboardSettings::DefaultDashboardFont()) << "a record cut short";
    EXPECT_EQ(dashboard.oee.decimal_places, 0);
    EXPECT_TRUE(dashboard.pieces) << "from the first \"::::\" line";
    // "timeout" gives 0, 10, 299, 300, 0 seconds; the first "::::" line then
    // sets the Detailed (5 s: left out), Shop-floor (20 s) and Timeline (400 s) times.
    EXPECT_EQ(settings_.dashboard_rotation.display_times,
              (DashboardDisplayTimes{0, 10 * kTicksPerSecond, 299 * kTicksPerSecond, 300 * kTicksPerSecond,
                                     20 * kTicksPerSecond}));

    GraphColorSettings graph;
    graph.Quality = 6;  // the later server's wins
    graph.Oee = 5;      // " _OEE_" is a state name
    EXPECT_EQ(settings_.graph_colors, graph);
    EXPECT_EQ(StateColor({0, 15, 7}, "MAINTENANCE"), 65280u);
    // This machine keeps the default table's colour: the state colour in server B's
    // "GraphColor.sys" is not applied, although the _QUALITY_ colour of the same file is.
    EXPECT_EQ(StateColor({1, 0, 0}, "MAINTENANCE"), MachineStateTable().TerminatingState(0).color);
}

TEST_F(StartUpFiles, AnEmptyServerListBesideAnOlderServerFile)
{
    // An empty list does not count as a configuration, so the servers come from the older file.
    WriteSetup("ovraconf.json", R"({"remote": []})");
    // The three lines are folder, address and port. The address is a signed 32-bit number:
    // -1062731775 + 4294967296 = 3232235521, or 0xC0A80001, whose four bytes are the parts of the
    // expected address.
    WriteSetup("OVRACONF.SYS", ServerFolder(0).string() + "\r\n-1062731775\r\n8000\r\n");
    WriteSetup("PColors.sys", "255\r\n1\r\n2\r\n3\r\n");
    // Without a comma after "::::" the 5 belongs to the marker and is lost. The next fields move
    // up: 20 goes to the first slot, 400 is cut to 300 in the last, and no fourth field is left
    // for the pieces flag.
    WriteSetup("MonList2.sys", "::::5,20,400\r\n");
    WriteServer(0, "CorlaConf.sys", "NM:Mill\r\n");
    Start();

    EXPECT_EQ(folders_.GetServers(), (std::vector<RemoteServerEntry>{
                                         {ServerFolder(0), boost::asio::ip::make_address("192.168.0.1"), 8000}}));
    LockedMachine mill(registry_.GetMachine({0, 0, 0}));
    EXPECT_EQ(mill.RawConfiguration().name, "Mill");
    EXPECT_EQ(settings_.backplot_colors, (BackplotColors{{}, 2, 1, 255, 3}));
    EXPECT_EQ(settings_.dashboard_rotation.display_times,
              (DashboardDisplayTimes{20 * kTicksPerSecond, 0, 0, 0, 300 * kTicksPerSecond}));
    EXPECT_FALSE(settings_.dashboard.Get().pieces);
}

}  // namespace
}  // namespace ovra
