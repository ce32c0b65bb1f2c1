#pragma once

#include "foundation/remote_server_entry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovra {

// The full path of the running program file (/proc/self/exe); empty when it
// cannot be read. No length limit applies.
std::filesystem::path ModuleFilePath();

// The program folder: $OVRADNC_HOME when it is set and not empty (tests, and
// installs whose program folder is read-only), else the folder of
// ModuleFilePath. Made absolute, without a trailing separator.
std::filesystem::path ProgramFolder();

// The process-wide folder object: the program folder, every data folder and
// fixed file derived from it, and the configured server list.
//
// The same layout ("_SETUP", "_TMP", "_LOGFILES") exists below the program
// folder and below each server's install folder; accessors that take a root
// answer for that root, or for the program folder when the root is empty.
//
// Thread-safe. The mutex guards only the server list and is a leaf: no file
// system call or other object is ever reached while it is held.
class AppPathConfiguration {
public:
    // The one object, made on the first call from ProgramFolder(); making it
    // creates the folder tree and moves legacy files into it.
    static std::shared_ptr<AppPathConfiguration> Instance();

    // Builds a configuration on `program_folder`: creates the folder with its
    // parents when missing, "_LOGFILES", "_SETUP", "_TMP" and "_TMP/EPHEMERAL"
    // in it, and moves the legacy files in. A failure still yields a usable
    // object (a read-only folder); FolderError() tells it.
    // Product code uses Instance(); tests build their own on a temporary folder.
    explicit AppPathConfiguration(std::filesystem::path program_folder);

    AppPathConfiguration(const AppPathConfiguration&) = delete;
    AppPathConfiguration& operator=(const AppPathConfiguration&) = delete;

    // The program folder.
    std::filesystem::path GetBasePath() const;
    // Why a data folder is missing after construction ("Cannot create the
    // folder \"...\": <reason>"); empty when all exist.
    const std::string& FolderError() const { return folder_error_; }

    // `root` when it is not empty, else the program folder.
    std::filesystem::path GetRootOr(const std::filesystem::path& root) const;
    std::filesystem::path GetLogFolder(const std::filesystem::path& root = {}) const;    // root-or-base/_LOGFILES
    std::filesystem::path GetSetupFolder(const std::filesystem::path& root = {}) const;  // root-or-base/_SETUP
    std::filesystem::path GetTmpFolder(const std::filesystem::path& root = {}) const;    // root-or-base/_TMP
    std::filesystem::path GetEphemeralFolder() const;                                    // base/_TMP/EPHEMERAL

    // The install folder of server `index`, or `fallback` when there is no such server.
    std::filesystem::path GetServerRoot(std::uint64_t index, std::filesystem::path fallback = {}) const;
    std::vector<RemoteServerEntry> GetServers() const;
    void SetServers(std::vector<RemoteServerEntry> servers);

    // "_OvraDNC" beside the program folder (not inside it): the data root when
    // no server is configured.
    std::filesystem::path GetSiblingDataFolder() const;
    std::filesystem::path GetDropInFilePath() const;        // base/DROPIN.TXT
    std::filesystem::path GetCommandFilePath() const;       // base/COMMAND.TXT
    std::filesystem::path GetConfigJsonFilePath() const;    // base/_SETUP/ovraconf.json
    std::filesystem::path GetLegacyConfigFilePath() const;  // base/_SETUP/OVRACONF.SYS

private:
    // Set once before any other thread can see the object, never changed: read
    // without the lock.
    const std::filesystem::path base_;
    std::string folder_error_;  // set by the constructor only

    mutable std::mutex mutex_;
    std::vector<RemoteServerEntry> servers_;  // guarded by mutex_
};

}  // namespace ovra
