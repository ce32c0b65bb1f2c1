// "ovraconf.json" and its older one-server form "OVRACONF.SYS".
#include "shell/settings/server_list_files.h"
#include "tests/shell/settings/station_fixture.h"

#include <boost/asio/ip/address.hpp>

namespace ovra {
namespace {

using boost::asio::ip::make_address;

// make_address throws on malformed text, so expected values have to be given as valid addresses.
RemoteServerEntry Server(std::filesystem::path path, const char* address, std::uint16_t port)
{
    return RemoteServerEntry{std::move(path), make_address(address), port};
}

class ServerListFiles : public test::StationFixture {};

TEST_F(ServerListFiles, JsonEntriesReadEachMemberByItsRule)
{
    struct Case {
        const char* element;
        RemoteServerEntry expected;
    };
    // Ports from 0 to 65535 are kept, 0 included, and a fraction is cut: 443.9 gives 443. 70000,
    // -1 and the text "8080" all give 80. An address has to be text without brackets or blanks.
    const Case cases[] = {
        {R"({"address": "192.168.1.5", "path": "/mnt/ovra", "port": 8080})", Server("/mnt/ovra", "192.168.1.5", 8080)},
        {R"({"address": "fe80::1", "path": "/mnt/v6", "port": 65535})", Server("/mnt/v6", "fe80::1", 65535)},
        {R"({"port": 70000})", Server("", "0.0.0.0", 80)},
        {R"({"port": -1, "address": "10.0.0.256"})", Server("", "0.0.0.0", 80)},
        {R"({"port": 443.9, "address": "[::1]"})", Server("", "0.0.0.0", 443)},
        {R"({"port": "8080", "address": 167772161, "path": 5})", Server("", "0.0.0.0", 80)},
        {R"({"port": 0, "address": " 10.0.0.1"})", Server("", "0.0.0.0", 0)},
        {R"(7)", Server("", "0.0.0.0", 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::vector<RemoteServerEntry> servers =
            ParseServerListJson(std::string(R"({"remote": [)") + c.element + "]}");
        // Stops the test here on a wrong size, because the next line indexes the first element.
        ASSERT_EQ(servers.size(), 1u);
        EXPECT_EQ(servers[0], c.expected);
    }
}

TEST_F(ServerListFiles, TheSecondOfTwoServersWithPort70000GetsPort80)
{
    WriteSetup("ovraconf.json", R"({"remote": [{"address": "10.0.0.1", "path": "/mnt/a", "port": 8080},
                                               {"address": "10.0.0.2", "path": "/mnt/b", "port": 70000}]})");
    settings_.LoadSettingsFiles();
    // The bad port costs only its own entry its value. It becomes 80 and is not wrapped to 70000 -
    // 65536 = 4464, as the older file's reader does.
    EXPECT_EQ(folders_.GetServers(),
              (std::vector<RemoteServerEntry>{Server("/mnt/a", "10.0.0.1", 8080), Server("/mnt/b", "10.0.0.2", 80)}));
}

// Whenever the JSON file yields no server the older file is read; without
// it (or with nothing readable in it) the list is one default entry.
TEST_F(ServerListFiles, TheOlderFileStandsInWhenTheJsonYieldsNoServer)
{
    struct Case {
        const char* json;    // nullptr: no file
        const char* legacy;  // nullptr: no file
        RemoteServerEntry expected;
    };
    const RemoteServerEntry old_server = Server("/mnt/old", "192.168.0.1", 8000);
    // After the path line, any white space may separate the two numbers. If the address cannot be
    // read or is too large, the port after it is not read either, so "x" followed by 8000 gives
    // port 80. A path that is not valid UTF-8 is taken as Windows-1252, so the byte E4 becomes
    // "ä".
    const Case cases[] = {
        {R"({"remote": []})", "/mnt/old\r\n-1062731775\r\n8000\r\n", old_server},
        {R"({"remote": {}})", "/mnt/old\n3232235521\n8000\n", old_server},
        {"null", "/mnt/old\n-1062731775 8000", old_server},
        {"{", "/mnt/old\n  -1062731775\n\n  8000", old_server},
        {nullptr, "/mnt/old\n-1062731775\n8000\n", old_server},
        {nullptr, "/mnt/old\n-1062731775\n70000\n", Server("/mnt/old", "192.168.0.1", 70000 & 0xFFFF)},
        {nullptr, "/mnt/old\n-1062731775\n", Server("/mnt/old", "192.168.0.1", 80)},
        {nullptr, "/mnt/old\nx\n8000\n", Server("/mnt/old", "0.0.0.0", 80)},
        {nullptr, "/mnt/old\n99999999999999999999\n8000\n", Server("/mnt/old", "0.0.0.0", 80)},
        {nullptr, "D:\\Ovra\\Fr\xE4sen\n0\n80\n", Server("D:\\Ovra\\Fräsen", "0.0.0.0", 80)},
        {nullptr, "/mnt/Fräsen\n16777343\n80\n", Server("/mnt/Fräsen", "1.0.0.127", 80)},
        {nullptr, "", Server("", "0.0.0.0", 80)},
        {nullptr, nullptr, Server("", "0.0.0.0", 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.json ? c.json : "no json") << " / " << (c.legacy ? c.legacy : "none"));
        // Clears what the previous case wrote; otherwise a nullptr case would still find a file.
        std::filesystem::remove(SetupFolder() / "ovraconf.json");
        std::filesystem::remove(SetupFolder() / "OvraConf.sys");
        if (c.json)
            WriteSetup("ovraconf.json", c.json);
        if (c.legacy)
            WriteSetup("OvraConf.sys", c.legacy);
        EXPECT_EQ(ReadServerListFiles(SetupFolder()), std::vector<RemoteServerEntry>{c.expected});
    }
}

TEST_F(ServerListFiles, MenuFlagsAreAskedForOnlyWhileZeroAndOnlyWithAnInstallFolder)
{
    // The empty first line is the install folder, and 167772161 is 10.0.0.1. An address alone is
    // not enough to have the flags fetched.
    WriteSetup("OVRACONF.SYS", "\n167772161\n80\n");
    settings_.LoadSettingsFiles();
    EXPECT_EQ(settings_.RemoteMenuFlags, 0) << "the first server has no install folder";

    WriteSetup("OVRACONF.SYS", "/mnt/ovra\n167772161\n80\n");
    settings_.RemoteMenuFlags = 12;  // the frame has added its menus
    settings_.LoadSettingsFiles();
    // A value other than zero survives loading, and saving below as well, so bits added by the
    // frame are not overwritten.
    EXPECT_EQ(settings_.RemoteMenuFlags, 12);
    settings_.SaveRemoteSettings();
    EXPECT_EQ(settings_.RemoteMenuFlags, 12);

    // Zero means not yet known: saving asks again and gets 3, and loading does the same after the
    // next reset.
    settings_.RemoteMenuFlags = 0;
    settings_.SaveRemoteSettings();
    EXPECT_EQ(settings_.RemoteMenuFlags, 3);
    settings_.RemoteMenuFlags = 0;
    settings_.LoadSettingsFiles();
    EXPECT_EQ(settings_.RemoteMenuFlags, 3);
}

TEST_F(ServerListFiles, SavingWritesBothFormsAndReadsBackEqual)
{
    const std::vector<RemoteServerEntry> servers = {Server("/mnt/ovra/Fräsen", "192.168.0.1", 8080),
                                                    Server("/mnt/b", "fe80::1", 81)};
    folders_.SetServers(servers);
    settings_.SaveRemoteSettings();
    // Members are written in alphabetical order and without blanks, and "ä" is escaped, which
    // keeps the JSON file plain ASCII.
    EXPECT_EQ(ReadSetup("ovraconf.json"),
              R"({"remote":[{"address":"192.168.0.1","path":"/mnt/ovra/Fr\u00E4sen","port":8080},)"
              R"({"address":"fe80::1","path":"/mnt/b","port":81}]})");
    // The older format has room for one server, so only the first is written, with CR LF line ends
    // and "ä" as raw UTF-8.
    EXPECT_EQ(ReadSetup("OVRACONF.SYS"), "/mnt/ovra/Fräsen\r\n-1062731775\r\n8080\r\n");
    EXPECT_EQ(ReadServerListFiles(SetupFolder()), servers);
    // While the JSON file exists it wins and both servers come back. Removing it shows what the
    // older file alone preserves: the first server, complete.
    std::filesystem::remove(SetupFolder() / "ovraconf.json");
    EXPECT_EQ(ReadServerListFiles(SetupFolder()), std::vector<RemoteServerEntry>{servers[0]});
}

// An IPv6 address does not fit the 32-bit field, so 0 takes its place, while path and port are
// still written. The JSON file keeps the real address, and reading prefers it.
TEST_F(ServerListFiles, AnIpv6FirstServerIsWrittenAsZeroInTheOlderFile)
{
    folders_.SetServers({Server("/mnt/v6", "::1", 8080)});
    settings_.SaveRemoteSettings();
    EXPECT_EQ(ReadSetup("OVRACONF.SYS"), "/mnt/v6\r\n0\r\n8080\r\n");
    EXPECT_EQ(ReadServerListFiles(SetupFolder()), std::vector<RemoteServerEntry>{Server("/mnt/v6", "::1", 8080)});
}

TEST_F(ServerListFiles, AnEmptyListIsSavedAsNullAndTheOlderFileIsLeftAlone)
{
    WriteSetup("OVRACONF.SYS", "/mnt/old\r\n-1062731775\r\n8000\r\n");
    folders_.SetServers({});
    settings_.SaveRemoteSettings();
    // "null" yields no server when read, which sends the next load to the older file.
    EXPECT_EQ(ReadSetup("ovraconf.json"), "null");
    EXPECT_EQ(ReadSetup("OVRACONF.SYS"), "/mnt/old\r\n-1062731775\r\n8000\r\n");
    // With no first server there is no install folder to ask for flags.
    EXPECT_EQ(settings_.RemoteMenuFlags, 0);
    settings_.LoadSettingsFiles();
    // The old entry returns after loading: saving an empty list does not remove a server that the
    // older file still names.
    EXPECT_EQ(folders_.GetServers(), std::vector<RemoteServerEntry>{Server("/mnt/old", "192.168.0.1", 8000)});
}

TEST_F(ServerListFiles, FoldersThatCannotBeOneLineOrUtf8StillWriteValidFiles)
{
    // The path with the line break comes first because only the first server reaches the older
    // file. The second holds a lone byte E4, which is not valid UTF-8 and could not go into JSON
    // unchanged.
    folders_.SetServers({Server("/mnt/a\nb", "10.0.0.1", 80), Server(std::string("/mnt/Fr\xE4sen"), "10.0.0.2", 80)});
    settings_.SaveRemoteSettings();
    EXPECT_EQ(ReadSetup("OVRACONF.SYS"), "\r\n167772161\r\n80\r\n") << "a line break would shift the lines";
    const std::vector<RemoteServerEntry> back = ReadServerListFiles(SetupFolder());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].path, "/mnt/a\nb") << "JSON keeps it";
    EXPECT_EQ(back[1].path, "/mnt/Fräsen") << "read as Windows-1252 rather than losing the whole file";
}

}  // namespace
}  // namespace ovra
