/*
 * Decides whether this process is the first for its program folder and user, and works out where
 * the hand-over socket lies. The constructor fixes both paths and may already create the fallback
 * folder; Acquire then tries the lock and sets the role. The lock belongs to lock_, so the object
 * has to live as long as the process wants to count as first. An empty socket path rules out a
 * hand-over but does not change the role.
 */
#include "shell/startup/single_instance.h"

#include "platform/ui/qt_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QStandardPaths>

#include <fmt/format.h>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <system_error>

namespace ovra {

namespace {

// The effective id is also what IsPrivateFolder compares owners with.
std::string UserId()
{
    return std::to_string(::geteuid());
}

}  // namespace

std::filesystem::path InstanceLockFilePath(const std::filesystem::path& program_folder,
                                           const std::string& instance_name)
{
    return program_folder / fmt::format("{}-{}.lock", instance_name, UserId());
}

bool IsPrivateFolder(const std::filesystem::path& folder)
{
    // lstat() looks at a link itself, so a link fails the folder test whatever it points to. The
    // mask 077 covers group and others: 0750 leaves 050 and is refused, 0700 leaves 0 and passes.
    struct stat status {};
    if (folder.empty() || ::lstat(folder.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

std::filesystem::path HandOverSocketPath(const std::filesystem::path& lock_file, const std::string& instance_name,
                                         const std::filesystem::path& runtime_folder)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(lock_file, error);
    if (error)
        absolute = lock_file;
    // Only 16 of the 64 hex digits are kept, as the whole socket path has to fit into sun_path.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(absolute.native()),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    const std::string name = fmt::format("{}-{}-{}", instance_name, UserId(), hash.toStdString());

    std::filesystem::path folder =
        runtime_folder.empty() ? QStringToPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                               : runtime_folder;
    if (!IsPrivateFolder(folder)) {
        folder = QStringToPath(QDir::tempPath()) / fmt::format("{}-{}", instance_name, UserId());
        ::mkdir(folder.c_str(), 0700);  // an existing one is checked below like a new one
        if (!IsPrivateFolder(folder))
            return {};
    }
    std::filesystem::path socket = folder / name;
    // The terminating NUL needs a byte too, hence >=: where sun_path has 108 bytes, a path of 107
    // is the longest that passes.
    if (socket.native().size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return socket;
}

// The socket path is computed from lock_path_, so that member must stay declared before
// socket_path_.
SingleInstance::SingleInstance(const std::filesystem::path& program_folder, const std::string& instance_name,
                               const std::filesystem::path& runtime_folder)
    : lock_path_(InstanceLockFilePath(program_folder, instance_name)),
      socket_path_(HandOverSocketPath(lock_path_, instance_name, runtime_folder))
{
}

SingleInstance::~SingleInstance() = default;

InstanceRole SingleInstance::Acquire()
{
    lock_ = std::make_unique<QLockFile>(PathToQString(lock_path_));
    lock_->setStaleLockTime(0);
    // A timeout of 0 means one attempt without waiting for the holder. LockFailedError tells that
    // another process has the lock; other errors, such as missing write permission, lead to
    // running without a listener.
    if (lock_->tryLock(0)) {
        role_ = InstanceRole::First;
        // Holding the lock, any socket there is a killed instance's.
        if (!socket_path_.empty())
            QLocalServer::removeServer(PathToQString(socket_path_));
    } else if (lock_->error() == QLockFile::LockFailedError) {
        role_ = InstanceRole::Second;
    } else {
        role_ = InstanceRole::FirstWithoutListener;
    }
    return role_;
}

}  // namespace ovra
