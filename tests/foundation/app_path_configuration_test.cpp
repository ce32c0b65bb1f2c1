/*
 * Runs AppPathConfiguration and its legacy file moves against real folders in a TempDir.
 * Constructing the object does the disk work, making the folder tree and then pulling old files
 * into it, so the migration tests lay out files first, construct, and then read the disk.
 * MoveLegacyFile is also called directly to see the error code of each outcome. The environment
 * belongs to the whole process, so tests that change OVRADNC_HOME do it through ScopedEnv, which
 * puts the old value back.
 */
#include "foundation/app_path_configuration.h"
#include "foundation/legacy_migration.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable, while "" sets it to empty; the tests need both cases
    // apart.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied into a string before the change, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restores the state found at construction: a variable that was absent is removed again, one
    // that was empty becomes empty again.
    ~ScopedEnv()
    {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(AppPathConfiguration, BuildsTheFolderTreeAndAnswersEveryPath)
{
    TempDir dir;
    const fs::path base = dir.Path() / "OvraDNC LT";
    fs::create_directory(base);
    const AppPathConfiguration config(base);

    for (const char* folder : {"_LOGFILES", "_SETUP", "_TMP", "_TMP/EPHEMERAL"})
        EXPECT_TRUE(fs::is_directory(base / folder)) << folder;

    EXPECT_EQ(config.GetBasePath(), base);
    // An empty root means the program folder; any other root, as with the server below, comes back
    // unchanged.
    EXPECT_EQ(config.GetRootOr({}), base);
    EXPECT_EQ(config.GetLogFolder(), base / "_LOGFILES");
    EXPECT_EQ(config.GetSetupFolder(), base / "_SETUP");
    EXPECT_EQ(config.GetTmpFolder(), base / "_TMP");
    EXPECT_EQ(config.GetEphemeralFolder(), base / "_TMP" / "EPHEMERAL");
    EXPECT_EQ(config.GetDropInFilePath(), base / "DROPIN.TXT");
    EXPECT_EQ(config.GetCommandFilePath(), base / "COMMAND.TXT");
    EXPECT_EQ(config.GetConfigJsonFilePath(), base / "_SETUP" / "ovraconf.json");
    EXPECT_EQ(config.GetLegacyConfigFilePath(), base / "_SETUP" / "OVRACONF.SYS");
    // Beside the program folder, not inside it.
    EXPECT_EQ(config.GetSiblingDataFolder(), dir.Path() / "_OvraDNC");

    const fs::path server = "/mnt/shop-server/OvraDNC";
    EXPECT_EQ(config.GetRootOr(server), server);
    EXPECT_EQ(config.GetSetupFolder(server), server / "_SETUP");
    EXPECT_EQ(config.GetTmpFolder(server), server / "_TMP");
    EXPECT_EQ(config.GetLogFolder(server), server / "_LOGFILES");
    // Compared as raw text, because path equality ignores repeated separators and would accept
    // "/mnt/shop-server//_SETUP".
    EXPECT_EQ(config.GetSetupFolder("/mnt/shop-server/").native(), "/mnt/shop-server/_SETUP");
}

TEST(AppPathConfiguration, ProgramFolderWrittenWithATrailingSeparatorKeepsItsSibling)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "prog");
    // Appending "" leaves a trailing separator. The parent of "x/prog/" is "x/prog" itself, so
    // without trimming the sibling folder would land inside the program folder.
    const AppPathConfiguration config(dir.Path() / "prog" / "");
    EXPECT_EQ(config.GetBasePath(), dir.Path() / "prog");
    EXPECT_EQ(config.GetSiblingDataFolder(), dir.Path() / "_OvraDNC");
}

TEST(AppPathConfiguration, ServerListRoundTripsAndCopiesStayIndependent)
{
    TempDir dir;
    AppPathConfiguration config(dir.Path());
    EXPECT_TRUE(config.GetServers().empty());
    EXPECT_EQ(config.GetServerRoot(0, "/fallback"), "/fallback");

    const std::vector<RemoteServerEntry> servers = {
        {"/mnt/a", boost::asio::ip::make_address("192.168.10.5"), 8080},
        {"/mnt/b", boost::asio::ip::make_address("fe80::1%1"), 443},
        {"", boost::asio::ip::address(), 80},
    };
    config.SetServers(servers);
    const auto copy = config.GetServers();
    EXPECT_EQ(copy, servers);
    // The "%1" suffix of the link-local address has to survive storing and copying, as the scope
    // id 1.
    EXPECT_EQ(copy[1].address.to_v6().scope_id(), 1u);

    EXPECT_EQ(config.GetServerRoot(0, "/fallback"), "/mnt/a");
    EXPECT_EQ(config.GetServerRoot(2, "/fallback"), "");  // an empty install folder is returned as it is
    EXPECT_EQ(config.GetServerRoot(3, "/fallback"), "/fallback");
    // The largest index catches a bounds check that adds one to the index, which would wrap to 0
    // and pass.
    EXPECT_EQ(config.GetServerRoot(UINT64_MAX, "/fallback"), "/fallback");

    config.SetServers({});
    EXPECT_EQ(copy, servers);
    EXPECT_TRUE(config.GetServers().empty());
}

TEST(AppPathConfiguration, DefaultServerEntryIsUnspecifiedAddressOnPort80)
{
    const RemoteServerEntry entry;
    EXPECT_TRUE(entry.path.empty());
    EXPECT_TRUE(entry.address.is_v4());
    EXPECT_TRUE(entry.address.is_unspecified());
    EXPECT_EQ(entry.port, 80);
}

TEST(AppPathConfiguration, ProgramFolderComesFromTheEnvironmentOrTheProgramFile)
{
    // Tied to the name of the test binary, so renaming that target breaks this line.
    const fs::path program = ModuleFilePath();
    EXPECT_EQ(program.filename(), "ovra_foundation_tests");
    {
        ScopedEnv unset("OVRADNC_HOME", nullptr);
        EXPECT_EQ(ProgramFolder(), program.parent_path());
    }
    {
        ScopedEnv empty("OVRADNC_HOME", "");
        EXPECT_EQ(ProgramFolder(), program.parent_path());
    }
    TempDir dir;
    // The path is a temporary that dies after this statement. That works because setenv copies the
    // value and ScopedEnv keeps only the name.
    ScopedEnv home("OVRADNC_HOME", (dir.Path() / "station" / "").c_str());
    EXPECT_EQ(ProgramFolder(), dir.Path() / "station");

    // The one process-wide object is built there on first use.
    const auto first = AppPathConfiguration::Instance();
    // The object lives for the whole process and keeps the folder of its first use. A test calling
    // Instance() earlier in the same process would make the base path check below fail.
    EXPECT_EQ(first, AppPathConfiguration::Instance());
    EXPECT_EQ(first->GetBasePath(), dir.Path() / "station");
}

TEST(AppPathConfiguration, LongProgramFolderIsNeverCut)
{
    TempDir dir;
    // Two names of 200 characters push the path past 400 while each stays under the usual 255-byte
    // limit for one name.
    const fs::path base = dir.Path() / std::string(200, 'a') / std::string(200, 'b');
    fs::create_directories(base);
    dir.WriteFile(base / "ComConf.sys", "serial");
    ScopedEnv home("OVRADNC_HOME", base.c_str());
    // Stops the test on a mismatch, since the constructor below would otherwise create folders and
    // move files in some other place.
    ASSERT_EQ(ProgramFolder(), base);

    const AppPathConfiguration config(ProgramFolder());
    EXPECT_EQ(config.GetBasePath(), base);
    EXPECT_EQ(TempDir::ReadFile(base / "_SETUP" / "ComConf.sys"), "serial");
}

TEST(AppPathConfiguration, UnusableProgramFolderStillGivesPaths)
{
    TempDir dir;
    // A program folder below a regular file cannot be created, even by root.
    const auto blocker = dir.WriteFile("blocker", "x");
    // Construction must not throw here. The error text is compared only up to the colon, as the
    // reason after it comes from the system, and it names _LOGFILES although the other folders
    // cannot be made either.
    const AppPathConfiguration config(blocker / "prog");
    EXPECT_EQ(config.GetSetupFolder(), blocker / "prog" / "_SETUP");
    EXPECT_EQ(config.GetEphemeralFolder(), blocker / "prog" / "_TMP" / "EPHEMERAL");
    // ... and says which folder is missing and why.
    EXPECT_EQ(config.FolderError().rfind("Cannot create the folder \"" + (blocker / "prog" / "_LOGFILES").string() + "\": ", 0),
              0u)
        << config.FolderError();
}

// OVRADNC_HOME may name a folder that is not there yet, several levels deep.
TEST(AppPathConfiguration, MissingProgramFolderIsMadeWithItsParents)
{
    TempDir dir;
    const fs::path base = dir.Path() / "home" / "user" / "ovradnc";
    const AppPathConfiguration config(base);
    for (const fs::path& folder : {config.GetLogFolder(), config.GetSetupFolder(), config.GetEphemeralFolder()})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    // An empty text is the sign that every folder could be made.
    EXPECT_EQ(config.FolderError(), "");
}

// -- Migration of the files older installations kept in the program folder --

TEST(LegacyMigration, MovesFilesIntoTheirFoldersKeepingNewerCopies)
{
    TempDir dir;
    const fs::path base = dir.Path();
    dir.WriteFile("mdpos.sys", "window");
    dir.WriteFile("ComConf.sys", "serial");
    dir.WriteFile("MONBKGND.bmp", "picture");
    dir.WriteFile("monsetup.SYS", "other case");         // found without regard to case
    dir.WriteFile("Dashboard.json", "old dashboard");
    dir.WriteFile("_SETUP/Dashboard.json", "new dashboard");
    dir.WriteFile("OvraConf.sys", "old servers");
    dir.WriteFile("_SETUP/OVRACONF.SYS", "new servers");  // the same file, other case
    dir.WriteFile("mtpos.sys", "old position");
    dir.WriteFile("_TMP/MTPOS.SYS", "new position");
    dir.WriteFile("Unrelated.sys", "stays");

    // The constructor runs the migration, so everything above must already be on disk.
    const AppPathConfiguration config(base);

    // Covers three outcomes: a file with no counterpart moves and takes the known spelling
    // (monsetup.SYS becomes MonSetup.sys), a file with a counterpart is dropped in favour of the
    // one already in place, and an unknown file stays. The entries that differ only in case need a
    // case-sensitive file system.
    const struct {
        const char* path;
        const char* content;  // nullptr: must not exist
    } expected[] = {
        {"_TMP/mdpos.sys", "window"},
        {"_SETUP/ComConf.sys", "serial"},
        {"_SETUP/MONBKGND.bmp", "picture"},
        {"_SETUP/MonSetup.sys", "other case"},
        {"_SETUP/Dashboard.json", "new dashboard"},
        {"_SETUP/OVRACONF.SYS", "new servers"},
        {"_SETUP/OvraConf.sys", nullptr},
        {"_TMP/MTPOS.SYS", "new position"},
        {"_TMP/mtpos.sys", nullptr},
        {"Unrelated.sys", "stays"},
        {"mdpos.sys", nullptr},
        {"ComConf.sys", nullptr},
        {"MONBKGND.bmp", nullptr},
        {"monsetup.SYS", nullptr},
        {"Dashboard.json", nullptr},
        {"OvraConf.sys", nullptr},
        {"mtpos.sys", nullptr},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        // The absence check uses symlink_status, which does not follow links, so even a dangling
        // link left behind would count as present.
        if (e.content)
            EXPECT_EQ(TempDir::ReadFile(base / e.path), e.content);
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(base / e.path)));
    }

    // A second start finds nothing left to move.
    dir.WriteFile("_SETUP/Email.sys", "mail");
    // With no source left in the program folder, files already in _SETUP must survive another
    // start unchanged.
    const AppPathConfiguration again(base);
    EXPECT_EQ(TempDir::ReadFile(base / "_SETUP/Email.sys"), "mail");
    EXPECT_EQ(TempDir::ReadFile(base / "_SETUP/ComConf.sys"), "serial");
    EXPECT_EQ(TempDir::ReadFile(base / "Unrelated.sys"), "stays");
}

TEST(LegacyMigration, TargetThatIsNoRegularFileKeepsBothUntouched)
{
    TempDir dir;
    const fs::path base = dir.Path();
    dir.WriteFile("Email.sys", "mail");
    fs::create_directories(base / "_SETUP" / "Email.sys");  // a folder in the way
    dir.WriteFile("SQL.sys", "sql");
    fs::create_directories(base / "_SETUP");
    // fs::exists follows links and answers false for this one, so a move relying on it would take
    // the place for free and replace the link.
    fs::create_symlink(base / "nowhere", base / "_SETUP" / "SQL.sys");  // a dangling link in the way

    const AppPathConfiguration config(base);

    EXPECT_EQ(TempDir::ReadFile(base / "Email.sys"), "mail");
    EXPECT_TRUE(fs::is_directory(base / "_SETUP" / "Email.sys"));
    EXPECT_EQ(TempDir::ReadFile(base / "SQL.sys"), "sql");
    EXPECT_TRUE(fs::is_symlink(base / "_SETUP" / "SQL.sys"));
    // Nothing may be written through the link either, which would have created its target.
    EXPECT_FALSE(fs::exists(base / "nowhere"));
}

TEST(LegacyMigration, MissingDestinationFolderLeavesTheFileWhereItWas)
{
    TempDir dir;
    dir.WriteFile("_SETUP", "a file where the folder should be");
    dir.WriteFile("ComConf.sys", "serial");
    // _SETUP is a regular file here, so the move has no folder to go to; the old file must not be
    // lost.
    const AppPathConfiguration config(dir.Path());
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "ComConf.sys"), "serial");
}

TEST(LegacyMigration, MoveLegacyFileReportsEachOutcome)
{
    TempDir dir;
    // Starts out as an error, so the check after the first call proves that success clears the
    // code.
    std::error_code ec = std::make_error_code(std::errc::io_error);

    MoveLegacyFile(dir.Path() / "absent", dir.Path() / "target", ec);
    EXPECT_FALSE(ec);  // nothing to do

    const auto folder_source = dir.Path() / "folder";
    fs::create_directory(folder_source);
    MoveLegacyFile(folder_source, dir.Path() / "target", ec);
    EXPECT_FALSE(ec);
    EXPECT_TRUE(fs::is_directory(folder_source));  // only files migrate

    const auto source = dir.WriteFile("a", "old");
    const auto in_the_way = dir.Path() / "dir";
    fs::create_directory(in_the_way);
    MoveLegacyFile(source, in_the_way, ec);
    // A folder as target is refused rather than filled: the file does not end up as "dir/a".
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_EQ(TempDir::ReadFile(source), "old");

    // The move does not create a missing parent folder; it fails and keeps the source. The next
    // call then has to clear this error again.
    MoveLegacyFile(source, dir.Path() / "missing-folder" / "a", ec);
    EXPECT_TRUE(ec);
    EXPECT_EQ(TempDir::ReadFile(source), "old");

    MoveLegacyFile(source, dir.Path() / "b", ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "b"), "old");
    EXPECT_FALSE(fs::exists(source));

    // The target wins because it is already in place, not because of its time stamp: "c" is
    // written before "d" and still survives. Dropping the source counts as success.
    const auto newer = dir.WriteFile("c", "newer");
    const auto stale = dir.WriteFile("d", "stale");
    MoveLegacyFile(stale, newer, ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(TempDir::ReadFile(newer), "newer");
    EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace ovra
