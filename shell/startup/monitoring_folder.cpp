/*
 * Joins a fixed subfolder name to the first non-empty of two base folders, without checking that
 * the result exists.
 */
#include "shell/startup/monitoring_folder.h"

#include "foundation/app_path_configuration.h"

namespace ovra {

std::filesystem::path FindMonitoringFolder(const AppPathConfiguration& folders)
{
    std::filesystem::path root = folders.GetServerRoot(0);
    if (root.empty())
        root = folders.GetSiblingDataFolder();
    return root / "_MONITORING";
}

}  // namespace ovra
