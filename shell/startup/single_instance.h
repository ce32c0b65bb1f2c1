#pragma once

#include <filesystem>
#include <memory>
#include <string>

class QLockFile;

namespace ovra {

// Which start of the program this is, told by the lock file in the program
// folder.
enum class InstanceRole {
    First,                 // holds the lock; takes hand-overs once it listens
    FirstWithoutListener,  // the lock file cannot be made (a read-only program folder): runs
                           // on its own, and no later start can reach it
    Second,                // a live start holds the lock: hand over and end
};

// The single-instance test: one lock file per program folder and user,
// named after the executable and the user id, and the local socket beside
// it through which later starts hand their file to the first.
//
// The lock counts as stale only when the process that holds it is gone (its
// id no longer runs this program): never by age, since the first instance
// holds it for as long as it runs.
//
// The socket is per user too: its name carries the user id and a hash of the
// lock file's absolute path (so program folders never share one), and it lies
// in the user's runtime folder ($XDG_RUNTIME_DIR), or else in a folder of its
// own below the temporary folder. Either folder must belong to the user and
// admit no one else (mode 0700); when no such folder can be had there is no
// socket, and no hand-over.
class SingleInstance {
public:
    // `instance_name`: the executable's file name without its extension.
    // `runtime_folder` empty: the user's runtime folder as Qt finds it.
    SingleInstance(const std::filesystem::path& program_folder, const std::string& instance_name,
                   const std::filesystem::path& runtime_folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock, or finds who holds it. A first instance with a socket
    // path removes a socket left behind by a killed instance.
    InstanceRole Acquire();
    InstanceRole Role() const { return role_; }

    const std::filesystem::path& LockFilePath() const { return lock_path_; }
    // The hand-over socket's full path; empty when there is no safe folder for it.
    const std::filesystem::path& SocketPath() const { return socket_path_; }

private:
    std::filesystem::path lock_path_;
    std::filesystem::path socket_path_;
    std::unique_ptr<QLockFile> lock_;
    InstanceRole role_ = InstanceRole::FirstWithoutListener;
};

// "<instance name>-<user id>.lock" in the program folder.
std::filesystem::path InstanceLockFilePath(const std::filesystem::path& program_folder,
                                           const std::string& instance_name);

// The socket path for a lock file: "<instance name>-<user id>-<16 hex digits
// of the SHA-256 of the lock file's absolute path>" in the first safe folder
// of: `runtime_folder` (empty: the user's runtime folder), then
// "<temporary folder>/<instance name>-<user id>", made 0700 when missing.
// Empty when neither is safe or the path is too long for a local socket.
std::filesystem::path HandOverSocketPath(const std::filesystem::path& lock_file, const std::string& instance_name,
                                         const std::filesystem::path& runtime_folder = {});

// A folder that only the current user can enter: it exists, is a folder (not
// a link to one), belongs to the user and gives the group and others nothing.
bool IsPrivateFolder(const std::filesystem::path& folder);

}  // namespace ovra
