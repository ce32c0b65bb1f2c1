// The files read from each configured server's "_SETUP" folder at start-up.
#include "machines/legacy/legacy_mon_setup.h"
#include "machines/registry/locked_machine.h"
#include "shell/settings/graph_color_file.h"
#include "tests/shell/settings/station_fixture.h"

namespace ovra {
namespace {

// One machine object naming the terminating state "MAINTENANCE" in red.
constexpr std::string_view kMonitoringJson =
    R"({"machines": [[{"events": {"terminating": [{"definition": "MAINTENANCE", "color": "#FF0000"}]}}]]})";
// ColorRef keeps red in the lowest byte, so "#FF0000" in the JSON text arrives as 0x0000FF.
constexpr ColorRef kRed = 0x0000FF;
// Equals 65280 in decimal, the form in which "GraphColor.sys" writes it.
constexpr ColorRef kGreen = 0x00FF00;

class ServerFiles : public test::StationFixture {
protected:
    // The machine stays locked while the local object lives; the name is returned as a copy, so
    // the caller holds no lock.
    std::string NameOf(MachineSpecifier machine)
    {
        LockedMachine locked(registry_.GetMachine(machine));
        return locked.RawConfiguration().name;
    }
    // The colour of a state in a machine's table; white when it has no such state.
    ColorRef StateColor(MachineSpecifier machine, std::string_view state)
    {
        // The table below is a reference into the locked machine, so this lock has to outlive its
        // use.
        LockedMachine locked(registry_.GetMachine(machine));
        const MachineStateTable& table = locked.RawConfiguration().monitoring.states;
        const MachineStatus status = table.IdByName(state);
        // An unknown name yields StateKind::None, and the test for it comes before the definition
        // is looked up. White differs from both kRed and kGreen, so a missing state cannot pass
        // for a coloured one.
        return status.state.kind == StateKind::None ? 0xFFFFFF : table.DefinitionFor(status).color;
    }
};

TEST_F(ServerFiles, EachServersConfigurationReachesItsMachines)
{
    ConfigureTwoServers();
    WriteServer(0, "CorlaConf.sys", "NM:Mill\r\n");
    // The two servers spell the file name in different letter case, and both spellings have to be
    // found.
    WriteServer(1, "corlaconf.SYS", "NM:Lathe\n");
    WriteServer(1, "Monitoring.json", kMonitoringJson);
    Start();
    EXPECT_EQ(NameOf({0, 0, 0}), "Mill");
    // Server 0's file names one machine only; the next one keeps its numbered default name.
    EXPECT_EQ(NameOf({0, 0, 1}), "MCH 2");
    EXPECT_EQ(NameOf({1, 0, 0}), "Lathe");
    EXPECT_EQ(StateColor({1, 0, 0}, "MAINTENANCE"), kRed);
    EXPECT_EQ(settings_.RemoteMenuFlags, 3);
}

TEST_F(ServerFiles, AMissingOrUnreadableServerFolderGivesDefaultsAndTheNextServerIsRead)
{
    ConfigureTwoServers();
    WriteServer(1, "CorlaConf.sys", "NM:Lathe\n");
    WriteServer(1, "GraphColor.sys", "1,255,65280\n");
    for (bool folder_is_a_file : {false, true}) {
        SCOPED_TRACE(folder_is_a_file ? "a file in place of the folder" : "no folder");
        // The second round puts a plain file where server 0's folder would be. WriteFile takes a
        // name inside the temporary directory, hence filename() and not the full path.
        if (folder_is_a_file)
            dir_.WriteFile(ServerFolder(0).filename(), "not a folder");
        Start();
        EXPECT_EQ(NameOf({0, 0, 0}), "MCH 1");
        EXPECT_EQ(NameOf({1, 0, 0}), "Lathe");
        // Server 0 offers no colours, so the line "1,255,65280" of server 1 decides: gradient on,
        // background 255, text 65280.
        EXPECT_TRUE(settings_.graph_colors.UseGradient);
        EXPECT_EQ(settings_.graph_colors.Background, 255u);
        EXPECT_EQ(settings_.graph_colors.Text, 65280u);
    }
}

TEST(GraphColorFile, NamesSetTheOeeColoursExactlyAndTheRestAreStateNames)
{
    struct Case {
        const char* what;
        std::string content;
        GraphColorSettings expected;
        std::vector<StateColorLine> states;
    };
    // Starts from the defaults, so a case lists only what it changes. An empty change after
    // "0,16777215,0" also shows that these three values are the defaults.
    const auto with = [](auto change) {
        GraphColorSettings g;
        change(g);
        return g;
    };
    const Case cases[] = {
        {"_OEE_", "0,16777215,0\n255,_OEE_\n", with([](auto& g) { g.Oee = 255; }), {}},
        {"a blank before _OEE_", "0,16777215,0\n255, _OEE_\n", with([](auto&) {}), {{255, " _OEE_"}}},
        {"a blank after _OEE_", "0,16777215,0\n255,_OEE_ \n", with([](auto&) {}), {{255, "_OEE_ "}}},
        {"lower case", "0,16777215,0\n255,_oee_\n", with([](auto&) {}), {{255, "_oee_"}}},
        {"state names in order", "0,16777215,0\n1,MAINTENANCE\n2,\n3,MAINTENANCE\n", with([](auto&) {}),
         {{1, "MAINTENANCE"}, {2, ""}, {3, "MAINTENANCE"}}},
        {"all four", "1 , 1 , 2\n3,_AVAILABILITY_\n4,_PERFORMANCE_\n5,_QUALITY_\n6,_OEE_",
         with([](auto& g) {
             g.UseGradient = true, g.Background = 1, g.Text = 2;
             g.Availability = 3, g.Performance = 4, g.Quality = 5, g.Oee = 6;
         }),
         {}},
        {"the comma on the next line", "0,0,0\n7\n,_OEE_\n", with([](auto& g) { g.Background = 0, g.Oee = 7; }), {}},
        {"a colour with letters ends the file", "0,0,0\nX,_OEE_\n8,_QUALITY_\n",
         with([](auto& g) { g.Background = 0; }), {}},
        {"a gradient flag of 2 ends line 1", "2,0,0\n8,_QUALITY_\n", with([](auto&) {}), {}},
        {"no comma after the colour at the end", "0,0,0\n9", with([](auto& g) { g.Background = 0; }), {}},
        {"binary", std::string("\x01\x00\xFF", 3), with([](auto&) {}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphColorSettings colors;
        EXPECT_EQ(ParseGraphColorFile(c.content, colors), c.states);
        EXPECT_EQ(colors, c.expected);
    }
}

// State names recolour the machines of a server configured from
// "MonSetup.sys" only; a later server configured from "Monitoring.json" is
// judged on its own.
TEST_F(ServerFiles, StateNamesRecolourOnlyTheMachinesOfALegacyServer)
{
    ConfigureTwoServers();
    // An empty file is enough to make server 0 a legacy one.
    WriteServer(0, "MonSetup.sys", "");
    WriteServer(1, "Monitoring.json", kMonitoringJson);
    // Both servers get the same colour file, so a difference between their machines comes from how
    // each was configured.
    for (int server : {0, 1})
        WriteServer(server, "GraphColor.sys", "0,16777215,0\n65280,MAINTENANCE\n4,NO SUCH STATE\n5, _OEE_\n");
    Start();
    for (MachineSpecifier machine(0, 0, 0); machine.IsValid(); machine.Next())
        ASSERT_EQ(StateColor(machine, "MAINTENANCE"), kGreen) << machine.Group() << "," << machine.Channel();
    EXPECT_EQ(StateColor({1, 0, 0}, "MAINTENANCE"), kRed);
    EXPECT_EQ(settings_.graph_colors, GraphColorSettings{});

    LockedMachine legacy(registry_.GetMachine({0, 3, 4}));
    const std::filesystem::path mon_setup = ServerFolder(0) / "_SETUP" / "MonSetup.sys";
    // Reads the same file afresh for the expected table, then recolours one state. Comparing whole
    // tables also catches a change to any other state.
    MachineStateTable expected = ReadLegacyMonSetup(mon_setup, 0, nullptr, *logger_).machines.at({0, 3, 4}).states;
    StateDefinition maintenance = expected.DefinitionFor(expected.IdByName("MAINTENANCE"));
    maintenance.color = kGreen;
    expected.Set(expected.IdByName("MAINTENANCE"), maintenance);
    EXPECT_EQ(legacy.RawConfiguration().monitoring.states, expected) << "nothing else in the table changes";
}

TEST_F(ServerFiles, ServerFilesAreReadFromTheStationsSetupWhenNoServerIsConfigured)
{
    WriteSetup("CorlaConf.sys", "NM:Local\n");
    Start();
    // With no server configured, loading still yields one entry, and its files come from the
    // station's own setup folder.
    ASSERT_EQ(folders_.GetServers().size(), 1u);
    EXPECT_EQ(NameOf({0, 0, 0}), "Local");
    EXPECT_EQ(settings_.RemoteMenuFlags, 0) << "no install folder";
}

}  // namespace
}  // namespace ovra
