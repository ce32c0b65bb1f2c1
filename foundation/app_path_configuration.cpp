#include "foundation/app_path_configuration.h"

#include "foundation/legacy_migration.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace ovra {
namespace {

// Absolute and without a trailing separator, so that the parent of the folder
// is really its parent (the sibling data folder depends on it).
std::filesystem::path NormalizeFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return folder;
    std::error_code ec;
    std::filesystem::path normal = std::filesystem::absolute(folder, ec);
    if (ec)
        normal = folder;
    normal = normal.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

}  // namespace

std::filesystem::path ModuleFilePath()
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

std::filesystem::path ProgramFolder()
{
    if (const char* home = std::getenv("OVRADNC_HOME"); home && *home)
        return NormalizeFolder(home);
    return NormalizeFolder(ModuleFilePath().parent_path());
}

std::shared_ptr<AppPathConfiguration> AppPathConfiguration::Instance()
{
    static const std::shared_ptr<AppPathConfiguration> instance =
        std::make_shared<AppPathConfiguration>(ProgramFolder());
    return instance;
}

AppPathConfiguration::AppPathConfiguration(std::filesystem::path program_folder)
    : base_(NormalizeFolder(program_folder))
{
    // The program folder may not exist yet (OVRADNC_HOME naming a new one):
    // made with its parents. Then the data folders, in this order, so
    // "EPHEMERAL" exists whenever the program folder is writable.
    std::error_code error;
    if (!base_.empty())
        std::filesystem::create_directories(base_, error);
    for (const std::filesystem::path& folder : {GetLogFolder(), GetSetupFolder(), GetTmpFolder(), GetEphemeralFolder()}) {
        std::error_code made;
        std::filesystem::create_directory(folder, made);
        // Without the folder every setting, placement and log of the run
        // would be lost without a word: the first one missing is told.
        std::error_code probe;
        if (folder_error_.empty() && !std::filesystem::is_directory(folder, probe)) {
            const std::error_code& cause = made ? made : error;
            folder_error_ = "Cannot create the folder \"" + folder.string() + "\"" +
                            (cause ? ": " + cause.message() : std::string());
        }
    }
    MigrateLegacyFiles(base_);
}

std::filesystem::path AppPathConfiguration::GetBasePath() const
{
    return base_;
}

std::filesystem::path AppPathConfiguration::GetRootOr(const std::filesystem::path& root) const
{
    return root.empty() ? base_ : root;
}

std::filesystem::path AppPathConfiguration::GetLogFolder(const std::filesystem::path& root) const
{
    return GetRootOr(root) / "_LOGFILES";
}

std::filesystem::path AppPathConfiguration::GetSetupFolder(const std::filesystem::path& root) const
{
    return GetRootOr(root) / "_SETUP";
}

std::filesystem::path AppPathConfiguration::GetTmpFolder(const std::filesystem::path& root) const
{
    return GetRootOr(root) / "_TMP";
}

std::filesystem::path AppPathConfiguration::GetEphemeralFolder() const
{
    return base_ / "_TMP" / "EPHEMERAL";
}

std::filesystem::path AppPathConfiguration::GetServerRoot(std::uint64_t index, std::filesystem::path fallback) const
{
    {
        const std::lock_guard lock(mutex_);
        if (index < servers_.size())
            return servers_[static_cast<std::size_t>(index)].path;
    }
    return fallback;
}

std::vector<RemoteServerEntry> AppPathConfiguration::GetServers() const
{
    const std::lock_guard lock(mutex_);
    return servers_;
}

void AppPathConfiguration::SetServers(std::vector<RemoteServerEntry> servers)
{
    std::vector<RemoteServerEntry> previous;  // destroyed after the lock is released
    const std::lock_guard lock(mutex_);
    previous = std::exchange(servers_, std::move(servers));
}

std::filesystem::path AppPathConfiguration::GetSiblingDataFolder() const
{
    return base_.parent_path() / "_OvraDNC";
}

std::filesystem::path AppPathConfiguration::GetDropInFilePath() const
{
    return base_ / "DROPIN.TXT";
}

std::filesystem::path AppPathConfiguration::GetCommandFilePath() const
{
    return base_ / "COMMAND.TXT";
}

std::filesystem::path AppPathConfiguration::GetConfigJsonFilePath() const
{
    return GetSetupFolder() / "ovraconf.json";
}

std::filesystem::path AppPathConfiguration::GetLegacyConfigFilePath() const
{
    return GetSetupFolder() / "OVRACONF.SYS";
}

}  // namespace ovra
