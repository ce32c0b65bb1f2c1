#include "machines/config/server_folders.h"

#include "foundation/app_path_configuration.h"
#include "machines/config/server_file_text.h"

namespace ovra {

std::filesystem::path ServerMonitoringFolder(const AppPathConfiguration& paths, std::uint64_t server_index)
{
    std::filesystem::path root = paths.GetServerRoot(server_index);
    // An entry without a folder counts as none: a relative "_MONITORING"
    // would depend on whatever the working folder happens to be.
    if (root.empty())
        root = paths.GetSiblingDataFolder();
    return ServerFilePath(root, "_MONITORING");
}

std::filesystem::path ServerMonitoringFolder(std::uint64_t server_index)
{
    return ServerMonitoringFolder(*AppPathConfiguration::Instance(), server_index);
}

std::filesystem::path ServerTmpFolder(const AppPathConfiguration& paths, std::uint64_t server_index)
{
    const std::filesystem::path root = paths.GetServerRoot(server_index);
    return root.empty() ? paths.GetTmpFolder() : ServerFilePath(root, "_TMP");
}

std::filesystem::path ServerTmpFolder(std::uint64_t server_index)
{
    return ServerTmpFolder(*AppPathConfiguration::Instance(), server_index);
}

}  // namespace ovra
